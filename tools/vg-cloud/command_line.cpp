/*
 * Turns the program's arguments into a CommandLine and holds the usage text. Parsing stops at the
 * first problem and reports it through the error string. The texts in usageText() are written by
 * hand, apart from the parser's options, so a new option has to be added in both functions.
 */
#include "vg-cloud/command_line.h"

#include <QCommandLineParser>
#include <QDir>

namespace vg::cloud {

QString usageText() {
    return QStringLiteral(
        "Usage: vg-cloud --data DIR [--seed FILE] [--reset] [--port N] [--port-file FILE]\n"
        "                [--faults FILE] [--request-log | --request-log-file FILE] [--control]\n"
        "\n"
        "Vigrant's local cloud server on 127.0.0.1: sign-in, realtime database, cloud functions,\n"
        "storage objects and the crash-report sink, kept in SQLite in DIR.\n"
        "\n"
        "  --data DIR        data folder, the owner's alone: made with mode 0700 when missing,\n"
        "                    refused when group or others may read or enter it\n"
        "  --seed FILE       seed imported into a new data folder or on --reset\n"
        "                    (default: the demo seed)\n"
        "  --reset           forget everything in DIR and import the seed again\n"
        "  --port N          port to listen on (default 0: any free port)\n"
        "  --port-file FILE  write the port to FILE once listening\n"
        "  --faults FILE     fault rules (a JSON rule or list of rules) to start with\n"
        "  --request-log     append every request, secrets redacted, to DIR/request-log.jsonl\n"
        "  --request-log-file FILE\n"
        "                    the same, to FILE (made with mode 0600 when missing)\n"
        "  --control         accept fault rules at POST /_control/faults (GET lists them,\n"
        "                    DELETE clears them)\n");
}

// There are three outcomes: a CommandLine; nullopt with an error text for bad arguments; and
// nullopt with an empty error when help was asked for. A caller has to look at error to tell the
// last two apart. The first argument is taken as the program's name and skipped.
std::optional<CommandLine> parseCommandLine(const QStringList& arguments,
                                            const QString& defaultSeed, QString& error) {
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{"h", "help"});
    const QCommandLineOption data("data", {}, "DIR");
    const QCommandLineOption seed("seed", {}, "FILE");
    const QCommandLineOption reset("reset");
    const QCommandLineOption port("port", {}, "N");
    const QCommandLineOption portFile("port-file", {}, "FILE");
    const QCommandLineOption faults("faults", {}, "FILE");
    const QCommandLineOption requestLog("request-log");
    const QCommandLineOption requestLogFile("request-log-file", {}, "FILE");
    const QCommandLineOption control("control");
    parser.addOptions(
        {help, data, seed, reset, port, portFile, faults, requestLog, requestLogFile, control});
    // Cleared first, so that text left from an earlier call cannot make a help request look like a
    // failure.
    error.clear();
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return std::nullopt;
    }
    // Help is tested before the required --data, so --help works alone; an unknown option beside
    // it has already ended in an error above.
    if (parser.isSet(help)) {
        return std::nullopt;
    }
    if (!parser.positionalArguments().isEmpty()) {
        error = QStringLiteral("unexpected argument ") + parser.positionalArguments().first();
        return std::nullopt;
    }
    // An absent option and one with an empty value both read as empty, so one test covers them.
    if (parser.value(data).isEmpty()) {
        error = QStringLiteral("--data DIR is required");
        return std::nullopt;
    }
    CommandLine line;
    line.options.dataDir = parser.value(data);
    line.options.seedFile = parser.isSet(seed) ? parser.value(seed) : defaultSeed;
    line.options.reset = parser.isSet(reset);
    if (parser.isSet(port)) {
        bool ok = false;
        const uint number = parser.value(port).toUInt(&ok);
        // The range is tested on the wider uint, before narrowing: 70000 parses well but would
        // wrap to port 4464 as a quint16.
        if (!ok || number > 65535) {
            error = QStringLiteral("--port needs a number from 0 to 65535");
            return std::nullopt;
        }
        line.options.port = quint16(number);
    }
    // An explicit file wins when both log options are given. The default path is built from
    // dataDir, which must be set by now. With neither option, requestLogFile keeps its initial
    // value.
    if (parser.isSet(requestLogFile)) {
        line.options.requestLogFile = parser.value(requestLogFile);
    } else if (parser.isSet(requestLog)) {
        line.options.requestLogFile =
            QDir(line.options.dataDir).filePath(QStringLiteral("request-log.jsonl"));
    }
    line.options.control = parser.isSet(control);
    line.portFile = parser.value(portFile);
    line.faultsFile = parser.value(faults);
    return line;
}

}  // namespace vg::cloud
