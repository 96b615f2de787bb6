#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "platform/process_runner.h"
#include "platform/tool_locator.h"

namespace vg {

// The three ST-Link programmer families the bootloader flow can drive: the chip vendor's
// STM32CubeProgrammer command line (preferred), its older ST-LINK Utility (Windows only) and,
// on Linux, Debian's stlink-tools (st-info and st-flash).
enum class StLinkToolKind { cubeProgrammer, stLinkUtility, stlinkTools };

// Which probe-check arguments STM32CubeProgrammer gets: the tab lists the probes ("-l"), the
// workflow step only connects.
enum class CubeProbeStyle { listProbes, connectOnly };

// One family: where it is found, how each operation is called and which exit codes pass.
class StLinkTool {
  public:
    // The families tried, in order, on this platform.
    static std::vector<StLinkToolKind> kindsToTry();

    // The programmer of the family (for stlink-tools: st-flash).
    static ToolDescription description(StLinkToolKind kind);
    // stlink-tools' separate probe program.
    static ToolDescription stInfo();

    // "STM32CubeProgrammer", "STLinkUtility" or "stlink-tools": the flow's `toolType`.
    static QString typeName(StLinkToolKind kind);
    // The name in the log's "Found …" line.
    static QString foundName(StLinkToolKind kind);

    static QStringList versionArguments(StLinkToolKind kind);
    // Whether a version run shows the family is present.
    static bool versionFound(StLinkToolKind kind, const ProcessResult& result);

    static QStringList probeArguments(StLinkToolKind kind, CubeProbeStyle style);
    // Whether a probe run found a probe with a target attached.
    static bool probeFound(StLinkToolKind kind, const ProcessResult& result);

    static QStringList eraseArguments(StLinkToolKind kind);
    static QStringList writeArguments(StLinkToolKind kind, const QString& image);
    // None where the write already verified.
    static std::optional<QStringList> verifyArguments(StLinkToolKind kind, const QString& image);
    static QStringList resetArguments(StLinkToolKind kind);

    // Erase and write pass with exit code 0; the ST-LINK Utility also reports success with 1.
    static bool programmingPassed(StLinkToolKind kind, int exitCode);

    // The number of attached programmers in st-info's "Found N stlink programmers"; none
    // without that line.
    static std::optional<int> stInfoProgrammerCount(const QString& output);
    // Whether st-info saw a target chip: a non-zero "chipid" or an STM32 family line.
    static bool stInfoSawChip(const QString& output);
};

}  // namespace vg
