#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QString>

namespace vg {

// A PDF document to look at before printing.
struct PdfPreviewRequest {
    QByteArray pdf;
    // The heading of the preview ("Label Preview").
    QString title;
    // The line under the document ("Size: ...").
    QString caption;
};

// A modal preview of a PDF document in memory. The application's implementation opens it as
// a dialog of its dialog host (DialogPdfPreview); tests use a double that records what was
// shown (RecordingPdfPreview).
class PdfPreview {
  public:
    virtual ~PdfPreview() = default;

    // Shows the document; completes when the preview is closed.
    virtual QCoro::Task<> showPdfPreview(PdfPreviewRequest request) = 0;
};

}  // namespace vg
