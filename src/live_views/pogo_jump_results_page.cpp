/*
 * Shows the provider's state as one exchangeable body: either the analysing view, or a button row
 * over a result view or a message. Every provider change leads to one rebuild function, which
 * compares the state with what is shown and replaces the body only when they differ. The pointers
 * to buttons, view, message and layout belong to the current body and are null when it has no such
 * part, so the other methods test them or rely on the view being there.
 */
#include "live_views/pogo_jump_results_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/pogo_analysis_results.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "live/live_pogo_jump_analysis_provider.h"
#include "results/pogo_jump_analysis_view.h"
#include "results/results_page_parts.h"
#include "widgets/app_theme.h"
#include "widgets/material_icons.h"
#include "widgets/tag_trial_dropdown.h"

namespace vg {

namespace {

QPushButton* pogoPageButton(const QString& name, const QString& text) {
    auto* button = results_page_parts::button(name, text, PogoJumpResultsPage::buttonHeight, 14);
    // Flat grey; a disabled button keeps its colour and dims its text.
    button->setStyleSheet(QStringLiteral(
        "QPushButton { background: #535C68; color: white; border: none; border-radius: 6px; "
        "padding: 0 20px; } QPushButton:disabled { color: rgba(255, 255, 255, 90); }"));
    return button;
}

}  // namespace

PogoJumpResultsPage::PogoJumpResultsPage(LivePogoJumpAnalysisProvider& provider,
                                         PogoResultsServices services, PogoResultsOpeners openers,
                                         QWidget* parent)
    : QWidget(parent),
      provider_(provider),
      services_(std::move(services)),
      openers_(std::move(openers)),
      column_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("pogo_jump_results_page"));
    column_->setContentsMargins(0, 0, 0, 0);
    // Queued, so the rebuild runs from the event loop and not inside the call that changed the
    // provider. It reads the state as it is by then, so several changes in a row may end in one
    // new body and otherwise only button refreshes.
    connect(&provider_, &LivePogoJumpAnalysisProvider::changed, this, &PogoJumpResultsPage::rebuild,
            Qt::QueuedConnection);
    if (LocalizationScope::hasCurrent()) {
        connect(&LocalizationScope::current(), &LocalizationScope::localeChanged, this,
                &PogoJumpResultsPage::retranslate);
    }
    rebuild();
}

void PogoJumpResultsPage::retranslate() {
    // The result view follows the language itself, its hops' metric texts with it: built again
    // here it would show them in the former language. Everything else is built again.
    if (view_ == nullptr) {
        // Provider state is unchanged by a new language, so without this reset rebuild() would
        // return early and leave the old texts.
        built_ = false;
        rebuild();
        return;
    }
    retextButtons();
}

// Both buttons must exist. They do whenever view_ is set, because finishedContent() builds the
// button row before the results, and btnRow() calls this only after creating both.
void PogoJumpResultsPage::retextButtons() {
    const auto texts = AppLocalizations::of();
    back_->setText(QString::fromStdString(texts->back()));
    save_->setText(QString::fromStdString(texts->saveData()));
}

void PogoJumpResultsPage::rebuild() {
    const bool analysing = provider_.analysing();
    // The address serves only to tell one record from another and is never dereferenced. An edit
    // inside the same record therefore does not count as a new result.
    const void* results = provider_.pogoResults().get();
    // The view edits the record in place and rebuilds itself; the page builds anew only when
    // what it shows changes.
    if (built_ && analysing == analysingShown_ &&
        (analysing || (results == shownResults_ && provider_.errorMessage() == shownError_))) {
        // Whether there is something to save can change while the body stays the same.
        refreshButtons();
        return;
    }
    built_ = true;
    analysingShown_ = analysing;
    shownResults_ = results;
    shownError_ = provider_.errorMessage();
    if (body_ != nullptr) {
        // Deletion waits for the event loop, so the old body is hidden at once to keep it from
        // showing beside the new one.
        body_->hide();
        body_->deleteLater();
    }
    // All of these pointed into the old body. The builders set only the parts they create, so
    // during the analysis the buttons and the content layout stay null, and refreshButtons() and
    // resizeEvent() skip them.
    analysing_ = nullptr;
    back_ = nullptr;
    save_ = nullptr;
    view_ = nullptr;
    message_ = nullptr;
    contentLayout_ = nullptr;
    body_ = analysing ? isAnalysingView() : finishedContent();
    column_->addWidget(body_);
}

