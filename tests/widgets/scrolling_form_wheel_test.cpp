// The mouse wheel over a form's drop-downs and spin boxes: without focus it scrolls the form
// and leaves their values alone; with focus it changes the value, as before.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <functional>

#include "widget_test_fixture.h"
#include "widgets/scrolling_form_wheel.h"

namespace vg {
namespace {

class ScrollingFormWheelTest : public test::WidgetTest {
  protected:
    ScrollingFormWheelTest() { ScrollingFormWheel::installForApplication(owner_); }

    // One turn of the wheel downwards over the middle of the widget, as the system sends it.
    static void turnWheelDown(QWidget& widget) {
        const QPointF inside(widget.width() / 2.0, widget.height() / 2.0);
        QWheelEvent wheel(inside, widget.mapToGlobal(inside), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&widget, &wheel);
    }

    QObject owner_;
};

TEST_F(ScrollingFormWheelTest, TheWheelScrollsTheFormPastDropDownsAndSpinBoxesWithoutFocus) {
    auto* area = new QScrollArea(window_.get());
    area->setGeometry(0, 0, 400, 300);
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    auto* color = new QComboBox;
    color->addItems({QStringLiteral("Blue"), QStringLiteral("Grey")});
    color->setCurrentIndex(0);
    auto* count = new QSpinBox;
    count->setValue(5);
    auto* load = new QDoubleSpinBox;
    load->setValue(150.0);
    auto* editable = new QComboBox;
    editable->setEditable(true);
    editable->addItems({QStringLiteral("PL-1"), QStringLiteral("PL-2")});
    for (QWidget* field : {static_cast<QWidget*>(color), static_cast<QWidget*>(count),
                           static_cast<QWidget*>(load), static_cast<QWidget*>(editable)})
        column->addWidget(field);
    column->addSpacing(1500);
    area->setWidget(form);
    area->show();
    QApplication::processEvents();

    struct Row {
        const char* name;
        QWidget* field;
        std::function<QString()> value;
    };
    const Row rows[] = {
        {"drop-down", color, [&] { return color->currentText(); }},
        {"spin box", count, [&] { return QString::number(count->value()); }},
        {"decimal spin box", load, [&] { return QString::number(load->value()); }},
        {"editable drop-down", editable, [&] { return editable->currentText(); }},
    };
    QScrollBar* scroll = area->verticalScrollBar();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A wheel that passes over the field does not hand it the focus.
        EXPECT_EQ(row.field->focusPolicy(), Qt::StrongFocus);
        scroll->setValue(0);
        area->setFocus();
        const QString before = row.value();
        turnWheelDown(*row.field);
        EXPECT_EQ(row.value(), before);
        EXPECT_GT(scroll->value(), 0);

        // Chosen for editing: the wheel is the field's.
        scroll->setValue(0);
        row.field->setFocus();
        ASSERT_TRUE(row.field->hasFocus());
        turnWheelDown(*row.field);
        EXPECT_NE(row.value(), before);
        EXPECT_EQ(scroll->value(), 0);
    }
}

TEST_F(ScrollingFormWheelTest, OutsideAScrollingFormTheWheelStaysTheDropDowns) {
    auto* color = new QComboBox(window_.get());
    color->addItems({QStringLiteral("Blue"), QStringLiteral("Grey")});
    color->setCurrentIndex(0);
    color->show();
    QApplication::processEvents();
    EXPECT_EQ(ScrollingFormWheel::scrollingFormOf(*color), nullptr);
    turnWheelDown(*color);
    EXPECT_EQ(color->currentText(), "Grey");
}

}  // namespace
}  // namespace vg
