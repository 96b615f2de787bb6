#include "text_fit.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEngine>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QTreeView>
#include <typeinfo>

#include "support/text_recorder.h"
#include "widgets/elided_label.h"
#include "widgets/ov_button.h"

namespace vg::crawl {

namespace {

// Text widths come in fractions of a pixel that the widgets round either way.
constexpr int kSlack = 1;
// More items than any view shows at once: a view's shown items are looked for among these.
constexpr int kItemsLooked = 400;
// The space Qt's button label puts between the icon and the text.
constexpr int kIconSpacing = 4;

// Qt keeps the style options and size hints that say how a widget lays out its text
// protected; a pointer to the member reaches them as the widget itself would.
struct PushButtonAccess : QPushButton {
    using QPushButton::initStyleOption;
};
struct ComboBoxAccess : QComboBox {
    using QComboBox::initStyleOption;
};
struct TabBarAccess : QTabBar {
    using QTabBar::tabSizeHint;
};
struct ItemViewAccess : QAbstractItemView {
    using QAbstractItemView::initViewItemOption;
};

QString nameOf(const QWidget* widget) {
    const QString type = QString::fromLatin1(widget->metaObject()->className());
    return widget->objectName().isEmpty() ? type : type + " '" + widget->objectName() + "'";
}

// A widget without a name is found through its nearest named parent.
QString describedWidget(const QWidget* widget) {
    if (!widget->objectName().isEmpty())
        return nameOf(widget);
    for (const QWidget* parent = widget->parentWidget(); parent != nullptr;
         parent = parent->parentWidget()) {
        if (!parent->objectName().isEmpty())
            return nameOf(widget) + " in " + nameOf(parent);
    }
    return nameOf(widget);
}

QString oneLine(const QString& text, bool rich) {
    QString plain = rich ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
    plain.replace(QLatin1Char('\n'), QLatin1Char(' '));
    plain.replace(QChar::LineSeparator, QLatin1Char(' '));
    plain.remove(QLatin1Char('&'));  // mnemonics
    return plain.simplified();
}

bool exceeds(QSize needed, QSize available) {
    return needed.width() > available.width() + kSlack ||
           needed.height() > available.height() + kSlack;
}

// Where the texts found so far go; one finding per widget and part.
class Findings {
  public:
    void add(const QWidget* widget, const QString& part, const QString& text, QSize needed,
             QSize available, const QString& why) {
        const QString key = QString::number(quintptr(widget)) + part;
        if (seen_.contains(key))
            return;
        seen_.insert(key);
        found_.push_back({describedWidget(widget), part, text, needed, available, why});
    }

    // The text's rectangle (in the widget) cut by a parent's edge, up to the window or a
    // scrolled area's viewport (scrolling brings the rest into view).
    void addWhenParentCuts(const QWidget* widget, const QString& part, const QString& text,
                           QRect textRect) {
        QRect rect = textRect;
        if (const QRect own = rect & widget->rect(); exceeds(rect.size(), own.size())) {
            add(widget, part, text, rect.size(), own.size(), QStringLiteral("its own edge"));
            return;
        }
        const QWidget* child = widget;
        for (const QWidget* parent = widget->parentWidget();
             parent != nullptr && !child->isWindow();
             child = parent, parent = parent->parentWidget()) {
            rect.translate(child->pos());
            const auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
            if (area != nullptr && area->viewport() == parent)
                return;
            const QRect inside = rect & parent->rect();
            if (exceeds(rect.size(), inside.size())) {
                add(widget, part, text, rect.size(), inside.size(),
                    "the edge of " + nameOf(parent));
                return;
            }
        }
    }

    std::vector<UnfitText> take() { return std::move(found_); }

