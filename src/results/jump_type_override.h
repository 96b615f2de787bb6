#pragma once

#include <QFrame>
#include <QString>
#include <memory>
#include <optional>

#include "core/single_jump_result.h"

class QLabel;
class QPushButton;

namespace vg {

class JumpResultsSource;
class ViewDialogHost;

// The banner over a countermovement jump whose type the user may want to change: blue "CMJ
// Overridden" with "Revert to CMJ" for a jump the user set to SJ, orange "Near SJ Threshold"
// with "Override as SJ" for a CMJ whose dip lies strictly between the squat-jump threshold
// and 20 %. "Read more..." explains the numbers in a dialog. Shows nothing otherwise (it is
// then hidden).
class JumpTypeOverride : public QFrame {
    Q_OBJECT

  public:
    static constexpr const char* readMoreDialogName = "jump_type_override_explanation";
    static constexpr double nearSjLimitPercent = 20;

    struct Palette {
        QRgb darkest;
        QRgb dark;
        QRgb medium;
        QRgb light;
    };
    static constexpr Palette overriddenPalette{0xFF0D47A1, 0xFF1976D2, 0xFF42A5F5, 0xFF64B5F6};
    static constexpr Palette nearThresholdPalette{0xFFE65100, 0xFFF57C00, 0xFFFFA726, 0xFFFFB74D};

    JumpTypeOverride(std::shared_ptr<const SingleJumpResult> jump, JumpResultsSource& source,
                     ViewDialogHost* dialogs, QWidget* parent = nullptr);

    // Whether the jump gets a banner at all.
    static bool isShownFor(const SingleJumpResult& jump);
    bool isOverridden() const;
    const Palette& palette() const;
    QString titleText() const;
    QString subtitleText() const;
    QString buttonText() const;
    QString explanationText() const;
    QPushButton* button() const { return button_; }
    QLabel* readMoreLink() const { return readMore_; }

    // Opens the explanation dialog.
    void showExplanation();

  private:
    std::shared_ptr<const SingleJumpResult> jump_;
    JumpResultsSource& source_;
    ViewDialogHost* dialogs_;
    QPushButton* button_ = nullptr;
    QLabel* readMore_ = nullptr;
};

}  // namespace vg
