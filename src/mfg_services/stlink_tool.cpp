/*
 * Holds what differs between the ST-Link programmer families: where to look for the program, the
 * arguments of each operation, and how to judge the result. Nothing here runs a process or keeps
 * state between calls; the caller runs the program with these arguments and passes its output or
 * exit code back to the matching check. For stlink-tools two programs share one family: the probe
 * arguments and output belong to st-info, while erase, write and reset belong to st-flash. The
 * switches have no default case; the return after each serves only a value outside the enum.
 */
#include "mfg_services/stlink_tool.h"

#include <QRegularExpression>
#include <QtGlobal>

namespace vg {

namespace {

// Where the image begins in flash. Write and verify must use the same address, or the verify would
// compare the wrong range.
const QString flashAddress = QStringLiteral("0x08000000");

}  // namespace

// The order is the preference: CubeProgrammer comes first on both platforms, and the second choice
// depends on the build.
std::vector<StLinkToolKind> StLinkTool::kindsToTry() {
#ifdef Q_OS_WIN
    return {StLinkToolKind::cubeProgrammer, StLinkToolKind::stLinkUtility};
#else
    return {StLinkToolKind::cubeProgrammer, StLinkToolKind::stlinkTools};
#endif
}

ToolDescription StLinkTool::description(StLinkToolKind kind) {
    switch (kind) {
        case StLinkToolKind::cubeProgrammer:
#ifdef Q_OS_WIN
            // Found through its setting, its installer's folder or the PATH.
            return {"STM32CubeProgrammer",
                    "STM32_Programmer_CLI.exe",
                    "tools.STM32_Programmer_CLI",
                    {},
                    {"C:/Program Files/STMicroelectronics/STM32Cube/STM32CubeProgrammer/bin"},
                    true};
#else
            // Its setting, else the PATH: the vendor's Linux package has no fixed place, and its
            // installer tells the user to add its bin folder to the PATH.
            return {"STM32CubeProgrammer",
                    "STM32_Programmer_CLI",
                    "tools.STM32_Programmer_CLI",
                    {},
                    {},
                    true};
#endif
        // Needs no platform check of its own, because kindsToTry() offers this family on Windows
        // only.
        case StLinkToolKind::stLinkUtility:
            return {
                "ST-LINK Utility",
                "ST-LINK_CLI.exe",
                "tools.ST-LINK_CLI",
                {},
                {"C:/Program Files (x86)/STMicroelectronics/STM32 ST-LINK Utility/ST-LINK Utility"},
                true};
        case StLinkToolKind::stlinkTools:
            // Debian's stlink-tools, through the PATH's absolute entries.
            return {"st-flash", "st-flash", "tools.st-flash", {}, {}, true};
    }
    return {};
}

// Separate from description(), which gives st-flash for this family. The output of this program is
// what stInfoProgrammerCount() and stInfoSawChip() read.
ToolDescription StLinkTool::stInfo() {
    return {"st-info", "st-info", "tools.st-info", {}, {}, true};
}

QString StLinkTool::typeName(StLinkToolKind kind) {
    switch (kind) {
        case StLinkToolKind::cubeProgrammer:
            return QStringLiteral("STM32CubeProgrammer");
        case StLinkToolKind::stLinkUtility:
            return QStringLiteral("STLinkUtility");
        case StLinkToolKind::stlinkTools:
            return QStringLiteral("stlink-tools");
    }
    return {};
}

// Differs from typeName() only for the utility: "ST-Link Utility" here, "STLinkUtility" there. The
// two are not interchangeable where the text is compared.
QString StLinkTool::foundName(StLinkToolKind kind) {
    switch (kind) {
        case StLinkToolKind::cubeProgrammer:
            return QStringLiteral("STM32CubeProgrammer");
        case StLinkToolKind::stLinkUtility:
            return QStringLiteral("ST-Link Utility");
        case StLinkToolKind::stlinkTools:
            return QStringLiteral("stlink-tools");
    }
    return {};
}

QStringList StLinkTool::versionArguments(StLinkToolKind kind) {
    switch (kind) {
        case StLinkToolKind::cubeProgrammer:
            return {"--version"};
        case StLinkToolKind::stLinkUtility:
            // Asks for the help text, which is enough to show that the program runs.
            return {"-?"};
        case StLinkToolKind::stlinkTools:
            return {"--version"};
    }
    return {};
}

// Only shows that the program is there, so it is more lenient than probeFound(): CubeProgrammer
// with exit code 1 still counts if its output holds "STM32". The text comparisons are
// case-sensitive.
bool StLinkTool::versionFound(StLinkToolKind kind, const ProcessResult& result) {
    switch (kind) {
        case StLinkToolKind::cubeProgrammer:
            return result.exitCode == 0 || result.standardOutput.contains("STM32");
        case StLinkToolKind::stLinkUtility:
            // Exit code 1 is enough by itself here, even with empty output, in line with
            // programmingPassed().
            return result.exitCode == 0 || result.exitCode == 1 ||
                   result.standardOutput.contains("STM32") ||
                   result.standardError.contains("STMicroelectronics");
        case StLinkToolKind::stlinkTools:
            return result.exitCode == 0;
    }
    return false;
}

// The style changes the arguments of CubeProgrammer only; the other families ignore it.
QStringList StLinkTool::probeArguments(StLinkToolKind kind, CubeProbeStyle style) {
    switch (kind) {
        case StLinkToolKind::cubeProgrammer:
            if (style == CubeProbeStyle::listProbes)
                return {"-c", "port=SWD", "-l"};
            return {"-c", "port=SWD"};
        case StLinkToolKind::stLinkUtility:
            return {"-c", "SWD"};
        case StLinkToolKind::stlinkTools:
            return {"--probe"};
    }
    return {};
}

bool StLinkTool::probeFound(StLinkToolKind kind, const ProcessResult& result) {
    switch (kind) {
        case StLinkToolKind::cubeProgrammer:
            // Both conditions are needed, unlike in versionFound(): a non-zero exit code fails
            // whatever the output says.
            return result.exitCode == 0 && result.standardOutput.contains("STM32");
        case StLinkToolKind::stLinkUtility:
            // Any one of the three signs is enough for this family.
            return result.exitCode == 0 || result.standardOutput.contains("STM32") ||
                   result.standardOutput.contains("Device");
        case StLinkToolKind::stlinkTools: {
            // st-info exits 0 also when nothing is attached ("Found 0 stlink programmers").
            const std::optional<int> count = stInfoProgrammerCount(result.standardOutput);
            // A programmer alone is not enough: "Found 1 stlink programmers" with "chipid: 0x000"
            // and no STM32 family line gives false. The count is tested for presence before it is
            // read.
            return result.exitCode == 0 && count && *count >= 1 &&
                   stInfoSawChip(result.standardOutput);
        }
    }
    return false;
}

// Each operation is a separate run, so CubeProgrammer and the utility get their connect arguments
// again every time; st-flash takes just the command word.
QStringList StLinkTool::eraseArguments(StLinkToolKind kind) {
    switch (kind) {
        case StLinkToolKind::cubeProgrammer:
            return {"-c", "port=SWD", "-e", "all"};
        case StLinkToolKind::stLinkUtility:
            return {"-c", "SWD", "-ME"};
        case StLinkToolKind::stlinkTools:
            return {"erase"};
    }
    return {};
}

// The address must directly follow the image. The trailing -v and -V make the tool verify in the
// same run, so that the exit code covers both writing and checking.
QStringList StLinkTool::writeArguments(StLinkToolKind kind, const QString& image) {
    switch (kind) {
        case StLinkToolKind::cubeProgrammer:
            return {"-c", "port=SWD", "-w", image, flashAddress, "-v"};
        case StLinkToolKind::stLinkUtility:
            return {"-c", "SWD", "-P", image, flashAddress, "-V"};
        case StLinkToolKind::stlinkTools:
            // st-flash reads the flash back after writing.
            return {"write", image, flashAddress};
    }
    return {};
}

// CubeProgrammer gets a further run over the same image and address. For the other families none
// means that there is no such step, not that verifying failed.
std::optional<QStringList> StLinkTool::verifyArguments(StLinkToolKind kind, const QString& image) {
    if (kind == StLinkToolKind::cubeProgrammer)
        return QStringList{"-c", "port=SWD", "-vr", image, flashAddress};
    return std::nullopt;
}

QStringList StLinkTool::resetArguments(StLinkToolKind kind) {
    switch (kind) {
        case StLinkToolKind::cubeProgrammer:
            return {"-c", "port=SWD", "-rst"};
        case StLinkToolKind::stLinkUtility:
            return {"-c", "SWD", "-Rst"};
        case StLinkToolKind::stlinkTools:
            return {"reset"};
    }
    return {};
}

// Exit code 1 passes for the utility and fails for the other two, so callers must not compare the
// code with 0 themselves.
bool StLinkTool::programmingPassed(StLinkToolKind kind, int exitCode) {
    return exitCode == 0 || (kind == StLinkToolKind::stLinkUtility && exitCode == 1);
}

std::optional<int> StLinkTool::stInfoProgrammerCount(const QString& output) {
    // Matches singular and plural anywhere in the output: "Found 2 stlink programmers" gives 2.
    static const QRegularExpression found(QStringLiteral("Found (\\d+) stlink programmers?"));
    const QRegularExpressionMatch match = found.match(output);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const int count = match.captured(1).toInt(&ok);
    // A number too large for an int gives none, not the 0 that toInt returns on failure.
    return ok ? std::optional<int>(count) : std::nullopt;
}

bool StLinkTool::stInfoSawChip(const QString& output) {
    // The hexadecimal form must come first: with the plain digits first, "0x413" would be captured
    // as "0" and read as no chip.
    static const QRegularExpression chipId(QStringLiteral("chipid:\\s*(0x[0-9a-fA-F]+|\\d+)"));
    const QRegularExpressionMatch match = chipId.match(output);
    if (match.hasMatch()) {
        bool ok = false;
        // Base 0 takes the base from the prefix, so "0x413" is read as hexadecimal, giving 1043.
        const qulonglong id = match.captured(1).toULongLong(&ok, 0);
        // A zero id does not settle the answer; the family line below can still show a chip.
        if (ok && id != 0)
            return true;
    }
    // With the multiline option ^ matches at each line start, and since the dot stops at a line
    // break, "STM32" must stand on the same line as its label.
    static const QRegularExpression family(QStringLiteral("^\\s*(dev-type|descr):.*STM32"),
                                           QRegularExpression::MultilineOption);
    return family.match(output).hasMatch();
}

}  // namespace vg
