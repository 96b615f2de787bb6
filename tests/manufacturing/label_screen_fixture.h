#pragma once

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

#include "device/connected_device_source.h"
#include "labels/serial_label_printer.h"
#include "platform/completion.h"
#include "platform/pdf_printer.h"
#include "support/pdf_tools.h"
#include "support/recording_dialog_host.h"
#include "support/recording_pdf_preview.h"
#include "support/recording_pdf_printer.h"
#include "support/task_result.h"
#include "widgets/widget_test_fixture.h"

namespace vg::test {

// The device connection as the label step sees it: a device set by the test, and the
// changed() signal the facade emits.
class FakeConnection : public QObject, public ConnectedDeviceSource {
    Q_OBJECT

  public:
    std::shared_ptr<const Device> connectedDevice() const override { return device_; }

    void connectDevice(const std::string& serial, DeviceType type) {
        auto device = std::make_shared<Device>();
        device->serialNumber = serial;
        device->deviceType = type;
        device_ = device;
        emit changed();
    }
    void disconnectDevice() {
        device_.reset();
        emit changed();
    }

  signals:
    void changed();

  private:
    std::shared_ptr<const Device> device_;
};

// A printer whose dialog stays open until the test answers it.
class HeldPdfPrinter : public PdfPrinter {
  public:
    QCoro::Task<bool> printPdf(PdfPrintJob job) override {
        jobs_.push_back(std::move(job));
        Completion<bool> answer;
        answer_ = answer;
        co_return co_await answer;
    }
    bool isWaiting() const { return answer_ && !answer_->isCompleted(); }
    void answer(bool sent) {
        if (answer_) {
            std::exchange(answer_, std::nullopt)->complete(sent);
        }
    }
    const std::vector<PdfPrintJob>& jobs() const { return jobs_; }

  private:
    std::optional<Completion<bool>> answer_;
    std::vector<PdfPrintJob> jobs_;
};

// The label screens against the recording printer, preview and dialog host, with the label
// operations of the application (the real documents) and a clock driven by hand.
class LabelScreenTest : public WidgetTest {
  protected:
    explicit LabelScreenTest(
        AssetReader readAsset = assetFolderReader(QString::fromUtf8(VG_ASSET_DIR)))
        : labels_({std::move(readAsset), LabelSettings{}, [this] { return clock_.now(); }},
                  printer_, dialogs_, preview_) {}

    // The window as it is drawn once pending layout work is done.
    void screenshot(const QString& name) {
        QCoreApplication::processEvents();
        saveScreenshot(window_->grab(), name);
    }

    // Where a document lies for the PDF readers.
    QString writePdf(const QByteArray& pdf) {
        const QString path = folder_.filePath(QStringLiteral("document_%1.pdf").arg(++documents_));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(pdf);
        }
        return path;
    }
    int pageCount(const QByteArray& pdf) { return pdfPageSizes(writePdf(pdf)).size(); }
    QString textOf(const QByteArray& pdf) { return pdfText(writePdf(pdf)); }

    QStringList overlayTexts() const {
        QStringList texts;
        for (const auto& message : dialogs_.overlayMessages()) {
            texts << message.message;
        }
        return texts;
    }
    RecordingDialogHost::OverlayMessage lastOverlay() const {
        return dialogs_.overlayMessages().empty() ? RecordingDialogHost::OverlayMessage{}
                                                  : dialogs_.overlayMessages().back();
    }

    // One way a save can end: what the save dialog answers (none: the operator closed it) and
    // the message the screen then shows (none: no message at all).
    struct SaveCase {
        const char* name;
        std::optional<QString> path;
        std::optional<RecordingDialogHost::OverlayMessage> shown;
    };
    // A path whose folder does not exist: the dialog answers it, the write fails.
    QString pathInMissingFolder() const {
        return folder_.filePath(QStringLiteral("missing-folder/label.pdf"));
    }
    // What the screens add after their failure text for a write into pathInMissingFolder().
    QString missingFolderReason() const {
        return QStringLiteral(": Could not write ") + pathInMissingFolder() +
               QStringLiteral(": No such file or directory");
    }
    // Answers the save dialog as the case says, runs the save and checks the message it left.
    void expectSaveShows(const SaveCase& c, const std::function<QCoro::Task<>()>& save) {
        dialogs_.respondToSaveFile(c.path);
        const std::size_t before = dialogs_.overlayMessages().size();
        TaskResult<void> saved(save());
        ASSERT_TRUE(saved.isDone());
        if (!c.shown) {
            EXPECT_EQ(dialogs_.overlayMessages().size(), before)
                << lastOverlay().message.toStdString();
            return;
        }
        ASSERT_EQ(dialogs_.overlayMessages().size(), before + 1);
        EXPECT_EQ(lastOverlay(), *c.shown);
    }

    RecordingPdfPrinter printer_;
    RecordingPdfPreview preview_;
    RecordingDialogHost dialogs_;
    SerialLabelPrinter labels_;
    QTemporaryDir folder_;
    int documents_ = 0;
};

}  // namespace vg::test
