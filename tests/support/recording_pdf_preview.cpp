/*
 * Keeps each request by moving it in, then finishes without suspending.
 */
#include "support/recording_pdf_preview.h"

namespace vg::test {

QCoro::Task<> RecordingPdfPreview::showPdfPreview(PdfPreviewRequest request) {
    previews_.push_back(std::move(request));
    co_return;
}

}  // namespace vg::test
