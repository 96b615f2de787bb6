/*
 * Shows the user's organisations in a drop-down whose list entries and closed field are both
 * painted by hand, with the name on the left and a role badge on the right. `follow` rebuilds the
 * entries from the provider on each change, storing the id and the role as item data. The painting
 * code reads the role back, and `choose` reads the id to request the switch. The selection is
 * therefore settled by the provider's active organisation, not by the click.
 */
#include "shell/organisation_selector.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QStylePainter>
#include <QVBoxLayout>

#include "account/organisation_provider.h"
#include "l10n/localization_scope.h"
#include "platform/run_detached.h"
#include "shell/shell_texts.h"
#include "widgets/material_icons.h"
#include "widgets/typeface.h"

namespace vg {

namespace {

// One above `Qt::UserRole`, which already holds the organisation id given to `addItem`.
constexpr int kOrganisationRoleDataRole = Qt::UserRole + 1;

// The list's entries: the name on the left, the role badge on the right.
class OrganisationEntryDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Paints in three layers: the styled background, the badge, then the name. The badge goes
    // before the name because its measured width decides how much room is left. In an entry 200
    // wide with a badge of 52, the name gets 200 - 20 - 52 - 8 = 120 pixels.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The style draws the entry's background (selection, hover) without its text:
        // QStyledItemDelegate::paint would fill the text in again from the index.
        QStyleOptionViewItem plain = option;
        // Fills the option from the index, text included, so the text has to be cleared after this
        // call and not before.
        initStyleOption(&plain, index);
        plain.text.clear();
        // The option may come without a widget; the application's style then stands in.
        const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, option.widget);
        const QRect inner = option.rect.adjusted(10, 0, -10, 0);
        const int badge = RoleBadge::paint(
            *painter, inner,
            static_cast<UserOrgRole>(index.data(kOrganisationRoleDataRole).toInt()));
        painter->setPen(Qt::white);
        painter->setFont(Typeface::font(14));
        painter->drawText(inner.adjusted(0, 0, -badge - 8, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          index.data(Qt::DisplayRole).toString());
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // `expandedTo` takes the larger value of each dimension, so the 0 leaves the width as it
        // is: a hint of 120 x 22 becomes 120 x 36.
        return QStyledItemDelegate::sizeHint(option, index).expandedTo(QSize(0, 36));
    }
};

// The closed drop-down draws the chosen entry the same way, or no text at all.
class OrganisationComboBox : public QComboBox {
  public:
    using QComboBox::QComboBox;

  protected:
    // Replaces the base class's painting completely. Just the frame is left to the style; its
    // label element, which would draw the name across the badge, is never requested.
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        option.currentText.clear();
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        // The arrow as the other drop-downs of the forms draw it, on the field's own background.
        const QRect arrow =
            style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
        const QPixmap icon =
            MaterialIcons::pixmap(QStringLiteral("arrow_drop_down"), 24, Qt::white);
        // Centres the 24-pixel icon in the arrow area: with the centre at (100, 18) its top-left
        // corner lands at (88, 6).
        painter.drawPixmap(
            QRect(QPoint(), QSize(24, 24)).translated(arrow.center() - QPoint(12, 12)), icon);
        // Without a selection there is no item data to read, so frame and arrow are all that is
        // drawn.
        if (currentIndex() < 0)
            return;
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                    QStyle::SC_ComboBoxEditField, this);
        const int badge = RoleBadge::paint(
            painter, field.adjusted(4, 0, -4, 0),
            static_cast<UserOrgRole>(itemData(currentIndex(), kOrganisationRoleDataRole).toInt()));
        painter.setPen(Qt::white);
        painter.setFont(font());
        // The 12 is the 4-pixel inset given to the badge plus a gap of 8, the same gap as in the
        // list entries.
        painter.drawText(field.adjusted(4, 0, -badge - 12, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         itemText(currentIndex()));
    }
};

}  // namespace

// Coach shares the final return with values outside the enumeration, so the function returns a
// colour for whatever number the item data held. With no `default`, compilers can warn when a new
// role is not handled.
QColor RoleBadge::colour(UserOrgRole role) {
    switch (role) {
        case UserOrgRole::owner:
            return QColor::fromRgba(0xFF0EA5E9);
        case UserOrgRole::athlete:
            return QColor::fromRgba(0xFFF4743B);
        case UserOrgRole::coach:
            break;
    }
    return QColor::fromRgba(0xFF10B981);
}

// Falls back to coach exactly as `colour` does, so word and colour stay matched. The words are
// fixed and do not follow the language.
QString RoleBadge::word(UserOrgRole role) {
    switch (role) {
        case UserOrgRole::owner:
            return QStringLiteral("OWNER");
        case UserOrgRole::athlete:
            return QStringLiteral("ATHLETE");
        case UserOrgRole::coach:
            break;
    }
    return QStringLiteral("COACH");
}

