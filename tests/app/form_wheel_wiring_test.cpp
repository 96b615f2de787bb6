// The mouse wheel over a drop-down of a scrolling form in the assembled application, against
// vg-cloud: the value stays, so that no choice changes under a user who only scrolls past it.
#include <QAction>
#include <QComboBox>
#include <QTest>
#include <QWheelEvent>

#include "account/organisation_provider.h"
#include "app/app_root.h"
#include "app/main_window.h"
#include "app_cloud_fixture.h"
#include "shell/account_box.h"
#include "shell/burger_menu.h"
#include "shell/organisation_selector.h"
#include "shell/ov_app_bar.h"
#include "shell/recording_page.h"
#include "shell/user_settings_dialog.h"
#include "widgets/scrolling_form_wheel.h"
#include "widgets/widget_dialog_host.h"

namespace vg {
namespace {

class FormWheelWiringTest : public test::AppCloudTest {};

// The organisation drop-down of the settings dialog (a scrolling form): a wheel over it,
// closed and without focus, keeps the active organisation.
TEST_F(FormWheelWiringTest, TheWheelOverAClosedDropDownOfTheSettingsDialogKeepsItsChoice) {
    startApp(cloudOptions());
    signIn(QStringLiteral("admin@vigrant.example"), QStringLiteral("admin-demo"));
    auto& organisation = app_->registry().get<OrganisationProvider>();
    ASSERT_EQ(organisation.memberships().size(), 2u);
    const QString active = organisation.activeOrganisationId();
    QAction* settings =
        app_->root()->recordingPage()->appBar()->menu()->entry(QStringLiteral("menu_settings"));
    ASSERT_NE(settings, nullptr);
    settings->trigger();
    ASSERT_TRUE(test::waitUntil(
        [&] { return app_->dialogHost().openDialogs().contains(UserSettingsDialog::dialogName); }));
    QCoreApplication::processEvents();
    auto* dialog = app_->window().findChild<UserSettingsDialog*>();
    ASSERT_NE(dialog, nullptr);
    QComboBox* list = dialog->accountBox()->organisationSelector()->list();
    ASSERT_EQ(list->count(), 2);
    ASSERT_EQ(ScrollingFormWheel::scrollingFormOf(*list), dialog->scrollArea());
    EXPECT_EQ(list->focusPolicy(), Qt::StrongFocus);
    EXPECT_FALSE(list->hasFocus());
    const int chosen = list->currentIndex();
    ASSERT_GE(chosen, 0);

    // Downwards from the first entry, upwards from the second: either would change it.
    const QPointF inside(list->width() / 2.0, list->height() / 2.0);
    QWheelEvent wheel(inside, list->mapToGlobal(inside), QPoint(),
                      QPoint(0, chosen == 0 ? -120 : 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(list, &wheel);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->currentIndex(), chosen);
    EXPECT_EQ(organisation.activeOrganisationId(), active);
    app_->dialogHost().closeAllDialogs();
    QCoreApplication::processEvents();
}

}  // namespace
}  // namespace vg
