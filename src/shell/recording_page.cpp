/*
 * Builds the home screen and switches its lower part between the recording body and the update
 * screen. The constructor nests the parts and then calls followUpdates() to set the first state;
 * after that, UpdateStatus::changed drives the switch. A language change reaches only the update
 * screen here, which is rebuilt rather than relabelled. The parts share the page's own copy of the
 * services, so that copy has to outlive them.
 */
#include "shell/recording_page.h"

#include <QHBoxLayout>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "l10n/localization_scope.h"
#include "shell/analysis_type_header.h"
#include "shell/connection_column.h"
#include "shell/ov_app_bar.h"
#include "shell/update_required.h"
#include "shell/update_status.h"

namespace vg {

RecordingPage::RecordingPage(ShellServices services, QWidget* parent)
    : QWidget(parent), s_(std::move(services)) {
    setObjectName(QStringLiteral("recording_page"));
    setAutoFillBackground(true);
    appBar_ = new OvAppBar(QString(), s_);

    recordingBody_ = new QWidget;
    recordingBody_->setObjectName(QStringLiteral("recording_body"));
    tabs_ = new AnalysisTypeHeader(s_.choice, s_.container);
    column_ = new ConnectionColumn(s_);
    // An empty factory and one that returns null both end in a plain empty panel, so the layout
    // below has a widget to place in either case.
    livePlot_ = s_.livePlotColumn ? s_.livePlotColumn() : nullptr;
    if (livePlot_ == nullptr)
        livePlot_ = new QWidget;
    if (livePlot_->objectName().isEmpty())
        livePlot_->setObjectName(QStringLiteral("live_plot_column"));
    auto* row = new QHBoxLayout;
    row->setContentsMargins(40, 30, 40, 0);
    row->setSpacing(24);
    row->addWidget(column_);
    row->addWidget(livePlot_, 1);
    auto* bodyColumn = new QVBoxLayout(recordingBody_);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(0);
    bodyColumn->addWidget(tabs_);
    bodyColumn->addLayout(row, 1);

    auto* bodyHolder = new QWidget;
    body_ = new QStackedLayout(bodyHolder);
    body_->addWidget(recordingBody_);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(appBar_);
    page->addWidget(bodyHolder, 1);

    connect(&s_.updates, &UpdateStatus::changed, this, &RecordingPage::followUpdates);
    connect(&LocalizationScope::current(), &LocalizationScope::localeChanged, this,
            &RecordingPage::retranslateUpdateScreen);
    // changed() only reports later changes, so the state at construction is read here.
    followUpdates();
}

RecordingPage::~RecordingPage() {
    // The parts keep references into s_: they go before it does.
    const QList<QWidget*> parts = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // Members are destroyed before the QWidget base deletes its children, so without this the
    // parts would outlive s_. Deleting the direct children takes the nested ones along.
    qDeleteAll(parts);
}

bool RecordingPage::showsUpdateScreen() const {
    return updateScreen_ != nullptr && body_->currentWidget() == updateScreen_;
}

void RecordingPage::followUpdates() {
    if (!s_.updates.isUpdateRequired()) {
        body_->setCurrentWidget(recordingBody_);
        if (updateScreen_ != nullptr) {
            body_->removeWidget(updateScreen_);
            // Deferred, because the change may arrive while the screen's own button is still
            // handling a click.
            updateScreen_->deleteLater();
            updateScreen_ = nullptr;
        }
        return;
    }
    retranslateUpdateScreen();
}

// Replaces the screen with a new one, since UpdateRequired reads its texts and versions only when
// built. With no update required, a language change does nothing here.
void RecordingPage::retranslateUpdateScreen() {
    if (!s_.updates.isUpdateRequired())
        return;
    if (updateScreen_ != nullptr) {
        body_->removeWidget(updateScreen_);
        updateScreen_->deleteLater();
    }
    UpdateStatus* updates = &s_.updates;
    updateScreen_ =
        new UpdateRequired(s_.updates.currentVersion(), s_.updates.latestRecommendedVersion(),
                           [updates] { updates->launchAppOrPlayStore(); });
    body_->addWidget(updateScreen_);
    body_->setCurrentWidget(updateScreen_);
}

}  // namespace vg

#include "moc_recording_page.cpp"
