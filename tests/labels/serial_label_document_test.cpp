// The label PDF read back with poppler-utils and zbarimg: page sizes, fonts, texts, barcodes.
#include "labels/serial_label_document.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include "labels/label_pages.h"
#include "support/pdf_tools.h"

namespace vg {
namespace {

using Kind = LabelPageKind;
using Row = ProductRow;

// Handed to the generator in place of the current day, so that the printed date stays the same on
// every run.
const QDate kToday(2025, 8, 7);
// The 57 x 32 mm stock in points: 57 / 25.4 * 72 = 161.575 and 32 / 25.4 * 72 = 90.7087. The
// wording has to match what test::pdfPageSizes returns, as the two are compared as text.
const QString kLabelPageSize = QStringLiteral("161.575 x 90.7087 pts");
constexpr int kDpi = 600;

// Generates a document into the output folder and returns its path for the tools that read it
// back. The folder is created on demand. A second call with the same name overwrites the first
// file, so callers pass names of their own.
QString writeDocument(const QString& name, const SerialLabelRequest& request) {
    QDir().mkpath(QString::fromUtf8(VG_LABEL_PDF_DIR));
    const QString path =
        (QString::fromUtf8(VG_LABEL_PDF_DIR) + QStringLiteral("/")) + name + QStringLiteral(".pdf");
    QFile file(path);
    // ASSERT_TRUE cannot be used in a function that returns a value, so a failed open is recorded
    // here and the function goes on. The file is closed when it goes out of scope, which flushes
    // the bytes before the caller reads the path.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(SerialLabelDocument::generate(
        request, assetFolderReader(QString::fromUtf8(VG_ASSET_DIR)), LabelSettings{}, kToday));
    return path;
}

// Builds the request by way of SpecsLabelRequest, so the document tests also run the mapping from
// table row to label. The serial and max-load flags keep their defaults, which leaves the choice
// of a max-load page to the row.
SerialLabelRequest device(const Row& row, const QString& serial, bool logistics,
                          std::optional<QString> paired = std::nullopt) {
    SpecsLabelRequest request;
    request.includeLogisticsLabel = logistics;
    request.serialNumber = serial;
    request.product = row;
    request.pairedSerialNumber = std::move(paired);
    return request.toLabelRequest();
}

// An accessory's labels: the logistics label of the placeholder serial "ACC".
SerialLabelRequest accessory(const Row& row) {
    SpecsLabelRequest request;
    request.includeLogisticsLabel = true;
    request.serialNumber = QStringLiteral("ACC");
    request.product = row;
    // With these two off, what remains is the logistics page and, for some rows, the QR page. The
    // USB cable gets one; the connector cable does not, since its key holds the plate word and it
    // has no paired serial.
    request.includeSerialLabel = false;
    request.includeMaxLoadLabel = false;
    return request.toLabelRequest();
}

// Fills in a request without going through the product table, so it carries no name, SKU, weight
// or size. The document then has to work from the device type alone, which the placeholder and
// colour tests rely on.
SerialLabelRequest plain(const QString& deviceType, const QString& serial, bool logistics) {
    SerialLabelRequest request;
    request.deviceType = deviceType;
    request.serialNumber = serial;
    request.includeLogisticsLabel = logistics;
    return request;
}

// No table row matches this device type, so its logistics page shows what the document prints when
// product data is lacking.
SerialLabelRequest unknownLogisticsOnly() {
    SerialLabelRequest request = plain(QStringLiteral("UNKNOWN"), QStringLiteral("XX-0001"), true);
    request.includeSerialLabel = false;
    request.includeMaxLoadLabel = false;
    return request;
}

// The menu's test label: logistics and QR pages of a plate pair.
SerialLabelRequest testLogisticsLabel() {
    SerialLabelRequest request = device(Row::stadexBlue, QStringLiteral("PLATE-R5B1-0825-0001"),
                                        true, QStringLiteral("PLATE-R5B1-0825-0002"));
    // The flags are cleared after the mapping, on the finished request, so the table's texts for
    // the plate stay in place and just the two pages go.
    request.includeSerialLabel = false;
    request.includeMaxLoadLabel = false;
    return request;
}