  private:
    QSet<QString> seen_;
    std::vector<UnfitText> found_;
};

// The room a label gives its text, as QLabel lays it out.
QRect labelRoom(const QLabel& label) {
    QRect room = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(),
                                               -label.margin());
    int indent = label.indent();
    if (indent < 0 && label.frameWidth() > 0)
        indent = label.fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
    if (indent > 0) {
        const Qt::Alignment align =
            QStyle::visualAlignment(label.layoutDirection(), label.alignment());
        if (align & Qt::AlignLeft)
            room.setLeft(room.left() + indent);
        if (align & Qt::AlignRight)
            room.setRight(room.right() - indent);
        if (align & Qt::AlignTop)
            room.setTop(room.top() + indent);
        if (align & Qt::AlignBottom)
            room.setBottom(room.bottom() - indent);
    }
    return room;
}

void checkLabel(const QLabel& label, Findings& findings) {
    if (label.text().isEmpty() || !label.pixmap().isNull() || label.movie() != nullptr)
        return;
    const bool rich = label.textFormat() == Qt::RichText ||
                      (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
    if (const auto* elided = qobject_cast<const ElidedLabel*>(&label)) {
        // It cuts its text with "…" on purpose; the whole text is then in its tooltip.
        if (elided->text() != elided->fullText() && elided->toolTip().isEmpty())
            findings.add(&label, {}, oneLine(elided->fullText(), false), elided->sizeHint(),
                         label.size(), "cut with … and no tooltip");
        return;
    }
    const QString text = oneLine(label.text(), rich);
    // The label's own measure, frame, margins and indent included; a wrapped label needs its
    // longest word's width and the height its lines take at its width.
    const QSize needed = label.wordWrap() ? QSize(label.minimumSizeHint().width(),
                                                  label.heightForWidth(label.width()))
                                          : label.sizeHint();
    if (exceeds(needed, label.size())) {
        findings.add(&label, {}, text, needed, label.size(), QStringLiteral("its own size"));
        return;
    }
    const QRect room = labelRoom(label);
    const QSize textSize = needed - (label.size() - room.size());
    findings.addWhenParentCuts(
        &label, {}, text,
        QStyle::alignedRect(label.layoutDirection(), label.alignment(), textSize, room));
}

// The room the style gives a push button's label, and what its icon, text and menu arrow need.
void checkPushButton(const QPushButton& button, Findings& findings) {
    QStyleOptionButton option;
    (button.*(&PushButtonAccess::initStyleOption))(&option);
    const QRect room =
        button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    const QFontMetrics metrics = button.fontMetrics();
    const QSize textSize = metrics.size(Qt::TextShowMnemonic, button.text());
    QSize needed = textSize;
    if (!button.icon().isNull()) {
        needed.rwidth() += option.iconSize.width() + kIconSpacing;
        needed.setHeight(std::max(needed.height(), option.iconSize.height()));
    }
    if (button.menu() != nullptr)
        needed.rwidth() +=
            button.style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, &button);
    const QString text = oneLine(button.text(), false);
    if (exceeds(needed, room.size())) {
        findings.add(&button, {}, text, needed, room.size(), QStringLiteral("its own size"));
        return;
    }
    findings.addWhenParentCuts(
        &button, {}, text,
        QStyle::alignedRect(button.layoutDirection(), Qt::AlignCenter, needed, room));
}

bool showsText(const QToolButton& button) {
    Qt::ToolButtonStyle style = button.toolButtonStyle();
    if (style == Qt::ToolButtonFollowStyle)
        style = static_cast<Qt::ToolButtonStyle>(
            button.style()->styleHint(QStyle::SH_ToolButtonStyle, nullptr, &button));
    return style != Qt::ToolButtonIconOnly || button.icon().isNull();
}

// Buttons the style or the button itself lays out: what the button asks for against what it
// has. A button that draws its text scaled down to its box always fits.
void checkButton(const QAbstractButton& button, Findings& findings) {
    if (button.text().isEmpty() || qobject_cast<const OvButton*>(&button) != nullptr)
        return;
    if (const auto* push = qobject_cast<const QPushButton*>(&button)) {
        checkPushButton(*push, findings);
        return;
    }
    if (const auto* tool = qobject_cast<const QToolButton*>(&button); tool && !showsText(*tool))
        return;
    const QSize needed = button.sizeHint();
    if (!needed.isValid())
        return;
    const QString text = oneLine(button.text(), false);
    if (exceeds(needed, button.size()))
        findings.add(&button, {}, text, needed, button.size(), QStringLiteral("its own size"));
    else
        findings.addWhenParentCuts(
            &button, {}, text,
            QStyle::alignedRect(button.layoutDirection(), Qt::AlignCenter, needed, button.rect()));
}

// The closed drop-down's entry (or its hint), in the field the style gives it.
void checkComboBox(const QComboBox& combo, Findings& findings) {
    if (combo.isEditable())
        return;  // its line edit scrolls
    const QString text = combo.currentIndex() >= 0 ? combo.currentText() : combo.placeholderText();
    if (text.isEmpty())
        return;
    QStyleOptionComboBox option;
    (combo.*(&ComboBoxAccess::initStyleOption))(&option);
    const QRect field = combo.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                      QStyle::SC_ComboBoxEditField, &combo);
    // The label is drawn a pixel in from each side of the field.
    QSize needed(combo.fontMetrics().horizontalAdvance(text) + 2, combo.fontMetrics().height());
    if (!option.currentIcon.isNull())
        needed.rwidth() += option.iconSize.width() + kIconSpacing;
    if (exceeds(needed, field.size()))
        findings.add(&combo, {}, oneLine(text, false), needed, field.size(),
                     QStringLiteral("its own size"));
}

