/*
 * Supplies a factory of programmers that log each flash and act out a script instead of writing to
 * a chip. The recorder, the factory and the programmers share one state object, so the test can
 * change the script between calls and read the counts and flashes afterwards.
 */
#include "support/recording_esp32_programmer.h"

#include <QFile>

#include "platform/failure.h"

namespace vg::test {

namespace {

QByteArray contentOf(const std::optional<QString>& path) {
    QFile file(path.value_or(QString()));
    // No path and a file that cannot be opened both give empty bytes, so a test cannot tell them
    // apart by the content.
    return path && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

RecordingEsp32Programmers::RecordingEsp32Programmers() : state_(std::make_shared<State>()) {}

Esp32ProgrammerFactory RecordingEsp32Programmers::factory() const {
    class Programmer final : public Esp32FirmwareProgrammer {
      public:
        explicit Programmer(std::shared_ptr<State> state) : state_(std::move(state)) {}

        QCoro::Task<> initialize() override {
            // A scripted failure throws before the count, so initialized() covers successful calls
            // only.
            if (state_->script.initializeFailure)
                throw Failure(*state_->script.initializeFailure);
            ++state_->initialized;
            co_return;
        }

        QCoro::Task<std::optional<WriteOutcome>> flashFirmware(std::string port,
                                                               QString firmwarePath,
                                                               Esp32CompanionImages images,
                                                               Progress onProgress,
                                                               Status onStatus) override {
            // Recorded before the script plays, so a flash that fails is listed too. Only the
            // firmware and the bootloader are read; other images are kept just as they were
            // passed.
            state_->flashes.push_back({port, firmwarePath, images, contentOf(firmwarePath),
                                       contentOf(images.bootloaderPath)});
            // A reference to the shared script, so the callbacks below must not change the lists
            // being looped over.
            const Script& script = state_->script;
            for (double percent : script.percents)
                onProgress(percent);
            for (const std::string& status : script.statuses)
                onStatus(status);
            // A scripted failure comes after all percents and statuses, and takes precedence over
            // result and notVerified.
            if (script.flashFailure) {
                onStatus("ERROR: " + *script.flashFailure);
                throw Failure("Failed to flash firmware: Exception: " + *script.flashFailure);
            }
            if (!script.result)
                co_return std::nullopt;
            co_return WriteOutcome{script.notVerified};
        }

      private:
        std::shared_ptr<State> state_;
    };
    // Captures the shared state rather than this, so the factory and its programmers keep working
    // after the recorder is gone.
    return [state = state_]() -> std::unique_ptr<Esp32FirmwareProgrammer> {
        ++state->created;
        return std::make_unique<Programmer>(state);
    };
}

}  // namespace vg::test
