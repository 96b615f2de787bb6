#pragma once

#include "platform/pdf_preview.h"
#include "widgets/view_dialog_host.h"

namespace vg {

// The PDF preview as a modal dialog of the dialog host ("pdf_preview"); its close button
// closes it.
class DialogPdfPreview : public PdfPreview {
  public:
    explicit DialogPdfPreview(ViewDialogHost& host) : host_(host) {}

    QCoro::Task<> showPdfPreview(PdfPreviewRequest request) override;

  private:
    ViewDialogHost& host_;
};

}  // namespace vg