// A request with the pages it must produce, in order. The name serves both as the test's name and
// as the PDF's file name, so it has to be unique and may hold only letters, digits and
// underscores.
struct DocumentCase {
    const char* name;
    SerialLabelRequest request;
    std::vector<Kind> pages;
};

void PrintTo(const DocumentCase& document, std::ostream* out) {
    *out << document.name;
}

class LabelDocumentPagesTest : public testing::TestWithParam<DocumentCase> {};

// Checks the page plan and the finished file separately: pagesOf must return the expected kinds,
// and the PDF must have as many pages, each of the label's size. For the plate pair that is a list
// of four equal size texts, so a missing page and a page of another size both fail.
TEST_P(LabelDocumentPagesTest, HoldsItsPagesEachOfTheLabelSize) {
    const DocumentCase& document = GetParam();
    EXPECT_EQ(SerialLabelDocument::pagesOf(document.request), document.pages);
    const QString path = writeDocument(QString::fromLatin1(document.name), document.request);
    const QStringList sizes = test::pdfPageSizes(path);
    EXPECT_EQ(sizes, QStringList(static_cast<int>(document.pages.size()), kLabelPageSize));
}

const QString kSerial1 = QStringLiteral("PLATE-R5B1-0825-0001");
const QString kSerial2 = QStringLiteral("PLATE-R5B1-0825-0002");

// The cases spell out the page rules. The serial page comes first, then a max-load page for plates
// and for adlox, each with a kind of its own. Logistics follows when asked for. The QR page needs
// logistics too, and a plate gets it only with a paired serial, as "plate_pair" and
// "plate_logistics" show. "Stadex" in mixed case still counts as a plate.
INSTANTIATE_TEST_SUITE_P(
    Documents, LabelDocumentPagesTest,
    testing::Values(
        DocumentCase{"plate_pair",
                     device(Row::stadexBlue, kSerial1, true, kSerial2),
                     {Kind::serial, Kind::plateMaxLoad, Kind::logistics, Kind::serialBarcode}},
        DocumentCase{"plate_logistics",
                     device(Row::stadexBlue, kSerial2, true),
                     {Kind::serial, Kind::plateMaxLoad, Kind::logistics}},
        DocumentCase{"plate_no_logistics",
                     device(Row::stadexBlue, kSerial2, false),
                     {Kind::serial, Kind::plateMaxLoad}},
        DocumentCase{
            "plate_mixed_case", plain("Stadex", "PL-7", false), {Kind::serial, Kind::plateMaxLoad}},
        DocumentCase{"groin",
                     device(Row::adlox, "GR-0001", true),
                     {Kind::serial, Kind::adloxMaxLoad, Kind::logistics, Kind::serialBarcode}},
        DocumentCase{"nordic",
                     device(Row::harnex, "NO-0001", true),
                     {Kind::serial, Kind::logistics, Kind::serialBarcode}},
        DocumentCase{"cable",
                     device(Row::tenvo, "CB-0001", true),
                     {Kind::serial, Kind::logistics, Kind::serialBarcode}},
        DocumentCase{"wireless",
                     device(Row::wirelessModule, "BR-0001", true),
                     {Kind::serial, Kind::logistics, Kind::serialBarcode}},
        DocumentCase{"unknown", unknownLogisticsOnly(), {Kind::logistics, Kind::serialBarcode}},
        DocumentCase{
            "stadex_connector_cable", accessory(Row::stadexConnectorCable), {Kind::logistics}},
        DocumentCase{
            "usb_b_cable", accessory(Row::usbBCable), {Kind::logistics, Kind::serialBarcode}},
        DocumentCase{
            "test_logistics_label", testLogisticsLabel(), {Kind::logistics, Kind::serialBarcode}}),
    [](const testing::TestParamInfo<DocumentCase>& info) { return std::string(info.param.name); });

class LabelDocumentTest : public testing::Test {
  protected:
    // A grey plate of a pair: serial, max-load, logistics and QR pages. Each test writes
    // its own file, as the tests may run at the same time.
    static QString greyPlatePair() {
        // GoogleTest knows a current test only while one is running, so this helper has to be
        // called from a test body; outside of one the pointer is null.
        const QString test =
            QString::fromLatin1(testing::UnitTest::GetInstance()->current_test_info()->name());
        return writeDocument(QStringLiteral("grey_plate_pair_") + test,
                             device(Row::stadexGrey, kSerial1, true, kSerial2));
    }
};

