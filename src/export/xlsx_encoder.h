#pragma once

#include <QByteArray>

#include "export/workbook.h"

namespace vg {

// Encodes a workbook held in memory as xlsx bytes with libxlsxwriter. Texts are always
// written as text (a name starting with "=" stays a name, never a formula), numbers as
// numbers, styled blanks as blanks. The library writes into a private temporary folder,
// which also holds its own scratch files and is removed before encode() returns.
class XlsxEncoder {
  public:
    // Throws ExportError "Failed to encode excel file" when the library fails or writes
    // nothing.
    static QByteArray encode(const Workbook& workbook);
};

}  // namespace vg
