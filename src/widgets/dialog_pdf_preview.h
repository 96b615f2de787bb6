#pragma once

#include "platform/dialog_host.h"
#include "platform/pdf_preview.h"

namespace vg {

// The PDF preview as a modal dialog of the dialog host ("pdf_preview"); its close button
// closes it.
class DialogPdfPreview : public PdfPreview {
  public:
    explicit DialogPdfPreview(DialogHost& host) : host_(host) {}

    QCoro::Task<> showPdfPreview(PdfPreviewRequest request) override;

  private:
    DialogHost& host_;
};

}  // namespace vg