// The last word of each entry tells whether the font is embedded. The three fonts belong to the
// standard set that PDF viewers supply themselves. Sorting makes the comparison independent of the
// order in which the fonts are listed. An extra font in the document fails the test as well.
TEST_F(LabelDocumentTest, UsesOnlyTheStandardFontsUnembedded) {
    QStringList fonts = test::pdfFonts(greyPlatePair());
    fonts.sort();
    EXPECT_EQ(fonts, QStringList(
                         {"Courier Type 1 no", "Helvetica Type 1 no", "Helvetica-Bold Type 1 no"}));
}

// Pages are numbered from 1 and follow the order of the plate pair: serial, max load, logistics,
// QR. Texts that the label breaks over several lines are looked up piece by piece, because the
// extracted text has line breaks at those places.
TEST_F(LabelDocumentTest, PrintsTheRowsTextsOnEveryPage) {
    const QString path = greyPlatePair();
    const QString serialPage = test::pdfText(path, 1);
    for (const char* text :
         {"Product: Stadex (Grey)", "PLATE-R5B1-0825-0001", "Input: USB-B: 5V", "Example Street 1",
          "00100 Example City, XX", "Made in EU", "www.example.com", "support@example.com"}) {
        EXPECT_TRUE(serialPage.contains(QString::fromUtf8(text))) << text << "\n"
                                                                  << serialPage.toStdString();
    }
    const QString maxLoad = test::pdfText(path, 2);
    for (const char* text :
         {"Note: Disconnect USB cable", "when switching between", "single and dual plate modes.",
          "Max peak load: 1000 kg", "(each load cell)"}) {
        EXPECT_TRUE(maxLoad.contains(QString::fromUtf8(text))) << text;
    }
    const QString logistics = test::pdfText(path, 3);
    for (const char* text : {"Stadex (Grey)", "FRAGILE", "SKU: Stadex-Grey",
                             "SN: PLATE-R5B1-0825-0001", "PLATE-R5B1-0825-0002", "Weight: 21.3 kg",
                             "Dims: 60×40×20 cm", "Made in: EU", "Date: 2025-08-07"}) {
        EXPECT_TRUE(logistics.contains(QString::fromUtf8(text))) << text << "\n"
                                                                 << logistics.toStdString();
    }
    // Just the caption can be checked as text, since the serials on this page are read from the QR
    // code in the barcode test.
    EXPECT_TRUE(test::pdfText(path, 4).contains("Serial number:"));
}

// Without a table row, the SKU falls back to the device type, the weight to a blank line and the
// size to "60×40×15 cm". The second half checks the other max-load page, whose figure is 200 kg
// where the plate's is 1000 kg.
TEST_F(LabelDocumentTest, FillsAnUnknownDevicesLogisticsLabelWithPlaceholders) {
    const QString path =
        writeDocument(QStringLiteral("unknown_placeholders"), unknownLogisticsOnly());
    const QString logistics = test::pdfText(path, 1);
    for (const char* text : {"SKU: UNKNOWN", "SN: XX-0001", "Weight: ____ kg", "Dims: 60×40×15 cm",
                             "Date: 2025-08-07"}) {
        EXPECT_TRUE(logistics.contains(QString::fromUtf8(text))) << text << "\n"
                                                                 << logistics.toStdString();
    }
    // With logistics off, this document has two pages, serial and max load, so the text to check
    // is on page 2.
    const QString groin = test::pdfText(
        writeDocument(QStringLiteral("groin_texts"), device(Row::adlox, "GR-0001", false)), 2);
    EXPECT_TRUE(groin.contains("Max peak load: 200 kg"));
    EXPECT_TRUE(groin.contains("(each load cell)"));
}

