#pragma once

#include <QString>
#include <QtGlobal>
#include <chrono>
#include <functional>
#include <optional>

namespace vg {

// The kinds of overlay message: a short text at the top of the window for three seconds.
enum class SnackbarType { success, error, info };

enum class SnackbarPosition { top, bottom };

// Background colours of titled snackbars (ARGB).
namespace snackbar_colors {
inline constexpr quint32 red = 0xFFF44336;
inline constexpr quint32 orange = 0xFFFF9800;
inline constexpr quint32 green = 0xFF4CAF50;
}  // namespace snackbar_colors

// A button on a snackbar: its label and what pressing it does. Two actions are equal when
// their labels are (what a press does cannot be compared).
struct SnackbarAction {
    QString label;
    std::function<void()> onPressed;

    friend bool operator==(const SnackbarAction& a, const SnackbarAction& b) {
        return a.label == b.label;
    }
};

// A snackbar with a title above its message, white on a coloured background. Titled
// snackbars are shown one at a time, each for its duration, in the order they were asked for.
struct TitledSnackbar {
    QString title;
    QString message;
    quint32 color = snackbar_colors::red;
    SnackbarPosition position = SnackbarPosition::bottom;
    std::chrono::milliseconds duration{3000};
    // In logical pixels; none lets it span the window less its margins.
    std::optional<int> maxWidth;
    // The Material name of an icon before the texts; empty: none.
    QString icon{};
    // A button after the texts; a snackbar with one takes clicks.
    std::optional<SnackbarAction> action{};

    friend bool operator==(const TitledSnackbar&, const TitledSnackbar&) = default;
};

}  // namespace vg
