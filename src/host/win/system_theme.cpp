/*
 * Reads the user's light or dark choice from the registry and hands the inverted value to a
 * window's frame through a replaceable setter.
 */
#include "host/win/system_theme.h"

#include <dwmapi.h>

namespace vg {

std::optional<DWORD> ReadAppsUseLightTheme() {
    DWORD value = 0;
    // Must hold the buffer's capacity before the call, because RegGetValueW reads it and then
    // overwrites it.
    DWORD size = sizeof(value);
    const LSTATUS status = RegGetValueW(
        HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
        L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

void ApplySystemTheme(HWND window) {
    ApplySystemTheme(window, [](HWND target, DWORD attribute, const void* value, DWORD size) {
        return DwmSetWindowAttribute(target, attribute, value, size);
    });
}

void ApplySystemTheme(HWND window, const WindowAttributeSetter& setAttribute) {
    const std::optional<DWORD> light = ReadAppsUseLightTheme();
    if (!light)
        return;
    const BOOL dark = *light == 0 ? TRUE : FALSE;  // the attribute takes a four-byte boolean
    // The pointer is to a local, so a setter may use it only during the call.
    setAttribute(window, kImmersiveDarkModeAttribute, &dark, sizeof(dark));
}

}  // namespace vg