// A plate named by its family alone: the colour the request carries picks the row of its
// logistics label; the serial label keeps the family.
TEST_F(LabelDocumentTest, APlatesColourPicksItsLogisticsRow) {
    // The request has no pair but does ask for logistics, so its pages are serial, max load and
    // logistics, and the row's texts are found on page 3.
    SerialLabelRequest request = plain(QStringLiteral("Stadex"), QStringLiteral("PL-7"), true);
    request.plateColor = QStringLiteral("Grey");
    const QString path = writeDocument(QStringLiteral("plate_of_a_colour"), request);
    const QString serialPage = test::pdfText(path, 1);
    EXPECT_TRUE(serialPage.contains("Product: Stadex"));
    EXPECT_FALSE(serialPage.contains("Grey"));
    const QString logistics = test::pdfText(path, 3);
    for (const char* text : {"Stadex (Grey)", "SKU: Stadex-Grey"}) {
        EXPECT_TRUE(logistics.contains(QString::fromUtf8(text))) << text << "\n"
                                                                 << logistics.toStdString();
    }
    // Blue is the row a plate gets when no colour is known, so finding it here would mean that the
    // request's colour was not used for the lookup.
    EXPECT_FALSE(logistics.contains("Blue"));
}

// Parentheses delimit a PDF string and a backslash starts an escape, so each has to be escaped
// when written. The serial holds one backslash followed by "2"; unescaped, a reader would take the
// two as an octal character code. The euro sign is in the code page and comes back as itself,
// while the omega is printed as "?".
TEST_F(LabelDocumentTest, WritesPdfSpecialCharactersAndTheCodePageFaithfully) {
    SerialLabelRequest request = plain(QStringLiteral("Tenvo"), QStringLiteral("CB-(1)\\2"), false);
    request.productDisplayName = QString::fromUtf8("Tenvo € (Ω)");
    const QString text =
        test::pdfText(writeDocument(QStringLiteral("special_characters"), request), 1);
    EXPECT_TRUE(text.contains("CB-(1)\\2")) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("Product: Tenvo € (?)"))) << text.toStdString();
}

TEST_F(LabelDocumentTest, BarcodesDecodeAt600Dpi) {
    const QString path = greyPlatePair();
    EXPECT_TRUE(test::decodeBarcodes(path, 3, kDpi).contains("CODE-128:Stadex-Grey"));
    // Comparing the whole list also proves that the page holds no second code. Both serials come
    // out of a single QR code, joined by "+".
    EXPECT_EQ(test::decodeBarcodes(path, 4, kDpi),
              QStringList({"QR-Code:PLATE-R5B1-0825-0001+PLATE-R5B1-0825-0002"}));
    // The longest SKU of the table, and the accessory's placeholder serial.
    const QString cable =
        writeDocument(QStringLiteral("usb_cable_barcodes"), accessory(Row::usbBCable));
    // Twenty characters of code set B take 11 + 20 * 11 + 11 + 13 = 255 modules. Spread over about
    // 149.6 pt, a module is close to 0.59 pt, or nearly 5 pixels at this resolution, which makes
    // this the tightest bar code of the test.
    EXPECT_EQ(test::decodeBarcodes(cable, 1, kDpi), QStringList({"CODE-128:USB-B-to-USB-C-cable"}));
    EXPECT_EQ(test::decodeBarcodes(cable, 2, kDpi), QStringList({"QR-Code:ACC"}));
}

// The extent of the dark pixels of a picture within a band of rows, in points.
struct DarkExtent {
    // The start values are inverted so that the first dark pixel replaces all four. If there is
    // none, right minus left is hugely negative, and a check of the smallest width fails instead
    // of passing by accident.
    double left = 1e9;
    double right = -1;
    double top = 1e9;
    double bottom = -1;
};

