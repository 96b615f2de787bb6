// The crawl's fit check on widgets placed by hand: each text that is cut is found, with what it
// needs and has, and no text that shows whole is.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabBar>
#include <QTableWidget>
#include <QToolButton>
#include <functional>

#include "platform/asset_locator.h"
#include "support/qt_application.h"
#include "text_fit.h"
#include "widgets/app_theme.h"
#include "widgets/elided_label.h"
#include "widgets/fitted_text.h"
#include "widgets/material_icons.h"
#include "widgets/ov_button.h"

namespace vg::crawl {
namespace {

// A shown window on the application's fonts and style, where each case places its widgets.
class TextFitTest : public testing::Test {
  protected:
    // The QApplication has to exist before fonts are loaded or a widget is made, so it comes
    // first.
    TextFitTest() {
        test::qtApplication();
        // A static initialiser runs once per process: the first test loads the fonts and sets the
        // style, later ones reuse them. Both come before the first window, so the widths measured
        // in the cases are those of the application's fonts.
        static const bool themed = [] {
            AppTheme::loadFonts(AssetLocator(VG_ASSET_DIR));
            AppTheme::apply(*qApp, 1.0);
            return true;
        }();
        (void)themed;
        window_ = std::make_unique<QWidget>();
        // The menu test counts on this width: what is left to the right of x = 330 is 400 - 330 =
        // 70.
        window_->resize(400, 300);
        window_->show();
    }

    // Runs the pending events first, so that show, layout and polish have taken effect before the
    // widgets are measured. It looks at whatever window_ holds at the time of the call, also after
    // a test has replaced it.
    std::vector<UnfitText> found() {
        QCoreApplication::processEvents();
        return findUnfitTexts(window_.get());
    }

    // Owns every widget placed in it through Qt's parent link; assigning a new window deletes the
    // old one with all its children.
    std::unique_ptr<QWidget> window_;
};

// Hands the widget over to the parent, which deletes it later; the geometry counts from the
// parent's top left corner. setParent hides a widget, so show() must come after it. The typed
// pointer is returned so that a case can go on setting up a QFrame or QScrollArea.
template <typename Widget>
Widget* place(QWidget* parent, Widget* widget, QRect geometry) {
    widget->setParent(parent);
    widget->setGeometry(geometry);
    widget->show();
    return widget;
}

// Measures with the widget's own font, so that a case can give a size relative to its text and
// hold for whichever font is loaded.
int textWidth(const QWidget& widget, const QString& text) {
    return widget.fontMetrics().horizontalAdvance(text);
}

// One arrangement of widgets and the number of texts that the check must report for it. The count
// is of texts, not widgets: one tab bar with three shortened tabs counts 3.
struct FitCase {
    const char* name;
    std::function<void(QWidget* window)> build;
    std::size_t cut;  // texts found cut
};

// A card of the application's kind that draws its text itself, centred in its box.
class PaintedCard : public QWidget {
  public:
    explicit PaintedCard(QString text, bool fitted = false)
        : text_(std::move(text)), fitted_(fitted) {}

  protected:
    // The two ways differ only in the drawing call: drawText keeps the font's size and may run
    // past the box, drawFittedText is given the same box and font.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (fitted_)
            drawFittedText(painter, rect(), text_, font(), Qt::AlignCenter);
        else
            painter.drawText(rect(), Qt::AlignCenter, text_);
    }