QWidget* PogoJumpResultsPage::isAnalysingView() {
    analysing_ = new QWidget;
    analysing_->setObjectName(QStringLiteral("is_analysing_view"));
    auto* layout = new QVBoxLayout(analysing_);
    results_page_parts::addAnalysingIndicator(*layout);
    return analysing_;
}

QWidget* PogoJumpResultsPage::finishedContent() {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("pogo_results_content"));
    content->setMaximumWidth(maximumBodyWidth);
    auto* column = new QVBoxLayout(content);
    const int m = margin();
    column->setContentsMargins(m, m, m, m);
    column->setSpacing(16);
    // Kept so that resizeEvent() can change the margins without building the body again.
    contentLayout_ = column;
    column->addWidget(btnRow());
    column->addWidget(analysisResults());
    column->addStretch(1);
    return results_page_parts::centredScroll(QStringLiteral("pogo_results_scroll"), content);
}

QWidget* PogoJumpResultsPage::btnRow() {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("pogo_results_buttons"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Created without text; retextButtons() below fills in both labels, the same way as after a
    // language change.
    back_ = pogoPageButton(QStringLiteral("back_button"), QString());
    back_->setIcon(MaterialIcons::icon(QStringLiteral("arrow_back"), 14, Qt::white));
    results_page_parts::leadTo(*back_, openers_.popToFirstRoute);
    save_ = pogoPageButton(QStringLiteral("save_data_button"), QString());
    results_page_parts::leadTo(*save_, openers_.openSaving);
    retextButtons();
    layout->addWidget(back_);
    layout->addStretch(1);
    layout->addWidget(save_);
    refreshButtons();
    return row;
}

void PogoJumpResultsPage::refreshButtons() {
    if (save_ != nullptr)
        save_->setEnabled(provider_.hasDataToSave());
}

QWidget* PogoJumpResultsPage::analysisResults() {
    const auto texts = AppLocalizations::of();
    const auto& results = provider_.pogoResults();
    // An error wins over a record: even with jumps present the message is shown. On this path
    // view_ stays null, which makes retranslate() build the page again for the new language.
    if (provider_.errorMessage() || !results || results->jumps.empty()) {
        auto* label = new QLabel;
        label->setObjectName(QStringLiteral("pogo_results_message"));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        if (provider_.errorMessage()) {
            label->setText(
                QString::fromStdString(texts->jumpAnalysisError(*provider_.errorMessage())));
            label->setFont(AppTheme::font(14));
        } else {
            label->setText(QString::fromStdString(texts->noJumpsFound()));
            label->setFont(AppTheme::font(20, 500));
        }
        message_ = label;
        return label;
    }
    LivePogoJumpAnalysisProvider* provider = &provider_;
    // The callback shares ownership of the record, so a tag choice always reaches the record this
    // view shows, even if the provider has moved on to another. The provider and the tag library
    // are held as plain pointers and must outlive the view.
    std::shared_ptr<PogoAnalysisResults> record = results;
    const TagsProvider* library = &services_.tags.tags;
    view_ = new PogoJumpAnalysisView(
        results, services_, [provider, record, library](const std::vector<std::string>& choice) {
            // The record is changed in place before the notification. If the provider still holds
            // it, a rebuild finds the same address and refreshes only the buttons, so the view
            // being edited stays.
            record->tags = withTagChoice(*library, record->tags, choice);
            provider->notifyResultsChanged();
        });
    return view_;
}

// Empty while analysing or while the result view shows, since message_ is null then and the cast
// passes null through.
QString PogoJumpResultsPage::messageText() const {
    const auto* label = qobject_cast<const QLabel*>(message_);
    return label ? label->text() : QString();
}

int PogoJumpResultsPage::margin() const {
    return results_page_parts::windowPadding(*this, compactBelow);
}

// The margin depends on the window's width, so crossing the 600 limit has to take effect here,
// without a rebuild.
void PogoJumpResultsPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (contentLayout_ != nullptr) {
        const int m = margin();
        contentLayout_->setContentsMargins(m, m, m, m);
    }
}

// Services and openers are copied into the function, but the provider is held by pointer and must
// outlive both the function and its pages. Each page is returned without a parent, so the caller
// has to take ownership.
std::function<QWidget*()> pogoJumpResultsPageFactory(LivePogoJumpAnalysisProvider& provider,
                                                     PogoResultsServices services,
                                                     PogoResultsOpeners openers) {
    LivePogoJumpAnalysisProvider* source = &provider;
    return [source, services, openers]() -> QWidget* {
        return new PogoJumpResultsPage(*source, services, openers);
    };
}

}  // namespace vg

#include "moc_pogo_jump_results_page.cpp"