// Scans from the given left edge to the right end of the page, between two heights measured from
// the top. Points are turned into pixels by 600 / 72, about 8.33 a point, so the band from 62 to
// 72 pt covers roughly the rows 516 to 600. The lower end is capped at the picture's height, as a
// pixel beyond it cannot be read.
DarkExtent darkExtent(const QImage& page, double fromXPt, double fromYPt, double toYPt) {
    const double pixelsPerPoint = kDpi / 72.0;
    DarkExtent extent;
    for (int y = static_cast<int>(fromYPt * pixelsPerPoint);
         y < std::min(page.height(), static_cast<int>(toYPt * pixelsPerPoint)); ++y) {
        for (int x = static_cast<int>(fromXPt * pixelsPerPoint); x < page.width(); ++x) {
            // Half of the grey scale is the limit, so the pale edge pixels of a smoothed shape do
            // not widen the extent.
            if (qGray(page.pixel(x, y)) < 128) {
                extent.left = std::min(extent.left, x / pixelsPerPoint);
                // A pixel covers the span from x to x + 1, so the far edges add one. A single dark
                // pixel thus measures 0.12 pt and not zero.
                extent.right = std::max(extent.right, (x + 1) / pixelsPerPoint);
                extent.top = std::min(extent.top, y / pixelsPerPoint);
                extent.bottom = std::max(extent.bottom, (y + 1) / pixelsPerPoint);
            }
        }
    }
    return extent;
}

// Measures the rendered picture instead of the layout's own numbers, so a wrong scale or position
// in the PDF is caught even where the barcodes would still decode.
TEST_F(LabelDocumentTest, BarcodeSpansTheContentWidthAndTheQrCodeIsSquare) {
    const QString path = greyPlatePair();
    const QImage logistics = test::renderPage(path, 3, kDpi);
    // The bars' band: between the text rows above and the barcode's own text below.
    const DarkExtent bars = darkExtent(logistics, 0, 62, 72);
    // The bars must lie inside the 6 pt margins, with 0.2 pt allowed, which is under two pixels.
    // The content is about 149.575 pt wide, so the accepted widths from 148.5 to 149.6 admit
    // hardly any loss.
    EXPECT_GE(bars.left, 6 - 0.2);
    EXPECT_LE(bars.right, LabelPages::kWidth - 6 + 0.2);
    EXPECT_LE(bars.right - bars.left, 149.6);
    EXPECT_GE(bars.right - bars.left, 148.5);

    const QImage qr = test::renderPage(path, 4, kDpi);
    // Right of the 60 pt caption column inside the 8 pt margin.
    const DarkExtent code = darkExtent(qr, 8 + 60, 0, LabelPages::kHeight);
    // The corner patterns of a QR code reach its outer edges, so the extent of the dark pixels
    // equals the size of the code without its light border. The side is 90.7 - 20 = 70.7 pt, and
    // the middle lies at half the page's height.
    EXPECT_NEAR(code.right - code.left, code.bottom - code.top, 0.5);
    EXPECT_NEAR(code.bottom - code.top, LabelPages::kHeight - 20, 0.5);
    EXPECT_NEAR((code.top + code.bottom) / 2, LabelPages::kHeight / 2, 0.5);
}

TEST_F(LabelDocumentTest, AFailingImageEndsTheDocumentWithItsName) {
    // Fails for a single asset and passes every other key on to the real folder, so the error can
    // only come from this image. The reader reports trouble by throwing, and the generator must
    // let that through instead of leaving the picture out.
    const AssetReader missingBin = [](const QString& key) -> QByteArray {
        if (key.endsWith("trash_bin_logo.png")) {
            throw std::runtime_error("Unable to load asset: " + key.toStdString());
        }
        return assetFolderReader(QString::fromUtf8(VG_ASSET_DIR))(key);
    };
    const SerialLabelRequest request = device(Row::tenvo, "CB-1", true);
    // EXPECT_THROW checks just the type, so the inner block compares the message first and then
    // rethrows the same exception for the outer check. If nothing is thrown, the inner handler
    // never runs and the outer check reports it.
    EXPECT_THROW(
        {
            try {
                SerialLabelDocument::generate(request, missingBin, LabelSettings{}, kToday);
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(),
                             "Unable to load asset: assets/labels/trash_bin_logo.png");
                throw;
            }
        },
        std::runtime_error);
    // Here reading succeeds, but the bytes are no picture. Decoding has to fail with the same
    // exception type, so callers can handle both cases alike.
    const AssetReader garbage = [](const QString&) { return QByteArray("not a png"); };
    EXPECT_THROW(SerialLabelDocument::generate(request, garbage, LabelSettings{}, kToday),
                 std::runtime_error);
}

}  // namespace
}  // namespace vg