// The badge is as wide as its word plus 6 pixels on each side, and 18 high around the vertical
// centre. A word of 40 pixels gives a width of 52, which is returned so that callers can keep
// their text clear of it. Saving and restoring the painter keeps the pen, brush and font changes
// from reaching the caller.
int RoleBadge::paint(QPainter& painter, const QRect& rect, UserOrgRole role) {
    const QFont font = Typeface::font(10, QFont::DemiBold);
    const QString text = word(role);
    const int width = QFontMetrics(font).horizontalAdvance(text) + 12;
    const QRect badge(rect.right() - width, rect.center().y() - 9, width, 18);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour(role));
    painter.drawRoundedRect(badge, 4, 4);
    painter.setPen(Qt::white);
    painter.setFont(font);
    painter.drawText(badge, Qt::AlignCenter, text);
    painter.restore();
    return width;
}

OrganisationSelector::OrganisationSelector(OrganisationProvider& organisation, QWidget* parent)
    : QWidget(parent),
      organisation_(organisation),
      label_(new QLabel),
      list_(new OrganisationComboBox) {
    setObjectName(QStringLiteral("organisation_selector"));
    label_->setObjectName(QStringLiteral("organisation_label"));
    label_->setFont(Typeface::font(12));
    label_->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
    list_->setObjectName(QStringLiteral("organisation_list"));
    list_->setFont(Typeface::font(14));
    list_->setView(new QListView);
    // The delegate is installed on the current popup view, so it has to follow `setView`. The
    // drop-down owns it.
    list_->setItemDelegate(new OrganisationEntryDelegate(list_));
    list_->setMinimumHeight(36);
    list_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The style's own arrow is switched off because `OrganisationComboBox` paints one; the
    // 28-pixel strip leaves room for its 24-pixel icon.
    list_->setStyleSheet(QStringLiteral(
        "QComboBox { color: white; background: #252F39; border: 1px solid rgba(255,255,255,0.2);"
        " border-radius: 6px; padding: 4px 8px; }"
        "QComboBox::drop-down { border: none; width: 28px; }"
        "QComboBox::down-arrow { image: none; }"
        "QComboBox QAbstractItemView { background: #354150; color: white; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(label_);
    column->addWidget(list_);
    // `activated` is emitted for a user's choice and not for index changes made in code, so
    // rebuilding the list does not request a switch. It also fires when the current entry is
    // picked again.
    connect(list_, &QComboBox::activated, this, &OrganisationSelector::choose);
    connect(&organisation_, &OrganisationProvider::changed, this, &OrganisationSelector::follow);
    connect(&LocalizationScope::current(), &LocalizationScope::localeChanged, this,
            &OrganisationSelector::follow);
    follow();
}

// Returns the first match if an id occurs twice, and -1 for an empty list too.
int OrganisationSelector::selectedIndex(const std::vector<UserOrgMembership>& memberships,
                                        const QString& activeOrganisationId) {
    for (std::size_t i = 0; i < memberships.size(); ++i) {
        if (QString::fromStdString(memberships[i].orgId) == activeOrganisationId)
            return static_cast<int>(i);
    }
    return -1;
}

// Rebuilds all entries instead of comparing them with the old ones, which also covers renamed
// organisations, changed roles and a new order.
void OrganisationSelector::follow() {
    label_->setText(shellText(shellTexts()->organisationLabel()));
    following_ = true;
    list_->clear();
    const auto& memberships = organisation_.memberships();
    for (std::size_t i = 0; i < memberships.size(); ++i) {
        const UserOrgMembership& membership = memberships[i];
        list_->addItem(QString::fromStdString(membership.name),
                       QString::fromStdString(membership.orgId));
        list_->setItemData(static_cast<int>(i), static_cast<int>(membership.role),
                           kOrganisationRoleDataRole);
    }
    // Has to come after the loop: adding the first entry to an empty box selects it, and passing
    // -1 here is what undoes that when the active organisation is not listed.
    list_->setCurrentIndex(selectedIndex(memberships, organisation_.activeOrganisationId()));
    following_ = false;
}

void OrganisationSelector::choose(int index) {
    if (following_ || index < 0)
        return;
    // The id is taken from the entry itself and not looked up by row in the provider, whose list
    // may differ from the one on show.
    const QString orgId = list_->itemData(index).toString();
    runDetached(organisation_.switchOrganisation(orgId), "OrganisationSelector",
                "organisation switch");
}

}  // namespace vg

#include "moc_organisation_selector.cpp"
