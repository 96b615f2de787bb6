#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <vector>

namespace vg {

class FlowLayout;

// How an entry of a ChartLegend shows its series: a filled bar, a solid line or a dashed line.
enum class LegendSwatch { bar, line, dashed };

struct LegendEntry {
    QString label{};
    QColor color{};
    LegendSwatch swatch = LegendSwatch::bar;
    bool shown = true;  // a hidden series is listed dimmed
};

// The legend of our charts: a row of swatch-and-label entries that wraps onto more rows when
// it is too narrow (Qt Charts' own legend neither wraps nor scrolls). Clickable legends report
// taps with entryToggled; the owner (ChartPanel::showLegend) shows or hides the series and
// calls setShown. Entry i is the child widget named "legend_item_<i>".
class ChartLegend : public QWidget {
    Q_OBJECT

  public:
    explicit ChartLegend(QWidget* parent = nullptr);

    void setEntries(std::vector<LegendEntry> entries);
    const std::vector<LegendEntry>& entries() const { return entries_; }
    void setShown(int index, bool shown);

    // Defaults: not clickable, labels in white at 54 % and 11 px, rows aligned left.
    void setClickable(bool clickable);
    bool isClickable() const { return clickable_; }
    void setTextStyle(QColor color, int pixelSize);
    void setAlignment(Qt::Alignment alignment);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  signals:
    // A tap on a clickable entry: `shown` is the state it asks for (the negation of the
    // entry's current one).
    void entryToggled(int index, bool shown);

  private:
    void rebuild();

    FlowLayout* layout_;
    std::vector<LegendEntry> entries_;
    bool clickable_ = false;
    QColor textColor_ = QColor(255, 255, 255, 138);
    int textPixelSize_ = 11;
};

}  // namespace vg
