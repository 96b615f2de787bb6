#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace vg {

// A small grey label over a value in larger, medium-weight text.
class CompactMetric : public QWidget {
  public:
    CompactMetric(const QString& label, QWidget* parent = nullptr);

    void setValue(const QString& value);
    QString value() const;

  private:
    QLabel* value_;
};

}  // namespace vg
