// The texts around the label document: code page, line breaking, file and job names, the
// label stock's text form and the mapping of a product row onto a label request.
#include <gtest/gtest.h>

#include "core/debug_log.h"
#include "labels/cp1252_text.h"
#include "labels/dymo_label_format.h"
#include "labels/label_file_name.h"
#include "labels/label_layout.h"
#include "labels/pdf_document.h"
#include "labels/serial_label_request.h"

namespace vg {
namespace {

// Characters of the code page become their single byte; anything else becomes one "?" and leaves a
// log line. The log capture spans the whole test, so the check that nothing was logged has to
// stand before the conversion that does log.
TEST(Cp1252Test, KeepsWhatTheCodePageHoldsAndMarksTheRest) {
    DebugLog::Capture log;
    // The expected bytes are split into several literals because a hex escape takes in every hex
    // digit after it: "\xD7" followed directly by "40" would be read as one oversized escape. The
    // "e" after "\xDF" needs the same split.
    EXPECT_EQ(toCp1252(QString::fromUtf8("60×40×20 cm")),
              "60\xD7"
              "40\xD7"
              "20 cm");
    EXPECT_EQ(toCp1252(QString::fromUtf8("€ – “Grüße”")),
              "\x80 \x96 \x93Gr\xFC\xDF"
              "e\x94");
    EXPECT_FALSE(log.contains("\"?\""));
    // Outside the code page, a character beyond the 16-bit range and control characters.
    EXPECT_EQ(toCp1252(QString::fromUtf8("Ω-😀-\t\x01")), "?-?-??");
    EXPECT_TRUE(log.contains("[LabelPdf] characters the label fonts lack were printed as \"?\""));
}

// Covers three ways to break a line: after a separator that stays, at a space that is dropped, and
// inside a word that has no break point. Widths are measured with the same font and size that
// wrapText was given, as the limits mean nothing otherwise.
TEST(WrapTextTest, BreaksAfterSeparatorsAndWithinWordsOnlyWhenNeeded) {
    PdfDocument pdf;
    const auto width = [&](const std::string& text) {
        return pdf.textWidth(PdfFont::helvetica, 6.5, text);
    };
    const std::string pair = "PLATE-R5B1-0825-0001+PLATE-R5B1-0825-0002";
    const auto lines = label_layout::wrapText(pdf, PdfFont::helvetica, 6.5, pair, 60);
    ASSERT_GT(lines.size(), 1u);
    std::string joined;
    for (const auto& line : lines) {
        EXPECT_LE(width(line), 60.0) << line;
        joined += line;
    }
    // Joining the lines must give back the input, so a break after "-" or "+" neither drops the
    // separator nor adds a hyphen.
    EXPECT_EQ(joined, pair);
    // Every break follows a separator.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_TRUE(lines[i].back() == '-' || lines[i].back() == '+') << lines[i];
    }

