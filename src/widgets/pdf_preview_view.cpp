/*
 * Shows a PDF held in memory inside a fixed-size card with a title, a close button and a caption.
 * The constructor does nearly all the work: it feeds the bytes through a buffer into a document,
 * hands the document to a viewer and stacks the parts in a column. The card does not close itself
 * but calls the function it was given. Its rounded background is painted by hand.
 */
#include "widgets/pdf_preview_view.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QLabel>
#include <QMargins>
#include <QPainter>
#include <QPainterPath>
#include <QPdfDocument>
#include <QPdfView>
#include <QToolButton>
#include <QVBoxLayout>

#include "widgets/material_color.h"

namespace vg {

namespace {
constexpr int kPdfPreviewViewPadding = 16;
constexpr int kPdfPreviewViewRadius = 12;
// Headline-small and body-small text.
constexpr int kTitlePixels = 24;
constexpr int kCaptionPixels = 12;
constexpr QRgb kBorderGrey = 0xFFE0E0E0;
}  // namespace

PdfPreviewView::PdfPreviewView(const PdfPreviewRequest& request, std::function<void()> close,
                               QWidget* parent)
    : QFrame(parent), buffer_(new QBuffer(this)), document_(new QPdfDocument(this)) {
    setObjectName(QStringLiteral("pdf_preview"));
    setFixedSize(400, 300);
    // The name has the form #rrggbb without alpha, ready to be put into the style sheets below.
    const QString light = QColor::fromRgba(colors::lightText).name();

    auto* title = new QLabel(request.title);
    title->setObjectName(QStringLiteral("pdf_preview_title"));
    // Titles and captions come from the request, so they are shown literally rather than parsed as
    // rich text.
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(
        QStringLiteral("color: %1; font-size: %2px;").arg(light).arg(kTitlePixels));
    auto* closeButton = new QToolButton;
    closeButton->setObjectName(QStringLiteral("pdf_preview_close"));
    closeButton->setText(QStringLiteral("✕"));
    closeButton->setAutoRaise(true);
    closeButton->setStyleSheet(QStringLiteral("color: %1; font-size: 18px;").arg(light));
    connect(closeButton, &QToolButton::clicked, this, [close = std::move(close)] {
        // An empty function is allowed; the button then does nothing.
        if (close) {
            close();
        }
    });
    auto* header = new QHBoxLayout;
    header->addWidget(title);
    // The stretch takes up the free width and pushes the close button to the right edge.
    header->addStretch(1);
    header->addWidget(closeButton);

    // The order matters: QBuffer does not accept new data while it is open, and the document needs
    // a readable device to load from. Buffer and document are children of this view, so they last
    // beyond the constructor, as the viewer needs them for drawing.
    buffer_->setData(request.pdf);
    buffer_->open(QIODevice::ReadOnly);
    document_->load(buffer_);
    auto* viewer = new QPdfView;
    viewer->setObjectName(QStringLiteral("pdf_preview_viewer"));
    viewer->setDocument(document_);
    // Lets the user scroll through all pages instead of seeing one at a time.
    viewer->setPageMode(QPdfView::PageMode::MultiPage);
    // A label page is wider than tall: fitted to the width it would be cut below. Qt fits the
    // page to the viewport's height less the page spacing only, so the margins above and
    // below go (they would push the page's bottom out of view).
    viewer->setZoomMode(QPdfView::ZoomMode::FitInView);
    const QMargins margins = viewer->documentMargins();
    viewer->setDocumentMargins(QMargins(margins.left(), 0, margins.right(), 0));
    viewer->setFrameShape(QFrame::NoFrame);
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("pdf_preview_box"));
    // The selector names the box because the viewer inside is a QFrame too and would otherwise get
    // a border of its own.
    box->setStyleSheet(
        QStringLiteral("QFrame#pdf_preview_box { border: 1px solid %1; border-radius: 8px; }")
            .arg(QColor::fromRgba(kBorderGrey).name()));
    auto* boxLayout = new QVBoxLayout(box);
    // Keeps the viewer's square corners inside the rounded border.
    boxLayout->setContentsMargins(3, 3, 3, 3);
    boxLayout->addWidget(viewer);

    auto* caption = new QLabel(request.caption);
    caption->setObjectName(QStringLiteral("pdf_preview_caption"));
    caption->setTextFormat(Qt::PlainText);
    caption->setStyleSheet(
        QStringLiteral("color: %1; font-size: %2px;").arg(light).arg(kCaptionPixels));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPdfPreviewViewPadding, kPdfPreviewViewPadding,
                               kPdfPreviewViewPadding, kPdfPreviewViewPadding);
    // Padding and spacing take 4 x 16 = 64 of the 300 pixels in height, which leaves 236 for
    // header, box and caption.
    layout->setSpacing(kPdfPreviewViewPadding);
    layout->addLayout(header);
    // The stretch factor gives the preview the height that header and caption leave over.
    layout->addWidget(box, 1);
    layout->addWidget(caption);
}

void PdfPreviewView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The corners outside this path are left unpainted, so what lies behind the card can show
    // there.
    path.addRoundedRect(QRectF(rect()), kPdfPreviewViewRadius, kPdfPreviewViewRadius);
    painter.fillPath(path, QColor::fromRgba(colors::dialog));
}

}  // namespace vg

#include "moc_pdf_preview_view.cpp"
