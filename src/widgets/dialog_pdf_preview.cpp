#include "widgets/dialog_pdf_preview.h"

#include "widgets/pdf_preview_view.h"

namespace vg {

QCoro::Task<> DialogPdfPreview::showPdfPreview(PdfPreviewRequest request) {
    const QString name = QStringLiteral("pdf_preview");
    ViewDialogHost& host = host_;
    // Built before the co_await: GCC 12 destroys a lambda-holding temporary of an awaited
    // expression twice.
    DialogRequest dialog{name,
                         [&host, name, request = std::move(request)] {
                             return new PdfPreviewView(request,
                                                       [&host, name] { host.closeDialog(name); });
                         },
                         true};
    co_await host.openWidgetDialog(std::move(dialog));
}

}  // namespace vg
