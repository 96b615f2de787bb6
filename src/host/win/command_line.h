#pragma once

// The process's command line as UTF-8 texts (Windows only).
#include <windows.h>

#include <string>
#include <vector>

namespace vg {

// One UTF-16 text, or none (null), as UTF-8. None, an empty text and a text that is not valid
// UTF-16 (an unpaired surrogate) all give an empty text.
std::string WideToUtf8(const wchar_t* utf16);

// The arguments of a command line split by the system's rules, each as UTF-8, without the first
// (the program's name); a command line the system cannot split gives none.
std::vector<std::string> CommandLineToUtf8Args(const wchar_t* commandLine);

// The same for this process's own command line.
std::vector<std::string> CommandLineToUtf8Args();

}  // namespace vg
