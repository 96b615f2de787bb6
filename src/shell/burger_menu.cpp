/*
 * Fills a tool button's popup menu from the current session, organisation and language. Any change
 * of these three runs rebuild(), which throws all entries away and creates them anew, so pointers
 * to entries are good only until the next rebuild. Changes of the force data container take the
 * lighter path through followContainer(), which only switches the export entry. The entries'
 * actions lead back to the public methods here or to the callbacks in the shell services, which
 * are held by reference and must outlive the menu.
 */
#include "shell/burger_menu.h"

#include <QEvent>
#include <QFrame>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <algorithm>

#include "account/auth_provider_interface.h"
#include "account/organisation_provider.h"
#include "device/force_data_container.h"
#include "l10n/localization_scope.h"
#include "platform/run_detached.h"
#include "shell/language_picker_button.h"
#include "shell/shell_texts.h"
#include "shell/user_settings_dialog.h"
#include "widgets/app_theme.h"
#include "widgets/material_icons.h"
#include "widgets/typeface.h"
#include "widgets/view_dialog_host.h"

namespace vg {

BurgerMenu::BurgerMenu(ShellServices& services, QWidget* parent)
    : QToolButton(parent), s_(services), menu_(new QMenu(this)) {
    setObjectName(QStringLiteral("burger_menu"));
    menu_->setObjectName(QStringLiteral("burger_menu_entries"));
    setIcon(MaterialIcons::icon(QStringLiteral("menu"), 25, Qt::white));
    setIconSize(QSize(25, 25));
    setPopupMode(QToolButton::InstantPopup);
    setMenu(menu_);
    // Qt opens a button's menu from the button's left edge; this one sits at the bar's right
    // end, so the menu is moved as it shows, and again whenever it changes its size while
    // open (a language chosen in it retexts every entry), so that it never grows past the
    // window's right edge.
    menu_->installEventFilter(this);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(
        QStringLiteral("QToolButton#burger_menu { background: transparent; border: none;"
                       " padding: 4px; }"
                       "QToolButton#burger_menu::menu-indicator { image: none; }"));
    menu_->setFont(Typeface::font(14));
    menu_->setStyleSheet(QStringLiteral("QMenu { background: %1; color: white; padding: 6px; }"
                                        "QMenu::item { padding: 8px 20px 8px 12px; }"
                                        "QMenu::item:selected { background: rgba(86,206,240,0.2); }"
                                        "QMenu::item:disabled { color: #757575; }")
                             .arg(QColor::fromRgba(AppTheme::bar).name()));
    connect(&s_.auth, &AuthProviderInterface::changed, this, &BurgerMenu::rebuild);
    connect(&s_.organisation, &OrganisationProvider::changed, this, &BurgerMenu::rebuild);
    connect(&LocalizationScope::current(), &LocalizationScope::localeChanged, this,
            &BurgerMenu::rebuild);
    connect(&s_.container, &ForceDataContainer::changed, this, &BurgerMenu::followContainer);
    connect(&s_.container, &ForceDataContainer::containerWasResetStream, this,
            &BurgerMenu::followContainer);
    // The signals only tell of later changes, so the first set of entries is built by hand.
    rebuild();
}

// With a window from x 0 to 1000 and a button ending at 990, a menu 200 wide opens at x 790. Only
// the horizontal position is limited to the window; the top is always just below the button.
QPoint BurgerMenu::popupPosition(QSize menuSize) const {
    const QRect button(mapToGlobal(QPoint(0, 0)), size());
    const QWidget* frame = window();
    const QRect inside(frame->mapToGlobal(QPoint(0, 0)), frame->size());
    // A menu wider than the window would put this limit left of the window, and std::clamp needs
    // an upper bound that is not below the lower one. Such a menu starts at the window's left edge
    // instead. The + 1 is there because QRect::right() is the last pixel inside, not the edge
    // after it.
    const int rightmost = std::max(inside.left(), inside.right() + 1 - menuSize.width());
    const int x = std::clamp(button.right() + 1 - menuSize.width(), inside.left(), rightmost);
    return {x, button.bottom() + 1};
}

bool BurgerMenu::eventFilter(QObject* watched, QEvent* event) {
    // A resize of the hidden menu needs no move, because the Show event places it with its final
    // size.
    const bool placed =
        event->type() == QEvent::Show || (event->type() == QEvent::Resize && menu_->isVisible());
    if (watched == menu_ && placed)
        menu_->move(popupPosition(menu_->size()));
    // The event is passed on, not consumed, so the menu still handles its own showing and
    // resizing.
    return QToolButton::eventFilter(watched, event);
}

// An empty action gives a visible but disabled entry, which is how a service callback that was not
// supplied appears. The action must be tested before it is moved into the connection.
QAction* BurgerMenu::addEntry(const QString& name, const QString& text,
                              std::function<void()> action, const QString& icon, QRgb iconColor) {
    QAction* entry = menu_->addAction(text);
    entry->setObjectName(name);
    if (!icon.isEmpty())
        entry->setIcon(MaterialIcons::icon(icon, 18, QColor::fromRgba(iconColor)));
    entry->setEnabled(static_cast<bool>(action));
    if (action)
        connect(entry, &QAction::triggered, this, [action = std::move(action)] { action(); });
    return entry;
}

QAction* BurgerMenu::addColouredEntry(const QString& name, const QString& text,
                                      std::function<void()> action, const QString& icon,
                                      QRgb colour) {
    // A menu colours its entries' texts only all alike; an entry in a colour of its own is a
    // small button of its own, which triggers its action as a plain entry would.
    auto* entry = new QWidgetAction(menu_);
    entry->setObjectName(name);
    entry->setText(text);
    auto* button = new QPushButton(text);
    button->setObjectName(name + QStringLiteral("_button"));
    button->setIcon(MaterialIcons::icon(icon, 18, QColor::fromRgba(colour)));
    button->setFont(Typeface::font(14));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent;"
                                         " border: none; text-align: left; padding: 8px 20px 8px"
                                         " 12px; }"
                                         "QPushButton:hover { background: rgba(86,206,240,0.2); }"
                                         "QPushButton:disabled { color: #757575; }")
                              .arg(QColor::fromRgba(colour).name()));
    // The widget action takes ownership of the button, so clearing the menu deletes both together.
    entry->setDefaultWidget(button);
    entry->setEnabled(static_cast<bool>(action));
    // The colour otherwise lives only in the button's style sheet; the property lets code that
    // gets the action through entry() read it.
    entry->setProperty("textColor", QColor::fromRgba(colour));
    if (action)
        connect(entry, &QAction::triggered, this, [action = std::move(action)] { action(); });
    // A click on a widget inside a menu does not close the menu as a plain entry does, so it is
    // closed here. The entry is the receiver of the queued call, so if a rebuild deletes it first,
    // the call is dropped with it.
    connect(button, &QPushButton::clicked, this, [this, entry] {
        menu_->close();
        // From the event loop: the action may rebuild the menu, which deletes this button.
        QMetaObject::invokeMethod(entry, &QAction::trigger, Qt::QueuedConnection);
    });
    menu_->addAction(entry);
    return entry;
}

