#pragma once

#include <QString>
#include <string>

namespace vg {

// A text in the Windows-1252 code page ("WinAnsiEncoding"), the encoding of the label PDF's
// standard fonts: one byte per character. Characters the code page lacks become "?", and
// each such text is logged once.
std::string toCp1252(const QString& text);

}  // namespace vg
