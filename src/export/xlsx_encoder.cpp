/*
 * Turns a workbook held in memory into xlsx bytes by letting libxlsxwriter write a file into a
 * temporary folder and reading that file back. encode() opens the library's workbook, and fill()
 * copies the cells and then the column widths into it, with formats shared through FormatCache.
 * Library errors end in the one ExportError. The file exists in full only after workbook_close(),
 * so reading it back comes last.
 */
#include "export/xlsx_encoder.h"

#include <xlsxwriter.h>

#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "export/export_error.h"

namespace vg {
namespace {

// The size of a worksheet; the library's column type is narrower than an int, so a place
// beyond it is refused here rather than wrapped onto another cell.
constexpr int kWorksheetRows = 1048576;
// Indexes are 0-based, so the last column is 16383. The library's column type has 16 bits: 65536
// would wrap to column 0.
constexpr int kWorksheetColumns = 16384;

[[noreturn]] void failEncoding() {
    throw ExportError("Failed to encode excel file");
}

void check(lxw_error error) {
    if (error != LXW_NO_ERROR)
        failEncoding();
}

// The library's formats of one workbook, one per distinct style.
class FormatCache {
  public:
    explicit FormatCache(lxw_workbook* workbook) : workbook_(workbook) {}

    // Finds the format by comparing styles one by one and creates it on first use. No style gives
    // null, the library's default format. The workbook owns the formats, so the pointers are good
    // only until workbook_close().
    lxw_format* formatFor(const std::optional<CellStyle>& style) {
        if (!style)
            return nullptr;
        for (const auto& [known, format] : formats_) {
            if (known == *style)
                return format;
        }
        lxw_format* format = workbook_add_format(workbook_);
        if (format == nullptr)
            failEncoding();
        format_set_font_name(format, style->fontName.c_str());
        format_set_font_size(format, style->fontSize);
        if (style->bold)
            format_set_bold(format);
        if (!style->numberFormat.empty())
            format_set_num_format(format, style->numberFormat.c_str());
        formats_.emplace_back(*style, format);
        return format;
    }

  private:
    lxw_workbook* workbook_;
    std::vector<std::pair<CellStyle, lxw_format*>> formats_;
};

void writeCell(lxw_worksheet* worksheet, int row, int column, const Sheet::Cell& cell,
               FormatCache& formats) {
    lxw_format* format = formats.formatFor(cell.style);
    const auto r = static_cast<lxw_row_t>(row);
    const auto c = static_cast<lxw_col_t>(column);
    if (const auto* text = std::get_if<std::string>(&cell.value)) {
        check(worksheet_write_string(worksheet, r, c, text->c_str(), format));
    } else if (const auto* real = std::get_if<double>(&cell.value)) {
        check(worksheet_write_number(worksheet, r, c, *real, format));
    } else if (const auto* integer = std::get_if<std::int64_t>(&cell.value)) {
        // The library takes numbers as doubles, which hold integers exactly up to 2^53
        // (9007199254740992).
        check(worksheet_write_number(worksheet, r, c, static_cast<double>(*integer), format));
    } else if (format != nullptr) {
        // A cell with neither value nor format is skipped, since a blank exists only to carry its
        // format.
        check(worksheet_write_blank(worksheet, r, c, format));
    }
}

void fill(lxw_workbook* workbook, const Sheet& sheet) {
    lxw_worksheet* worksheet = workbook_add_worksheet(workbook, sheet.name().c_str());
    if (worksheet == nullptr)
        failEncoding();
    FormatCache formats(workbook);
    for (const auto& [place, cell] : sheet.cells()) {
        const auto [row, column] = place;
        // This must come before the casts in writeCell(): the library's row type is unsigned, so
        // -1 would become a huge row.
        if (row < 0 || row >= kWorksheetRows || column < 0 || column >= kWorksheetColumns)
            failEncoding();
        writeCell(worksheet, row, column, cell, formats);
    }
    for (const auto& [column, width] : sheet.columnWidths()) {
        if (column < 0 || column >= kWorksheetColumns)
            failEncoding();
        const auto c = static_cast<lxw_col_t>(column);
        check(worksheet_set_column(worksheet, c, c, width, nullptr));
    }
}

}  // namespace

QByteArray XlsxEncoder::encode(const Workbook& workbook) {
    QTemporaryDir folder;
    if (!folder.isValid())
        failEncoding();
    const QByteArray folderPath = QFile::encodeName(folder.path());
    const QByteArray filePath = QFile::encodeName(folder.filePath("workbook.xlsx"));

    // The option takes a C string, so the path is copied with its terminator; the copy lives until
    // encode() returns, past either close.
    std::vector<char> tmpdir(folderPath.begin(), folderPath.end());
    tmpdir.push_back('\0');
    lxw_workbook_options options{};
    options.constant_memory = LXW_FALSE;
    options.tmpdir = tmpdir.data();
    options.use_zip64 = LXW_FALSE;

    lxw_workbook* handle = workbook_new_opt(filePath.constData(), &options);
    if (handle == nullptr)
        failEncoding();
    try {
        fill(handle, workbook.sheet());
    } catch (...) {
        workbook_close(handle);  // frees the workbook; the folder goes with `folder`
        throw;
    }
    // Closing writes the file and frees the handle even when it fails. It stays outside the try
    // block so that a throw from check() cannot lead to a second close.
    check(workbook_close(handle));

    QFile file(folder.filePath("workbook.xlsx"));
    if (!file.open(QIODevice::ReadOnly))
        failEncoding();
    QByteArray bytes = file.readAll();
    file.close();
    // readAll() also gives an empty array when reading fails, so this catches both cases.
    if (bytes.isEmpty())
        failEncoding();
    return bytes;
}

}  // namespace vg
