#pragma once

// The title bar in the system's light or dark app mode (Windows only).
#include <windows.h>

#include <functional>
#include <optional>

namespace vg {

// Sets one attribute of a window's frame: DwmSetWindowAttribute in the program; tests record
// what would be set.
using WindowAttributeSetter =
    std::function<HRESULT(HWND window, DWORD attribute, const void* value, DWORD size)>;

// The frame attribute that draws a window's title bar dark.
inline constexpr DWORD kImmersiveDarkModeAttribute = 20;

// The user's "AppsUseLightTheme" setting, or none when it cannot be read.
std::optional<DWORD> ReadAppsUseLightTheme();

// Draws the window's title bar dark when the user's apps use the dark mode (the setting is 0)
// and light otherwise; leaves it as it is when the setting cannot be read.
void ApplySystemTheme(HWND window);
void ApplySystemTheme(HWND window, const WindowAttributeSetter& setAttribute);

}  // namespace vg