  private:
    QString text_;
    bool fitted_;
};

// Built at the first call and kept. The widgets themselves are made only when a case's build runs,
// by which time the fixture has set up the application.
const std::vector<FitCase>& cases() {
    static const std::vector<FitCase> all{
        {"a label narrower than its text",
         [](QWidget* w) {
             place(w, new QLabel("Rohdaten als .csv exportieren"), {0, 0, 60, 30});
         },
         1},
        {"a label lower than its line",
         [](QWidget* w) {
             // 200 is ample for the word, so only the height of 6 can cut it.
             place(w, new QLabel("Sprunghöhe"), {0, 0, 200, 6});
         },
         1},
        {"a Thai label as low as a Latin line (its glyphs stand taller)",
         [](QWidget* w) {
             auto* label = new QLabel("ผลการกระโดด");
             // The height is the font's nominal line height, worked out just as in the Latin case
             // below; only the script differs, and with it the expected count.
             place(w, label, {0, 0, 200, label->fontMetrics().height()});
         },
         1},
        {"a Latin label as low as its line",
         [](QWidget* w) {
             auto* label = new QLabel("Jump results");
             place(w, label, {0, 0, 200, label->fontMetrics().height()});
         },
         0},
        {"a wrapped label given fewer lines than it takes",
         [](QWidget* w) {
             auto* label = new QLabel("Analysis options come here once a recording is chosen");
             label->setWordWrap(true);
             place(w, label, {0, 0, 120, 20});
         },
         1},
        {"a wrapped label narrower than its longest word",
         [](QWidget* w) {
             // Wrapping breaks between words, and this is a single word, so the 200 of height
             // cannot make up for the width of 40.
             auto* label = new QLabel("Kraftstoßberechnung");
             label->setWordWrap(true);
             place(w, label, {0, 0, 40, 200});
         },
         1},
        {"a rich-text label narrower than its text",
         [](QWidget* w) {
             place(w, new QLabel("<b>Analysis options</b> come here"), {0, 0, 60, 30});
         },
         1},
        {"a label past its parent's edge",
         [](QWidget* w) {
             auto* card = place(w, new QFrame, {0, 0, 100, 40});
             auto* label = new QLabel("4.81 Kg·s");
             // The label has its full wished width, so its own size cuts nothing. It starts at 60
             // in a card 100 wide, which leaves it 40 to show in.
             place(card, label, {60, 0, label->sizeHint().width(), 30});
         },
         1},
        {"a push button whose icon leaves too little room for its text",
         [](QWidget* w) {
             auto* button = new QPushButton(MaterialIcons::icon("share", 18, Qt::white), "Export");
             button->setIconSize({18, 18});
             // Only 8 more than the text's width, while the icon alone takes 18.
             place(w, button, {0, 0, textWidth(*button, "Export") + 8, 30});
         },
         1},
        {"a push button lower than its text (the middle strip shows)",
         [](QWidget* w) {
             place(w, new QPushButton("Plate"), {0, 0, 120, 12});
         },
         1},
        {"a push button padded by its style sheet",
         [](QWidget* w) {
             auto* button = new QPushButton("Scan for Devices");
             button->setStyleSheet("QPushButton { padding: 4px 30px; border: 1px solid grey; }");
             // Padding and border take 2 * (30 + 1) = 62 of the width, but the button is only 20
             // wider than its text, so the text lacks 42.
             place(w, button, {0, 0, textWidth(*button, "Scan for Devices") + 20, 30});
         },
         1},
        {"a check box narrower than its text",
         [](QWidget* w) {
             place(w, new QCheckBox("Auto-increment for batch programming"), {0, 0, 80, 24});
         },
         1},
        {"a closed drop-down's hint",
         [](QWidget* w) {
             auto* combo = new QComboBox;
             // The box has no items, so nothing is selected and the placeholder is the text on
             // show.
             combo->setPlaceholderText("Nie znaleziono urządzeń");
             place(w, combo, {0, 0, 100, 30});
         },
         1},
        {"a spin box's value",
         [](QWidget* w) {
             auto* spin = new QSpinBox;
             // The range must come before the value: a spin box starts with a maximum of 99 and
             // would clamp 9,999,999 to it.
             spin->setRange(0, 10'000'000);
             spin->setValue(9'999'999);
             place(w, spin, {0, 0, 50, 30});
         },
         1},
        {"a tab that shortens its text without a tooltip",
         [](QWidget* w) {
             auto* bar = new QTabBar;
             bar->setElideMode(Qt::ElideRight);
             // Without scroll buttons the bar cannot keep its tabs at full width and scroll to
             // them, so the three must share 150, about 50 each.
             bar->setUsesScrollButtons(false);
             for (const char* text : {"Bootloader", "Seriennummer", "Kalibrierung"})
                 bar->addTab(text);
             place(w, bar, {0, 0, 150, 30});
         },
         3},
        {"a table item in a column narrower than its text",
         [](QWidget* w) {
             auto* table = new QTableWidget(1, 1);
             table->setItem(0, 0, new QTableWidgetItem("Force at Peak Power (Left)"));
             // The table is 200 wide, so it is the column that limits the text, not the widget.
             table->setColumnWidth(0, 60);
             place(w, table, {0, 0, 200, 100});
         },
         1},
        {"a list item wider than a list that cannot scroll sideways",
         [](QWidget* w) {
             auto* list = new QListWidget;
             // With the bar off, the user has no scroll bar to bring the rest of the item into
             // view; the same list with the default policy is expected to pass further down.
             list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
             list->addItem("Force at Peak Power (Left)");
             place(w, list, {0, 0, 80, 100});
         },
         1},

        {"a card that draws its text wider than itself",
         [](QWidget* w) {
             place(w, new PaintedCard("กระโดดครั้งที่ 4"), {0, 0, 40, 60});
         },
         1},

        {"a label with room",
         [](QWidget* w) {
             place(w, new QLabel("Sprunghöhe"), {0, 0, 200, 30});
         },
         0},
        {"a push button narrower than the style's wish whose text fits",
         [](QWidget* w) {
             place(w, new QPushButton("OK"), {0, 0, 40, 30});
         },
         0},
        {"a label in a scroll area that shows it when scrolled",
         [](QWidget* w) {
             auto* area = place(w, new QScrollArea, {0, 0, 100, 60});
             auto* label = new QLabel("A line far wider than the area that holds it");
             // A scroll area leaves its widget's size alone by default, so the label must get its
             // full size here. What lies past the area's 100 is then reached by scrolling.
             label->resize(label->sizeHint());
             area->setWidget(label);
         },
         0},
        {"a button that draws its text scaled down to its box",
         [](QWidget* w) {
             place(w, new OvButton("Gespeicherte Daten", [] {}), {0, 0, 60, 30});
         },
         0},
        {"a label that cuts its text with … and shows it whole in its tooltip",
         [](QWidget* w) {
             place(w, new ElidedLabel("Nie znaleziono urządzeń w pobliżu"), {0, 0, 80, 30});
         },
         0},
        {"a tool button that shows its icon only",
         [](QWidget* w) {
             auto* button = new QToolButton;
             button->setText("Menu with a long name");
             button->setIcon(MaterialIcons::icon("menu", 25, Qt::white));
             // The long text is set but not drawn in this style, so there is nothing to cut.
             button->setToolButtonStyle(Qt::ToolButtonIconOnly);
             place(w, button, {0, 0, 30, 30});
         },
         0},
        {"tabs that shorten their texts and show them whole in their tooltips",
         [](QWidget* w) {
             auto* bar = new QTabBar;
             bar->setElideMode(Qt::ElideRight);
             bar->setUsesScrollButtons(false);
             // addTab returns the new tab's index, which puts each tooltip on its own tab.
             // Otherwise the bar equals the one that is expected to report 3.
             for (const char* text : {"Bootloader", "Seriennummer", "Kalibrierung"})
                 bar->setTabToolTip(bar->addTab(text), text);
             place(w, bar, {0, 0, 150, 30});
         },
         0},
        {"a table item cut with … that shows its text whole in its tooltip",
         [](QWidget* w) {
             auto* table = new QTableWidget(1, 1);
             auto* item = new QTableWidgetItem("Force at Peak Power (Left)");
             // The tooltip is the only difference from the table case that is expected to report
             // 1.
             item->setToolTip(item->text());
             table->setItem(0, 0, item);
             table->setColumnWidth(0, 60);
             place(w, table, {0, 0, 200, 100});
         },
         0},
        {"a list that scrolls sideways to its wide item",
         [](QWidget* w) {
             auto* list = new QListWidget;
             list->addItem("Force at Peak Power (Left)");
             place(w, list, {0, 0, 80, 100});
         },
         0},
        {"a card that draws its text within itself",
         [](QWidget* w) {
             place(w, new PaintedCard("Jump #4"), {0, 0, 105, 60});
         },
         0},
        {"a card that draws its text scaled down to its box",
         [](QWidget* w) {
             // Same text and box as the card that is expected to be cut; only the fitted flag
             // differs.
             place(w, new PaintedCard("กระโดดครั้งที่ 4", true), {0, 0, 40, 60});
         },
         0},
        {"a hidden label",
         [](QWidget* w) {
             // place() shows the widget, so hide() has to follow it. A child hidden explicitly
             // stays hidden when the window is shown afterwards.
             place(w, new QLabel("Rohdaten als .csv exportieren"), {0, 0, 60, 30})->hide();
         },
         0},
    };
    return all;
}

TEST_F(TextFitTest, FindsEachCutTextAndNoWholeOne) {
    for (const FitCase& fit : cases()) {
        SCOPED_TRACE(fit.name);
        // A fresh window for each case, so that no widget of the case before is counted again.
        window_ = std::make_unique<QWidget>();
        window_->resize(400, 300);
        fit.build(window_.get());
        window_->show();
        const std::vector<UnfitText> unfit = found();
        // On a mismatch the message describes the first text found; front() must not be called on
        // an empty list.
        EXPECT_EQ(unfit.size(), fit.cut)
            << (unfit.empty() ? std::string() : unfit.front().describe().toStdString());
    }
}

TEST_F(TextFitTest, NamesTheWidgetTheTextAndWhatItNeedsAgainstWhatItHas) {
    auto* card = place(window_.get(), new QFrame, {0, 0, 300, 100});
    card->setObjectName("metric_card");
    auto* value = place(card, new QLabel("136.5 Kg"), {10, 10, 30, 20});
    auto* tabs = place(window_.get(), new QTabBar, {0, 120, 90, 30});
    tabs->setObjectName("service_tabs");
    tabs->setElideMode(Qt::ElideRight);
    tabs->setUsesScrollButtons(false);
    tabs->addTab("Bootloader");
    tabs->addTab("Seriennummer");

    const std::vector<UnfitText> unfit = found();
    // Stops the test before unfit[1] is read. It asks for at least two, as the second tab may be
    // reported as well.
    ASSERT_GE(unfit.size(), 2u);
    const UnfitText& label = unfit[0];
    EXPECT_EQ(label.widget, "QLabel in QFrame 'metric_card'");
    EXPECT_EQ(label.text, "136.5 Kg");
    EXPECT_EQ(label.needed, value->sizeHint());
    EXPECT_EQ(label.available, QSize(30, 20));
    // The needed size depends on the font, so it is filled in from the label's size hint; the
    // 30x20 is the geometry given above.
    EXPECT_EQ(label.describe().toStdString(),
              QStringLiteral("QLabel in QFrame 'metric_card' \"136.5 Kg\": needs %1x%2, has 30x20 "
                             "(its own size)")
                  .arg(value->sizeHint().width())
                  .arg(value->sizeHint().height())
                  .toStdString());
    EXPECT_EQ(unfit[1].name(), "QTabBar 'service_tabs' / tab 0");
}

TEST_F(TextFitTest, AMenuPastItsWindowsEdgeIsFoundAndOneInsideIsNot) {
    auto* button = place(window_.get(), new QToolButton, {360, 0, 40, 30});
    // The menu is a local with a parent: it is destroyed at the end of the test body, before the
    // window, so the button no longer has it to delete.
    QMenu menu(button);
    menu.setObjectName("burger_menu_entries");
    menu.addAction("Einstellungen");
    menu.addAction("Rohdaten als .csv exportieren…");
    const QPoint inside = window_->mapToGlobal(QPoint(0, 30));
    // popup() returns at once, unlike exec(), so the events are run by hand to get the menu on
    // screen.
    menu.popup(inside);
    QCoreApplication::processEvents();
    EXPECT_TRUE(menuPastItsWindow(menu).empty());
    menu.close();

    // popup() takes screen coordinates, hence the mapping from the window's own.
    menu.popup(window_->mapToGlobal(QPoint(330, 30)));
    QCoreApplication::processEvents();
    const std::vector<UnfitText> past = menuPastItsWindow(menu);
    ASSERT_EQ(past.size(), 1u);
    // The menu gives one entry for all its actions, with the longer action as its text and the
    // whole menu's size as the need.
    EXPECT_EQ(past[0].widget, "QMenu 'burger_menu_entries'");
    EXPECT_EQ(past[0].text, "Rohdaten als .csv exportieren…");
    EXPECT_EQ(past[0].needed, menu.size());
    EXPECT_EQ(past[0].available.width(), 70);
    menu.close();
}

}  // namespace
}  // namespace vg::crawl