// A spin box's value in its line edit, which scrolls rather than showing it whole.
void checkSpinBox(const QAbstractSpinBox& spin, Findings& findings) {
    const auto* edit = spin.findChild<QLineEdit*>();
    if (edit == nullptr || spin.text().isEmpty())
        return;
    // A line edit keeps two pixels clear on each side of its text.
    const QSize room(edit->contentsRect().width() - 4, edit->contentsRect().height());
    const QSize needed(edit->fontMetrics().horizontalAdvance(spin.text()),
                       edit->fontMetrics().height());
    if (exceeds(needed, room))
        findings.add(&spin, {}, spin.text(), needed, room, QStringLiteral("its own size"));
}

void checkTabBar(const QTabBar& bar, Findings& findings) {
    for (int i = 0; i < bar.count(); ++i) {
        if (!bar.isTabVisible(i) || bar.tabText(i).isEmpty())
            continue;
        // A bar that shortens its tabs' texts with "…" shows the whole text as the tooltip.
        if (bar.elideMode() != Qt::ElideNone && !bar.tabToolTip(i).isEmpty())
            continue;
        const QSize needed = (bar.*(&TabBarAccess::tabSizeHint))(i);
        const QRect room = bar.tabRect(i);
        const QString part = QStringLiteral("tab %1").arg(i);
        const QString text = oneLine(bar.tabText(i), false);
        if (exceeds(needed, room.size()))
            findings.add(&bar, part, text, needed, room.size(), QStringLiteral("its tab's size"));
        else
            findings.addWhenParentCuts(&bar, part, text, room);
    }
}

// The items of the view that are in its viewport now: each needs what its delegate asks.
class ItemViewCheck {
  public:
    ItemViewCheck(const QAbstractItemView& view, Findings& findings)
        : view_(view), findings_(findings), tree_(qobject_cast<const QTreeView*>(&view)) {
        (view.*(&ItemViewAccess::initViewItemOption))(&option_);
    }

    void run() {
        if (view_.model() != nullptr)
            checkRows(QModelIndex());
    }

  private:
    void checkRows(const QModelIndex& parent) {
        const QAbstractItemModel& model = *view_.model();
        for (int row = 0; row < model.rowCount(parent) && looked_ < kItemsLooked; ++row) {
            for (int column = 0; column < model.columnCount(parent); ++column)
                checkItem(model.index(row, column, parent));
            const QModelIndex first = model.index(row, 0, parent);
            if (tree_ != nullptr && tree_->isExpanded(first))
                checkRows(first);
        }
    }

    void checkItem(const QModelIndex& index) {
        ++looked_;
        QRect room = view_.visualRect(index);
        const QRect viewport = view_.viewport()->rect();
        if (room.isEmpty() || !room.intersects(viewport))
            return;
        // A view that cannot scroll sideways shows what its viewport's width holds.
        if (view_.horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
            room.setRight(std::min(room.right(), viewport.right()));
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.isEmpty())
            return;
        // Items cut with "…" by the view pass when their tooltip holds the whole text.
        if (view_.textElideMode() != Qt::ElideNone &&
            !index.data(Qt::ToolTipRole).toString().isEmpty())
            return;
        QStyleOptionViewItem option = option_;
        option.rect = room;
        QAbstractItemDelegate* delegate = view_.itemDelegateForIndex(index);
        if (delegate == nullptr)
            return;
        const QSize needed = delegate->sizeHint(option, index);
        if (exceeds(needed, room.size()))
            findings_.add(&view_, QStringLiteral("item %1,%2").arg(index.row()).arg(index.column()),
                          oneLine(text, false), needed, room.size(),
                          QStringLiteral("its item's size"));
    }

