#include "manufacturing/recent_serial_numbers_dialog.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include "manufacturing/label_view_style.h"
#include "manufacturing/serial_number_step_state.h"
#include "mfg_services/serial_number_service.h"
#include "platform/clock.h"
#include "platform/failure.h"
#include "widgets/layout_items.h"
#include "widgets/material_color.h"
#include "widgets/view_dialog_host.h"

namespace vg {

namespace {

QFont recentDialogMonospace(int pixels) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

QWidget* recentDialogRow(const SerialNumberForCloud& row, const QDateTime& now) {
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(8, 6, 8, 6);
    QLabel* check = LabelViewStyle::text(QStringLiteral("✔"), 16, true);
    check->setStyleSheet(check->styleSheet() +
                         QStringLiteral(" color: %1;").arg(LabelViewStyle::rgb(colors::green)));
    layout->addWidget(check);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* serial = LabelViewStyle::text(QString::fromStdString(row.serialNumber), 14, true);
    serial->setFont(recentDialogMonospace(14));
    texts->addWidget(serial);
    texts->addWidget(LabelViewStyle::caption(QString::fromStdString(row.userEmail) +
                                             QStringLiteral(" • ") +
                                             QString::fromStdString(row.pcName)));
    layout->addLayout(texts, 1);
    layout->addWidget(LabelViewStyle::caption(
        SerialNumberStepState::timeAgo(QString::fromStdString(row.timestamp), now)));
    return line;
}

// The card shown while the rows load; a click outside does not close it.
QWidget* recentDialogLoadingCard() {
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("recent_serial_numbers_loading"));
    auto* layout = new QHBoxLayout(card);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->addWidget(LabelViewStyle::text(QStringLiteral("⌛"), 18));
    layout->addWidget(LabelViewStyle::text(QStringLiteral("Loading all serial numbers..."), 15));
    return card;
}

}  // namespace

RecentSerialNumbersDialog::RecentSerialNumbersDialog(std::vector<SerialNumberForCloud> rows,
                                                     QDateTime now, QWidget* parent)
    : QWidget(parent), rows_(std::move(rows)), shown_(rows_), now_(std::move(now)) {
    setObjectName(QString::fromLatin1(dialogName));
    setFixedSize(600, 700);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(12);

    auto* title = new QHBoxLayout;
    title->addWidget(
        LabelViewStyle::text(QStringLiteral("Recent Serial Numbers (%1)").arg(rows_.size()), 18,
                             true, QStringLiteral("recent_serial_numbers_title")),
        1);
    auto* close = new QPushButton(QStringLiteral("✕"));
    close->setObjectName(QStringLiteral("recent_serial_numbers_close"));
    close->setToolTip(QStringLiteral("Close"));
    LabelViewStyle::styleText(close);
    connect(close, &QPushButton::clicked, this, &RecentSerialNumbersDialog::closeRequested);
    title->addWidget(close);
    layout->addLayout(title);

    auto* searchRow = new QHBoxLayout;
    search_ = new QLineEdit;
    search_->setObjectName(QStringLiteral("recent_serial_numbers_search"));
    search_->setMinimumHeight(36);
    search_->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: white; border: 1px "
                                          "solid %2; border-radius: 6px; padding: 4px 8px; }")
                               .arg(LabelViewStyle::rgb(colors::panel),
                                    LabelViewStyle::rgb(LabelViewStyle::mutedText)));
    search_->setPlaceholderText(QStringLiteral("Search by serial number, email, or PC name..."));
    search_->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                       QLineEdit::LeadingPosition);
    connect(search_, &QLineEdit::textChanged, this, &RecentSerialNumbersDialog::setSearch);
    searchRow->addWidget(search_, 1);
    clear_ = new QPushButton(QStringLiteral("✕"));
    clear_->setObjectName(QStringLiteral("recent_serial_numbers_clear"));
    LabelViewStyle::styleText(clear_);
    connect(clear_, &QPushButton::clicked, search_, &QLineEdit::clear);
    searchRow->addWidget(clear_);
    layout->addLayout(searchRow);
    count_ = LabelViewStyle::caption({}, QStringLiteral("recent_serial_numbers_count"));
    layout->addWidget(count_);

    auto* listHolder = new QWidget;
    list_ = new QVBoxLayout(listHolder);
    list_->setContentsMargins(0, 0, 0, 0);
    list_->setSpacing(2);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(listHolder);
    // The rows sit on the dialog's own colour.
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    listHolder->setAutoFillBackground(false);
    listHolder->setAttribute(Qt::WA_TranslucentBackground);
    layout->addWidget(scroll, 1);
    buildRows();
    refresh();
}

