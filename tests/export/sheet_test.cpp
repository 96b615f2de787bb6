/*
 * Checks the in-memory side of an export and its encoding: cell references, the rules by which a
 * sheet stores values, styles and widths, the shared styles, and the encoder that turns a workbook
 * into xlsx bytes. Tests write into a Sheet and read it back through cell(), which gives null for
 * a place never written. The encoder tests pass a whole Workbook on and look at the bytes, the
 * folder left behind or the error.
 */
#include "export/sheet.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/errors.h"
#include "export/excel_saver.h"
#include "export/export_error.h"
#include "export/xlsx_encoder.h"

namespace vg {
namespace {

// Indexes are column first, then row, both from 0, while at() counts from 1. Letters count without
// a zero: AAA is 676 + 26 + 1 = 703, so column 702. Lower case and row 0 are refused, and so are
// XFE and row 1048577, each one past the sheet's end.
TEST(CellIndex, ReadsReferencesAndRefusesAnythingElse) {
    EXPECT_EQ(CellIndex("A1"), CellIndex(0, 0));
    EXPECT_EQ(CellIndex("H2"), CellIndex(7, 1));
    EXPECT_EQ(CellIndex("AAA703"), CellIndex(702, 702));
    EXPECT_EQ(CellIndex::at(8, 2), CellIndex(7, 1));
    EXPECT_EQ(CellIndex(26, 9).reference(), "AA10");
    for (const char* bad : {"", "A", "1", "a1", "A0", "1A", "A1B", "A-1", "XFE1", "A1048577"})
        EXPECT_THROW(CellIndex{std::string_view(bad)}, ArgumentError) << bad;
}

TEST(Sheet, TheLastWriteWinsAndStylingKeepsTheValue) {
    Sheet sheet("Sheet1");
    sheet.setText("H1", "Jump #", ExcelSaver::regularStyle());
    sheet.setStyle("H1", ExcelSaver::boldStyle());
    ASSERT_NE(sheet.cell("H1"), nullptr);
    EXPECT_EQ(std::get<std::string>(sheet.cell("H1")->value), "Jump #");
    EXPECT_EQ(sheet.cell("H1")->style, ExcelSaver::boldStyle());

    sheet.setNumber("G3", 1.5, ExcelSaver::decimals1Style());
    sheet.setText("G3", "Kg");  // a later write replaces value and style
    EXPECT_EQ(std::get<std::string>(sheet.cell("G3")->value), "Kg");
    EXPECT_FALSE(sheet.cell("G3")->style);

    // Nothing was written to H2 before, so styling alone creates the cell, with an empty value.
    sheet.setStyle("H2", ExcelSaver::regularStyle());  // a styled blank
    EXPECT_TRUE(std::holds_alternative<std::monostate>(sheet.cell("H2")->value));
    EXPECT_EQ(sheet.cell("H2")->style, ExcelSaver::regularStyle());
    EXPECT_EQ(sheet.cell("Z9"), nullptr);
}

TEST(Sheet, KeepsNumbersThatAreNotFiniteOutOfTheWorkbook) {
    Sheet sheet("Sheet1");
    sheet.setNumber("B2", 3.0, ExcelSaver::decimals1Style());
    // The NaN does not leave the old 3.0 standing: the cell stays but turns blank. An infinity
    // written without a style to an unused place, as below, creates no cell.
    sheet.setNumber("B2", std::numeric_limits<double>::quiet_NaN(), ExcelSaver::decimals1Style());
    EXPECT_TRUE(std::holds_alternative<std::monostate>(sheet.cell("B2")->value));
    sheet.setNumber("B3", std::numeric_limits<double>::infinity());
    EXPECT_EQ(sheet.cell("B3"), nullptr);
}

TEST(Sheet, NeverSetsANegativeWidth) {
    Sheet sheet("Sheet1");
    sheet.setColumnWidth(0, 16);
    // The negative width is dropped rather than stored as 0, so column 1 gets no entry.
    sheet.setColumnWidth(1, -1);
    EXPECT_EQ(sheet.columnWidths(), (std::map<int, double>{{0, 16}}));
}

TEST(ExcelSaverStyles, AreCalibriTwelveWithTheirNumberFormats) {
    EXPECT_EQ(ExcelSaver::regularStyle().fontName, "Calibri");
    EXPECT_EQ(ExcelSaver::regularStyle().fontSize, 12);
    EXPECT_FALSE(ExcelSaver::regularStyle().bold);
    EXPECT_EQ(ExcelSaver::regularStyle().numberFormat, "");
    EXPECT_TRUE(ExcelSaver::boldStyle().bold);
    EXPECT_EQ(ExcelSaver::decimals0Style().numberFormat, "0");
    EXPECT_EQ(ExcelSaver::decimals1Style().numberFormat, "0.0");
    EXPECT_EQ(ExcelSaver::decimals3Style().numberFormat, "0.000");
    // A negative count of decimals is treated as none.
    EXPECT_EQ(ExcelSaver::decimalsStyle(-2).numberFormat, "0");
    EXPECT_EQ(ExcelSaver::decimalsStyle(2).numberFormat, "0.00");
    // Compares addresses, not contents: repeated calls must return the same object.
    EXPECT_EQ(&ExcelSaver::boldStyle(), &ExcelSaver::boldStyle());  // made once, shared
}

// The encoder's scratch files live in a private folder of the system's temporary folder,
// which is gone once the bytes are back.
TEST(XlsxEncoder, GivesZipBytesAndLeavesNoTemporaryFiles) {
    QTemporaryDir systemTemp;
    ASSERT_TRUE(systemTemp.isValid());
    // Kept so it can be put back. qgetenv gives a null array for an unset variable and an empty
    // one for an empty value, which lets the restore below tell the two apart.
    const QByteArray oldTmpdir = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(systemTemp.path()));

    Workbook workbook;
    workbook.sheet().rename("Jump results");
    workbook.sheet().setText("A1", "=1+1");
    workbook.sheet().setNumber("B1", 2.5, ExcelSaver::decimals1Style());
    workbook.sheet().setStyle("C1", ExcelSaver::boldStyle());
    workbook.sheet().setColumnWidth(0, 16);
    const QByteArray bytes = XlsxEncoder::encode(workbook);

    if (oldTmpdir.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTmpdir);
    EXPECT_TRUE(bytes.startsWith("PK\x03\x04"));
    // Hidden and system entries are counted too, so a leftover dot file would fail the check. The
    // folder itself still exists, as systemTemp removes it only at the end of the test.
    EXPECT_TRUE(
        QDir(systemTemp.path())
            .isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
}

TEST(XlsxEncoder, FailsWithItsMessageWhenTheLibraryRefusesACell) {
    Workbook workbook;
    workbook.sheet().setText("A1", std::string(40000, 'x'));  // beyond a cell's 32767 characters
    try {
        XlsxEncoder::encode(workbook);
        FAIL() << "encoded";
    } catch (const ExportError& error) {
        // what() carries the "Exception: " prefix, while message() gives the bare text.
        EXPECT_STREQ(error.what(), "Exception: Failed to encode excel file");
        EXPECT_EQ(error.message(), "Failed to encode excel file");
    }

    // A column beyond the sheet's last one is refused, not wrapped onto another cell.
    Workbook wide;
    // Cut to 16 bits, 65539 would become 3, and the number would land in column D. Making the
    // index from numbers does not refuse it; the encoder has to.
    wide.sheet().setNumber({65536 + 3, 0}, 1.0);
    EXPECT_THROW(XlsxEncoder::encode(wide), ExportError);
}

}  // namespace
}  // namespace vg
