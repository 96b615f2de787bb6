#pragma once

#include "export/sheet.h"

namespace vg {

// A workbook as the application exports it: exactly one sheet, which starts out named
// "Sheet1" and is renamed by the sheet writer that fills it.
class Workbook {
  public:
    Sheet& sheet() { return sheet_; }
    const Sheet& sheet() const { return sheet_; }

  private:
    Sheet sheet_{"Sheet1"};
};

}  // namespace vg
