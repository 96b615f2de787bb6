// vg-cloud: Vigrant's local cloud server, from the command line. Listens on 127.0.0.1 until
// SIGTERM or SIGINT, then exits 0.
#include <sys/signalfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>

#include "platform/whole_file.h"
#include "vg-cloud/cloud_error.h"
#include "vg-cloud/command_line.h"
#include "vg-cloud/json_text.h"
#include "vg-cloud/server.h"

namespace {

// SIGTERM and SIGINT arrive through a signal descriptor and end the event loop; blocked first,
// so that they never interrupt the program anywhere else.
int blockTerminationSignals() {
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    sigaddset(&blocked, SIGINT);
    // A signal must be blocked to be read from the descriptor; otherwise its default action would
    // end the process at once.
    sigprocmask(SIG_BLOCK, &blocked, nullptr);
    // Non-blocking, because the reader in main() loops until a read finds nothing more.
    return signalfd(-1, &blocked, SFD_CLOEXEC | SFD_NONBLOCK);
}

void writePortFile(const QString& path, quint16 port) {
    // A filled optional means failure and holds its text. The file gets the port in decimal and a
    // newline.
    if (const std::optional<QString> failure =
            vg::writeWholeFile(path, QByteArray::number(port) + '\n')) {
        throw vg::cloud::CloudError("cannot write the port file " + path.toStdString() + ": " +
                                    failure->toStdString());
    }
}

QJsonValue readFaults(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw vg::cloud::CloudError("cannot read the fault rules " + path.toStdString());
    }
    // Accepts any JSON value; only text that does not parse is refused here.
    const auto rules = vg::cloud::parseJsonValue(file.readAll());
    if (!rules) {
        throw vg::cloud::CloudError("the fault rules " + path.toStdString() + " are not JSON");
    }
    return *rules;
}

}  // namespace

int main(int argc, char** argv) {
    // Comes before QCoreApplication, so that threads started later inherit the blocked mask.
    const int terminationFd = blockTerminationSignals();
    QCoreApplication application(argc, argv);

    QString error;
    const auto line = vg::cloud::parseCommandLine(application.arguments(),
                                                  QString::fromUtf8(VG_CLOUD_DEMO_SEED), error);
    if (!line) {
        // No command line with an empty error is a request for the usage text: stdout and exit
        // code 0. With an error, the message and usage go to stderr and the code is 2.
        std::fputs(qPrintable((error.isEmpty() ? QString() : "vg-cloud: " + error + "\n\n") +
                              vg::cloud::usageText()),
                   error.isEmpty() ? stdout : stderr);
        return error.isEmpty() ? 0 : 2;
    }
    // Tested only after the command line, so that the usage text can be printed even without a
    // descriptor.
    if (terminationFd < 0) {
        std::fputs("vg-cloud: cannot watch for SIGTERM\n", stderr);
        return 1;
    }
    QSocketNotifier termination(terminationFd, QSocketNotifier::Read);
    QObject::connect(&termination, &QSocketNotifier::activated, &application, [terminationFd] {
        signalfd_siginfo info;
        // Empties the descriptor, which would otherwise stay readable and activate the notifier
        // again. The read that finds nothing returns -1, which ends the loop.
        while (read(terminationFd, &info, sizeof info) == sizeof info) {
        }
        QCoreApplication::quit();
    });

    try {
        vg::cloud::Server server(vg::Clock::system(), line->options);
        if (!line->faultsFile.isEmpty()) {
            // Done before the port file and the announcement, so unusable rules end the program
            // with neither written.
            server.addFaults(readFaults(line->faultsFile));
        }
        if (!line->portFile.isEmpty()) {
            writePortFile(line->portFile, server.port());
        }
        std::printf("vg-cloud listening on http://127.0.0.1:%u\n", unsigned(server.port()));
        // Output to a pipe is buffered, and exec() does not return until shutdown: without the
        // flush a waiting reader would not see the line.
        std::fflush(stdout);
        application.exec();
    } catch (const vg::cloud::CloudError& failure) {
        std::fprintf(stderr, "vg-cloud: %s\n", failure.what());
        return 1;
    }
    close(terminationFd);
    return 0;
}
