#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QTest>
#include <QToolButton>
#include <utility>

#include "labels/serial_label_document.h"
#include "support/task_result.h"
#include "widget_test_fixture.h"
#include "widgets/dialog_pdf_preview.h"
#include "widgets/pdf_preview_view.h"

namespace vg {
namespace {

using test::TaskResult;

QByteArray plateLabels() {
    SerialLabelRequest request;
    request.deviceType = QStringLiteral("STADEX");
    request.serialNumber = QStringLiteral("PLATE-R5B1-0825-0001");
    request.pairedSerialNumber = QStringLiteral("PLATE-R5B1-0825-0002");
    request.includeLogisticsLabel = true;
    return SerialLabelDocument::generate(request,
                                         assetFolderReader(QString::fromUtf8(VG_ASSET_DIR)),
                                         LabelSettings{}, QDate(2025, 8, 7));
}

// Whether the picture holds dark pixels: the page's print has been drawn.
bool hasDarkPixels(const QImage& picture) {
    for (int y = 0; y < picture.height(); y += 2) {
        for (int x = 0; x < picture.width(); x += 2) {
            if (qGray(picture.pixel(x, y)) < 64) {
                return true;
            }
        }
    }
    return false;
}

// The first page's rows in the picture: from the first row that is mostly white (paper) to
// the row before the first one after it with no paper at all; the end is the picture's height
// when the page runs on past its bottom.
std::pair<int, int> firstPageRows(const QImage& picture) {
    const auto paper = [&](int y) {
        int white = 0;
        for (int x = 0; x < picture.width(); ++x)
            white += qGray(picture.pixel(x, y)) > 245 ? 1 : 0;
        return white;
    };
    int top = 0;
    while (top < picture.height() && paper(top) < picture.width() / 4)
        ++top;
    int bottom = top;
    while (bottom < picture.height() && paper(bottom) > 0)
        ++bottom;
    return {top, bottom};
}

class PdfPreviewTest : public test::WidgetTest {};

TEST_F(PdfPreviewTest, ShowsTheDocumentInA400By300DialogThatItsCloseButtonCloses) {
    DialogPdfPreview preview(*host_);
    TaskResult<void> shown(preview.showPdfPreview(
        {plateLabels(), QStringLiteral("Label Preview"),
         QString::fromUtf8("Size: Stadex Label (57×32mm) (CUSTOM) - 57.0x32.0mm")}));
    EXPECT_EQ(host_->openDialogs(), QStringList{"pdf_preview"});
    auto* view = qobject_cast<PdfPreviewView*>(host_->topDialog());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->size(), QSize(400, 300));
    EXPECT_EQ(view->findChild<QLabel*>("pdf_preview_title")->text(), "Label Preview");
    EXPECT_EQ(view->findChild<QLabel*>("pdf_preview_caption")->text(),
              QString::fromUtf8("Size: Stadex Label (57×32mm) (CUSTOM) - 57.0x32.0mm"));
    // QtPdf reads the document on the event loop.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return view->document()->status() == QPdfDocument::Status::Ready; }, 30'000));
    EXPECT_EQ(view->document()->pageCount(), 4);

    // The viewer fills the space between header and caption, 16 px from the edges.
    auto* box = view->findChild<QFrame*>("pdf_preview_box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->x(), 16);
    EXPECT_EQ(box->width(), 400 - 32);
    EXPECT_GT(box->height(), 150);
    auto* viewer = view->findChild<QPdfView*>("pdf_preview_viewer");
    ASSERT_NE(viewer, nullptr);
    // Pages are drawn by the viewer's own renderer as they become visible.
    EXPECT_TRUE(QTest::qWaitFor([&] { return hasDarkPixels(viewer->grab().toImage()); }, 30'000));
    saveScreenshot(window_->grab(), "pdf_preview");
    // The whole first page shows, barcode and all: it ends inside the viewport.
    EXPECT_EQ(viewer->zoomMode(), QPdfView::ZoomMode::FitInView);
    const QImage pages = viewer->viewport()->grab().toImage();
    const auto [top, bottom] = firstPageRows(pages);
    EXPECT_LT(top, bottom);
    EXPECT_LT(bottom, pages.height()) << "the page runs on below the viewport";

    EXPECT_FALSE(shown.isDone());
    QTest::mouseClick(view->findChild<QToolButton*>("pdf_preview_close"), Qt::LeftButton);
    EXPECT_TRUE(shown.isDone());
    EXPECT_TRUE(host_->openDialogs().isEmpty());
}

TEST_F(PdfPreviewTest, UnreadableBytesShowAnEmptyViewerRatherThanFail) {
    DialogPdfPreview preview(*host_);
    TaskResult<void> shown(preview.showPdfPreview({QByteArray("not a pdf"), "Label Preview", ""}));
    auto* view = qobject_cast<PdfPreviewView*>(host_->topDialog());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return view->document()->status() == QPdfDocument::Status::Error; }, 30'000));
    EXPECT_EQ(view->document()->pageCount(), 0);
    host_->closeAllDialogs();
    EXPECT_TRUE(shown.isDone());
}

}  // namespace
}  // namespace vg
