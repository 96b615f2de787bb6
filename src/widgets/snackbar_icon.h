#pragma once

#include <QColor>
#include <QWidget>

namespace vg {

// The round white icons of the snackbars: a check, an exclamation mark or an "i", cut out in
// the background colour.
class SnackbarIcon : public QWidget {
  public:
    enum class Glyph { check, error, info };

    SnackbarIcon(Glyph glyph, QColor background, int size, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Glyph glyph_;
    QColor background_;
};

}  // namespace vg