void RecentSerialNumbersDialog::setSearch(const QString& text) {
    if (search_->text() != text)
        search_->setText(text);
    refresh();
}

void RecentSerialNumbersDialog::buildRows() {
    for (const SerialNumberForCloud& row : rows_) {
        rowWidgets_.push_back(recentDialogRow(row, now_));
        list_->addWidget(rowWidgets_.back());
    }
    none_ = LabelViewStyle::caption(QStringLiteral("⊘\nNo serial numbers found"),
                                    QStringLiteral("recent_serial_numbers_none"));
    none_->setAlignment(Qt::AlignCenter);
    list_->addWidget(none_, 1);
    list_->addStretch(1);
}

void RecentSerialNumbersDialog::refresh() {
    const QString search = search_->text();
    // The rows are built once; a search shows and hides them.
    shown_.clear();
    std::vector<std::pair<QWidget*, bool>> visible;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const bool matches = SerialNumberStepState::matchesSerialSearch(rows_[i], search);
        if (matches)
            shown_.push_back(rows_[i]);
        visible.emplace_back(rowWidgets_[i], matches);
    }
    visible.emplace_back(none_, shown_.empty());
    const bool searching = !search.isEmpty();
    clear_->setVisible(searching);
    count_->setVisible(searching);
    count_->setText(
        QStringLiteral("Showing %1 of %2 results").arg(shown_.size()).arg(rows_.size()));
    // "None" alone takes the whole height, centred; rows stand at the top.
    const int stretch = shown_.empty() ? 0 : 1;
    if (list_->stretch(list_->count() - 1) != stretch)
        list_->setStretch(list_->count() - 1, stretch);
    setLayoutWidgetsVisible(*list_, visible);
}

void RecentSerialNumbersDialog::paintEvent(QPaintEvent*) {
    LabelViewStyle::paintDialog(*this);
}

QCoro::Task<> RecentSerialNumbersDialog::openFor(QPointer<QObject> context, ViewDialogHost& dialogs,
                                                 SerialNumberService& serials, Clock& clock,
                                                 DeviceType type) {
    DialogRequest loading;
    loading.name = QString::fromLatin1(loadingDialogName);
    loading.barrierDismissible = false;
    loading.build = [] { return recentDialogLoadingCard(); };
    // Awaited once closed below: it stays while the rows load.
    QCoro::Task<QVariant> loadingShown = dialogs.openWidgetDialog(std::move(loading));
    std::vector<SerialNumberForCloud> rows;
    std::optional<QString> failure;
    try {
        rows = co_await serials.getRecentSerialNumbers(type, maxRows);
    } catch (...) {
        failure = QString::fromStdString(shownFailureText(currentFailureText()));
    }
    // The loading card goes in every case: it cannot be dismissed by hand.
    dialogs.closeDialog(QString::fromLatin1(loadingDialogName));
    co_await loadingShown;
    if (!context)
        co_return;
    if (failure) {
        QString message = QStringLiteral("Failed to load serial numbers:\n") + *failure;
        co_await dialogs.showErrorDialog(std::move(message));
        co_return;
    }
    DialogRequest list;
    list.name = QString::fromLatin1(dialogName);
    ViewDialogHost* host = &dialogs;
    const QDateTime now = clock.now();
    list.build = [host, rows = std::move(rows), now]() -> QWidget* {
        auto* dialog = new RecentSerialNumbersDialog(rows, now);
        QObject::connect(dialog, &RecentSerialNumbersDialog::closeRequested, dialog,
                         [host] { host->closeDialog(QString::fromLatin1(dialogName)); });
        return dialog;
    };
    co_await dialogs.openWidgetDialog(std::move(list));
}

}  // namespace vg

#include "moc_recent_serial_numbers_dialog.cpp"
