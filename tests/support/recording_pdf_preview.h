#pragma once

#include <vector>

#include "platform/pdf_preview.h"

namespace vg::test {

// A preview that shows nothing: it records each document and closes at once.
class RecordingPdfPreview : public PdfPreview {
  public:
    QCoro::Task<> showPdfPreview(PdfPreviewRequest request) override;

    const std::vector<PdfPreviewRequest>& previews() const { return previews_; }

  private:
    std::vector<PdfPreviewRequest> previews_;
};

}  // namespace vg::test
