#pragma once

#include <QFrame>
#include <functional>

#include "platform/pdf_preview.h"

class QBuffer;
class QPdfDocument;

namespace vg {

// The content of the PDF preview dialog, 400 × 300: the title and a close button, the
// document in a viewer with a light grey rounded border, and the caption under it.
class PdfPreviewView : public QFrame {
    Q_OBJECT

  public:
    PdfPreviewView(const PdfPreviewRequest& request, std::function<void()> close,
                   QWidget* parent = nullptr);

    QPdfDocument* document() const { return document_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QBuffer* buffer_;
    QPdfDocument* document_;
};

}  // namespace vg