void BurgerMenu::rebuild() {
    // This deletes the entries the menu owns, and exportCsv_ points at a deleted action until it
    // is assigned again below. Nothing between the two may call followContainer().
    menu_->clear();
    const auto texts = shellTexts();
    if (s_.organisation.isAdmin()) {
        // The maker's service entries keep their English names in every language, as the
        // service screens behind them do.
        const AdminActions& admin = s_.adminActions;
        addEntry(QStringLiteral("menu_manufacturing"),
                 QStringLiteral("Device Manufacturing Workflow"), admin.manufacturingWorkflow,
                 QStringLiteral("precision_manufacturing"), accentColor);
        addEntry(QStringLiteral("menu_accessory_labels"), QStringLiteral("Print Accessory Labels"),
                 admin.accessoryLabels, QStringLiteral("local_shipping"), orangeColor);
        addEntry(QStringLiteral("menu_firmware_page"), QStringLiteral("Firmware Update page"),
                 admin.firmwareUpdatePage);
        addEntry(QStringLiteral("menu_firmware_dialog"), QStringLiteral("Firmware Update dialog"),
                 admin.firmwareUpdateDialog);
        addColouredEntry(QStringLiteral("menu_test_label"),
                         QStringLiteral("Test Logistics Label (PDF)"), admin.testLogisticsLabel,
                         QStringLiteral("label"), orangeColor);
    }
    addEntry(QStringLiteral("menu_settings"), shellText(texts->settings()),
             [this] { openSettings(); });
    exportCsv_ = addEntry(QStringLiteral("menu_export_csv"), shellText(texts->exportRawCsv()),
                          [this] { openRawCsvExport(); });
    // A new entry starts enabled because it has an action, so the container's state has to be
    // applied again after each rebuild.
    followContainer();
    auto* language = new QWidgetAction(menu_);
    language->setObjectName(QStringLiteral("menu_language"));
    auto* picker = new LanguagePickerButton(s_.locale, s_.assets);
    language->setDefaultWidget(picker);
    menu_->addAction(language);
    // The text, icon, colour and action of the last entry all come from this one reading. The
    // captured value stays right because a change of the session rebuilds the menu.
    const bool signedIn = s_.auth.currentUser() != nullptr;
    addColouredEntry(
        QStringLiteral("menu_sign_in_out"),
        shellText(signedIn ? texts->signOut() : texts->signIn()),
        [this, signedIn] { signedIn ? signOut() : openSettings(); },
        signedIn ? QStringLiteral("logout") : QStringLiteral("login"),
        signedIn ? signOutColor : 0xFFFFFFFF);
}

