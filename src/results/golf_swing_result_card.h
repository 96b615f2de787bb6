#pragma once

#include <QWidget>
#include <memory>
#include <optional>

namespace vg {

class GolfSwingResult;

// One golf swing as a small card: "Swing #n" over its peak weight shift and its tempo ratio.
// The live swing row shows one per swing; the golf results page uses them as its swing picker,
// where the chosen one is framed. A discarded swing is drawn faded.
class GolfSwingResultCard : public QWidget {
    Q_OBJECT

  public:
    static constexpr double baseWidth = 150 * 1.2;
    static constexpr double baseHeight = 80;
    static constexpr QRgb selectedFill = 0xFF354150;
    static constexpr QRgb selectedBorder = 0xFF92959C;
    static constexpr double selectedBorderWidth = 1.5;
    static constexpr double archivedOpacity = 0.3;

    struct Options {
        bool selected = false;
        bool withShadow = false;
        double textScaleCap = 1.0;
        // None takes the system's text scale.
        std::optional<double> textScale{};
    };

    GolfSwingResultCard(int swingNumber, std::shared_ptr<const GolfSwingResult> swing,
                        Options options, QWidget* parent = nullptr);

    int swingNumber() const { return swingNumber_; }
    bool isSelected() const { return options_.selected; }
    double contentOpacity() const;
    QString title() const;
    // "3.1 %" and "2.50:1"; a metric without a value counts as 0.
    QString shiftText() const;
    QString ratioText() const;

  signals:
    void tapped();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    std::shared_ptr<const GolfSwingResult> swing_;
    int swingNumber_;
    Options options_;
    double scale_;
};

}  // namespace vg