    // At 6 pt "aaa bbb" is about 21.7 pt wide and "bbb ccc" about 20.7 pt, both over the limit of
    // 20, so the words part at the spaces. The space at a break belongs to neither line.
    const auto words = label_layout::wrapText(pdf, PdfFont::helvetica, 6, "aaa bbb ccc", 20);
    for (const auto& line : words) {
        EXPECT_NE(line.front(), ' ');
        EXPECT_NE(line.back(), ' ');
    }
    // A Helvetica "W" is 0.944 em, about 5.7 pt at 6 pt, so at most three fit into 20 pt and the
    // word has to be cut between letters. The check for empty lines guards against a cut that
    // makes no progress.
    const auto solid = label_layout::wrapText(pdf, PdfFont::helvetica, 6, std::string(40, 'W'), 20);
    EXPECT_GT(solid.size(), 1u);
    for (const auto& line : solid) {
        EXPECT_FALSE(line.empty());
        EXPECT_LE(pdf.textWidth(PdfFont::helvetica, 6, line), 20.0);
    }
    EXPECT_EQ(label_layout::wrapText(pdf, PdfFont::helvetica, 6, "short", 60),
              std::vector<std::string>{"short"});
    // Empty text still yields one empty line, so a caller can count on at least one.
    EXPECT_EQ(label_layout::wrapText(pdf, PdfFont::helvetica, 6, "", 60),
              std::vector<std::string>{""});
}

TEST(LabelFileNameTest, OnlySafeCharactersReachFileAndJobNames) {
    // The name is the prefix, the filtered serial and the number given, which the printer tests
    // fill with the clock's milliseconds. The job name is built the same way but has no ".pdf".
    EXPECT_EQ(LabelFileName::suggestedFileName("A/B:C", 1754560800000),
              "Label_A_B_C_1754560800000.pdf");
    EXPECT_EQ(LabelFileName::jobName("PLATE-R5B1-0825-0001", 42), "Label_PLATE-R5B1-0825-0001_42");
    // Each character outside the kept set turns into one "_", without merging neighbours: ":\"
    // gives "__". Dots stay while slashes go, so "../" becomes ".._" and no longer names a folder.
    // The emoji counts as one character although it has two UTF-16 units.
    const struct {
        const char* serial;
        const char* safe;
    } cases[] = {
        {"../../etc/passwd", ".._.._etc_passwd"},
        {"C:\\temp\\x", "C__temp_x"},
        {"a b\tc\nd", "a_b_c_d"},
        {"Grüße😀", "Gr__e_"},
        {"ok_1.2-3", "ok_1.2-3"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LabelFileName::safePart(QString::fromUtf8(c.serial)), QString::fromUtf8(c.safe))
            << c.serial;
    }
}

TEST(DymoLabelFormatTest, NamesTheStockWithDecimalSizes) {
    EXPECT_EQ(DymoLabelFormat::defaultFormat().toString(),
              QString::fromUtf8("Stadex Label (57×32mm) (CUSTOM) - 57.0x32.0mm"));
    // A whole number keeps one decimal, 29 giving "29.0". The sizes are joined by a plain "x"; the
    // "×" in the default text belongs to the stock's name.
    EXPECT_EQ((DymoLabelFormat{"N", "P", 62.5, 29}).toString(), "N (P) - 62.5x29.0mm");
}

TEST(SpecsLabelRequestTest, TakesTheRowsTextsAndAddsMaxLoadOnlyForPlatesAndGroinDevices) {
    // The serial and max-load flags are left at their defaults here, so the test also fixes that a
    // request prints both for a plate unless told otherwise.
    SpecsLabelRequest grey;
    grey.includeLogisticsLabel = true;
    grey.serialNumber = "PLATE-R5B1-0825-0001";
    grey.product = ProductRow::stadexGrey;
    grey.pairedSerialNumber = "PLATE-R5B1-0825-0002";
    const SerialLabelRequest request = grey.toLabelRequest();
    EXPECT_EQ(request.deviceType, "STADEX");
    EXPECT_EQ(request.productDisplayName, "Stadex (Grey)");
    EXPECT_EQ(request.productSku, "Stadex-Grey");
    EXPECT_EQ(request.packageWeight, "21.3");
    EXPECT_EQ(request.packageDimensions, QString::fromUtf8("60×40×20 cm"));
    EXPECT_EQ(request.pairedSerialNumber, "PLATE-R5B1-0825-0002");
    EXPECT_TRUE(request.includeLogisticsLabel);
    EXPECT_TRUE(request.includeMaxLoadLabel);
    EXPECT_TRUE(request.includeSerialLabel);

    const struct {
        ProductRow row;
        bool maxLoad;
    } cases[] = {{ProductRow::adlox, true},
                 {ProductRow::stadexFlightCase, true},
                 {ProductRow::harnex, false},
                 {ProductRow::wirelessModule, false}};
    // With the flag untouched the row decides whether there is a max-load label; setting it to
    // false overrides the row. The flag can therefore take the label away, as for adlox, while
    // harnex stays without one in both checks.
    for (const auto& c : cases) {
        SpecsLabelRequest product;
        product.product = c.row;
        EXPECT_EQ(product.toLabelRequest().includeMaxLoadLabel, c.maxLoad)
            << c.row.key.toStdString();
        product.includeMaxLoadLabel = false;
        EXPECT_FALSE(product.toLabelRequest().includeMaxLoadLabel);
    }
}

}  // namespace
}  // namespace vg