void BurgerMenu::followContainer() {
    // The export is enabled from the first logged sample and disabled again once a reset leaves
    // the container without samples.
    if (exportCsv_ != nullptr)
        exportCsv_->setEnabled(!s_.container.loggedSamples().empty());
}

QStringList BurgerMenu::visibleEntryNames() const {
    QStringList names;
    for (QAction* action : menu_->actions()) {
        if (action->isVisible() && !action->isSeparator())
            names << action->objectName();
    }
    return names;
}

QAction* BurgerMenu::entry(const QString& objectName) const {
    for (QAction* action : menu_->actions()) {
        if (action->objectName() == objectName)
            return action;
    }
    return nullptr;
}

// The organisation's listeners are removed before the sign-out starts, so they are already gone
// while the session is ending. The sign-out runs detached, and this method returns without waiting
// for it.
void BurgerMenu::signOut() {
    s_.organisation.clearAllListeners();
    runDetached(s_.auth.signOutAll(), "BurgerMenu", "sign-out");
    showSuccessSnackbar(s_.dialogs, shellText(shellTexts()->signedOut()));
}

void BurgerMenu::openSettings() {
    showUserSettingsDialog(s_);
}

void BurgerMenu::openRawCsvExport() {
    DialogRequest request;
    request.name = QString::fromLatin1(csvDialogName);
    // The callback is copied out of the services so that the build function holds all it needs and
    // uses neither this menu nor its members when the dialog host runs it.
    std::function<QWidget*()> tab = s_.csvSavingTab;
    request.build = [tab] {
        auto* frame = new QFrame;
        frame->setObjectName(QStringLiteral("export_raw_csv_dialog"));
        frame->setStyleSheet(QStringLiteral("QFrame#export_raw_csv_dialog { background: %1; }")
                                 .arg(QColor::fromRgba(AppTheme::surface).name()));
        auto* panel = new QFrame;
        panel->setObjectName(QStringLiteral("export_raw_csv_panel"));
        panel->setFixedWidth(csvPanelWidth);
        panel->setStyleSheet(QStringLiteral("QFrame#export_raw_csv_panel { background: %1; }")
                                 .arg(QColor::fromRgba(AppTheme::bar).name()));
        auto* inner = new QVBoxLayout(panel);
        inner->setContentsMargins(24, 24, 24, 24);
        // Without a callback the dialog still opens, with an empty panel.
        if (tab)
            inner->addWidget(tab());
        auto* outer = new QVBoxLayout(frame);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(panel);
        return frame;
    };
    runDetached(
        [](ViewDialogHost& dialogs, DialogRequest request) -> QCoro::Task<> {
            co_await dialogs.openWidgetDialog(std::move(request));
        }(s_.dialogs, std::move(request)),
        "BurgerMenu", "raw-data export dialog");
}

}  // namespace vg

#include "moc_burger_menu.cpp"
