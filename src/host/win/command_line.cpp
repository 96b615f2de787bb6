/*
 * Splits a command line with the system's own rules and converts the pieces from UTF-16 to UTF-8
 * through WideToUtf8().
 */
#include "host/win/command_line.h"

#include <shellapi.h>

namespace vg {

std::string WideToUtf8(const wchar_t* utf16) {
    if (utf16 == nullptr)
        return {};
    // -1: the whole text with its terminator, which the sizes below therefore count.
    const int size =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};  // 0: not valid UTF-16; 1: the terminator alone
    std::string utf8(static_cast<std::size_t>(size), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16, -1, utf8.data(), size, nullptr,
                            nullptr) == 0)
        return {};
    // Drops the terminator that the size counted: "abc" measures 4 and keeps 3.
    utf8.resize(static_cast<std::size_t>(size) - 1);
    return utf8;
}

std::vector<std::string> CommandLineToUtf8Args(const wchar_t* commandLine) {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(commandLine, &count);
    if (arguments == nullptr)
        return {};
    std::vector<std::string> utf8;
    // An argument that is not valid UTF-16 stays as an empty text, so the others keep their
    // positions.
    for (int i = 1; i < count; ++i)
        utf8.push_back(WideToUtf8(arguments[i]));
    // The pointers and texts share one block, freed once after the last conversion.
    LocalFree(arguments);
    return utf8;
}

std::vector<std::string> CommandLineToUtf8Args() {
    return CommandLineToUtf8Args(GetCommandLineW());
}

}  // namespace vg