    const QAbstractItemView& view_;
    Findings& findings_;
    const QTreeView* tree_;
    QStyleOptionViewItem option_;
    int looked_ = 0;
};

// The application's own widgets that draw their texts themselves (cards, chips, gauges):
// each text drawn past the widget's edge or past the clip the widget drew it in. The widgets
// Qt lays out are measured by their kind instead.
void checkPaintedTexts(const QWidget& widget, Findings& findings) {
    // Qt's classes live in the global namespace, the application's in its own: their mangled
    // names start with the length of the name or with N (a nested name).
    if (typeid(widget).name()[0] != 'N' || widget.size().isEmpty())
        return;
    test::TextRecorder recorder(widget.size());
    const_cast<QWidget&>(widget).render(&recorder, QPoint(), QRegion(), QWidget::RenderFlags());
    for (const test::TextRecorder::Drawn& drawn : recorder.drawn) {
        const QRectF shown = drawn.rect & drawn.room;
        const QSize needed = drawn.rect.size().toSize();
        const QSize available = shown.isEmpty() ? QSize(0, 0) : shown.size().toSize();
        if (!drawn.text.trimmed().isEmpty() && exceeds(needed, available))
            findings.add(&widget, {}, oneLine(drawn.text, false), needed, available,
                         QStringLiteral("drawn past its box"));
    }
}

void checkWidget(const QWidget& widget, Findings& findings) {
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        checkLabel(*label, findings);
    else if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        checkButton(*button, findings);
    else if (const auto* combo = qobject_cast<const QComboBox*>(&widget))
        checkComboBox(*combo, findings);
    else if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(&widget))
        checkSpinBox(*spin, findings);
    else if (const auto* bar = qobject_cast<const QTabBar*>(&widget))
        checkTabBar(*bar, findings);
    else if (const auto* view = qobject_cast<const QAbstractItemView*>(&widget)) {
        if (qobject_cast<const QHeaderView*>(view) == nullptr)
            ItemViewCheck(*view, findings).run();
    } else if (qobject_cast<const QLineEdit*>(&widget) == nullptr &&
               qobject_cast<const QAbstractScrollArea*>(&widget) == nullptr)
        checkPaintedTexts(widget, findings);
}

void walk(const QWidget& widget, Findings& findings) {
    if (!widget.isVisible())
        return;
    checkWidget(widget, findings);
    for (const QObject* child : widget.children()) {
        if (child->isWidgetType() && !static_cast<const QWidget*>(child)->isWindow())
            walk(*static_cast<const QWidget*>(child), findings);
    }
}

}  // namespace

QString UnfitText::describe() const {
    return QStringLiteral("%1 \"%2\": needs %3x%4, has %5x%6 (%7)")
        .arg(name(), text)
        .arg(needed.width())
        .arg(needed.height())
        .arg(available.width())
        .arg(available.height())
        .arg(why);
}

QString UnfitText::name() const {
    return part.isEmpty() ? widget : widget + " / " + part;
}

std::vector<UnfitText> findUnfitTexts(QWidget* root) {
    Findings findings;
    if (root != nullptr)
        walk(*root, findings);
    return findings.take();
}

std::vector<UnfitText> menuPastItsWindow(const QMenu& menu) {
    const QWidget* owner = menu.parentWidget();
    if (owner == nullptr || !menu.isVisible())
        return {};
    const QWidget* window = owner->window();
    const QRect inside(window->mapToGlobal(QPoint(0, 0)), window->size());
    const QRect shown = menu.geometry();
    const QRect kept = shown & inside;
    if (!exceeds(shown.size(), kept.size()))
        return {};
    // The widest entry is what made the menu this wide.
    QString widest;
    for (const QAction* action : menu.actions()) {
        if (!action->isSeparator() && action->isVisible() &&
            menu.fontMetrics().horizontalAdvance(action->text()) >
                menu.fontMetrics().horizontalAdvance(widest))
            widest = action->text();
    }
    return {{describedWidget(&menu),
             {},
             oneLine(widest, false),
             shown.size(),
             kept.size(),
             "the edge of the window " + nameOf(window)}};
}

}  // namespace vg::crawl
