/*
 * Fetches a device type's recent serial numbers behind a loading card, then shows them in a
 * searchable list. openFor() runs that sequence and hands the fetched rows and one clock reading
 * to the dialog, which keeps them as rows_ and now_. The delegate prepares its texts once from
 * those rows, the model decides which row numbers match the search, and both reach a record by its
 * place in rows_. refresh() follows each change of the search and updates the count, the clear
 * button and the choice between the list and the "none" text.
 */
#include "manufacturing/recent_serial_numbers_dialog.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "manufacturing/label_view_style.h"
#include "manufacturing/serial_number_step_state.h"
#include "mfg_services/serial_number_service.h"
#include "platform/clock.h"
#include "platform/failure.h"
#include "widgets/dialog_body.h"
#include "widgets/material_color.h"
#include "widgets/search_list.h"
#include "widgets/view_dialog_host.h"

namespace vg {

namespace {

QFont recentDialogMonospace(int pixels) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

// The card shown while the rows load; a click outside does not close it.
QWidget* recentDialogLoadingCard() {
    // Made without a parent: the request's build function in openFor() hands it to the dialog
    // host.
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("recent_serial_numbers_loading"));
    auto* layout = new QHBoxLayout(card);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->addWidget(LabelViewStyle::text(QStringLiteral("⌛"), 18));
    layout->addWidget(LabelViewStyle::text(QStringLiteral("Loading all serial numbers..."), 15));
    return card;
}

// A text of a row in its font and colour.
struct RecentRowText {
    QFont font;
    QColor colour;
};

}  // namespace

// Paints a serial number's row: a green tick, the serial in bold monospace over "e-mail • PC
// name", and the time since it was recorded at the right, all centred on the row's height.
class RecentSerialRowDelegate : public SearchListDelegate {
  public:
    // Converts and measures all texts up front, so that painting only draws them. The rows are
    // read here and not kept; a record added to them later would have no texts in this delegate.
    RecentSerialRowDelegate(const std::vector<SerialNumberForCloud>& rows, const QDateTime& now,
                            const QFont& base)
        : tick_{bold(base, 16), QColor::fromRgba(colors::green)},
          serial_{recentDialogMonospace(14), QColor::fromRgba(colors::lightText)},
          caption_{sized(base, 13), QColor::fromRgba(LabelViewStyle::mutedText)} {
        std::vector<QString> ages;
        for (const SerialNumberForCloud& row : rows) {
            serials_.push_back(QString::fromStdString(row.serialNumber));
            captions_.push_back(QString::fromStdString(row.userEmail) + QStringLiteral(" • ") +
                                QString::fromStdString(row.pcName));
            ages.push_back(
                SerialNumberStepState::timeAgo(QString::fromStdString(row.timestamp), now));
        }
        // Measured once: every row has the same look. The ages share one column as wide as the
        // longest: measured in whole pixels, a text's width is rounded and may fall short of
        // the text, which then loses its end ("700d a…") beside rows that keep theirs.
        const QFontMetricsF ageMetrics(caption_.font);
        // Stays 0 when there are no rows, which leaves the age column without a width.
        double widest = 0;
        for (const QString& age : ages)
            widest = std::max(widest, ageMetrics.horizontalAdvance(age));
        // Rounded up, so the column is never narrower than its longest age: 41.3 pixels give 42,
        // where plain truncation would give 41 and cut the text.
        ageWidth_ = static_cast<int>(std::ceil(widest));
        for (const QString& age : ages)
            shownAges_.push_back(
                QFontMetrics(caption_.font).elidedText(age, Qt::ElideRight, ageWidth_));
        // The tick's column is as wide as the tick itself, so all serials start at the same x.
        tickWidth_ = extent(tick_.font, kTick).width();
        // With no text given, extent() measures its sample "Ag", so the two heights depend on the
        // fonts and not on a particular record.
        serialHeight_ = extent(serial_.font).height();
        captionHeight_ = extent(caption_.font).height();
        const int texts = serialHeight_ + kTextGap + captionHeight_;
        // The taller of the tick and the two text lines decides. With lines of 17 and 16 pixels
        // and a tick of 19, the texts take 17 + 2 + 16 = 35, and the row 35 + 12 + 2 = 49.
        height_ = std::max(extent(tick_.font).height(), texts) + 2 * kPadY + kRowGap;
    }

    // The age as the row shows it.
    const QString& shownAge(std::size_t row) const { return shownAges_[row]; }

  protected:
    // sourceRow has to be the record's place among all rows, not among the matches: the text
    // vectors are indexed by it without a range check.
    void paintRow(QPainter& painter, const QRect& rect, int sourceRow,
                  const QStyleOptionViewItem& option) const override {
        const auto row = static_cast<std::size_t>(sourceRow);
        // The row gap comes off the bottom only and is counted once in height_ too; a row of 49
        // pixels leaves 35 for its content.
        const QRect inner = rect.adjusted(kPadX, kPadY, -kPadX, -kPadY - kRowGap);
        // The spacing follows the style of the widget being painted, with 6 pixels when the option
        // carries no widget.
        const int gap =
            option.widget ? option.widget->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing)
                          : 6;
        // The tick at the left, the age at the right, the texts between them.
        draw(painter, tick_, QRect(inner.left(), inner.top(), tickWidth_, inner.height()),
             Qt::AlignLeft | Qt::AlignVCenter, kTick);
        // The age does not go through draw(): it was already fitted to ageWidth_ in the
        // constructor, and shortening it a second time could differ from what shownAge() reports.
        painter.setFont(caption_.font);
        painter.setPen(caption_.colour);
        // QRect::right() is the last pixel inside the rectangle, hence the + 1. With inner from 8
        // to 107 and an age column of 40, the column starts at 68 and ends exactly at 107.
        painter.drawText(
            QRect(inner.right() - ageWidth_ + 1, inner.top(), ageWidth_, inner.height()),
            Qt::AlignRight | Qt::AlignVCenter, shownAges_[row]);
        const int left = inner.left() + tickWidth_ + gap;
        // What remains between the tick and the age, with a gap on both sides. In the same example
        // a tick of 14 and a gap of 6 put left at 28, and the width is 107 - 40 - 6 - 28 + 1 = 34:
        // pixels 28 to 61, then the gap, then the age at 68.
        const QRect texts(left, inner.top(), inner.right() - ageWidth_ - gap - left + 1,
                          inner.height());
        // Centres the two lines as one block; when the tick is the taller part, the spare height
        // is split above and below them.
        const int top =
            texts.top() + (texts.height() - serialHeight_ - kTextGap - captionHeight_) / 2;
        draw(painter, serial_, QRect(texts.left(), top, texts.width(), serialHeight_),
             Qt::AlignLeft | Qt::AlignVCenter, serials_[row]);
        draw(painter, caption_,
             QRect(texts.left(), top + serialHeight_ + kTextGap, texts.width(), captionHeight_),
             Qt::AlignLeft | Qt::AlignVCenter, captions_[row]);
    }

    // One height serves every row, since no text wraps: a text that is too long is shortened
    // instead.
    int rowHeight(int, int) const override { return height_; }

  private:
    static constexpr int kPadX = 8;
    static constexpr int kPadY = 6;
    static constexpr int kTextGap = 2;
    static constexpr int kRowGap = 2;
    // Measured in the constructor and painted in paintRow(): one constant keeps the reserved width
    // and the drawn sign together.
    static inline const QString kTick = QStringLiteral("✔");

    // The room a label of the text takes in the font, as the dialog's labels measured it.
    static QSize extent(const QFont& font, const QString& text = QStringLiteral("Ag")) {
        // The large rectangle is only a bound that a short text does not reach; the result is the
        // size of the text itself.
        return QFontMetrics(font)
            .boundingRect(QRect(0, 0, 10000, 1000), Qt::AlignLeft | Qt::AlignTop, text)
            .size();
    }
    static QFont sized(QFont font, int pixels) {
        font.setPixelSize(pixels);
        return font;
    }
    static QFont bold(QFont font, int pixels) {
        font.setPixelSize(pixels);
        font.setBold(true);
        return font;
    }
    static void draw(QPainter& painter, const RecentRowText& look, const QRect& rect, int flags,
                     const QString& text) {
        painter.setFont(look.font);
        painter.setPen(look.colour);
        // In a very narrow list the room between tick and age can come out negative, so the width
        // is held at 0 before the text is shortened.
        const QString shown =
            QFontMetrics(look.font).elidedText(text, Qt::ElideRight, std::max(rect.width(), 0));
        painter.drawText(rect, flags, shown);
    }

    RecentRowText tick_;
    RecentRowText serial_;
    RecentRowText caption_;
    std::vector<QString> serials_;
    std::vector<QString> captions_;
    std::vector<QString> shownAges_;
    int ageWidth_ = 0;
    int tickWidth_ = 0;
    int serialHeight_ = 0;
    int captionHeight_ = 0;
    int height_ = 0;
};

// Both arguments are moved into the members first, so the body has to read rows_ and now_ and not
// the emptied parameters.
RecentSerialNumbersDialog::RecentSerialNumbersDialog(std::vector<SerialNumberForCloud> rows,
                                                     QDateTime now, QWidget* parent)
    : QWidget(parent), rows_(std::move(rows)), now_(std::move(now)) {
    setObjectName(QString::fromLatin1(dialogName));
    setFixedSize(600, 700);
    auto* layout =
        DialogBody::fill(*this, QColor::fromRgba(colors::dialog), QMargins(24, 20, 24, 20));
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
    DialogBody::fillUnder(*search_, QColor::fromRgba(colors::dialog));
    // textChanged comes for typing, for the clear button and for setText() alike, so every way of
    // changing the search ends in setSearch().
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

    // The rows are painted from the records: a search only works out which of them match.
    painter_ = new RecentSerialRowDelegate(rows_, now_, font());
    const auto serialOf = [this](int row) {
        return QString::fromStdString(rows_[static_cast<std::size_t>(row)].serialNumber);
    };
    // The model gets a row count and two functions that look records up in rows_ by index. rows_
    // must therefore keep its size and order as long as the dialog lives, or the model, the
    // delegate's texts and the records no longer match.
    model_ = new SearchListModel(
        static_cast<int>(rows_.size()),
        [this](int row, const QString& search) {
            return SerialNumberStepState::matchesSerialSearch(rows_[static_cast<std::size_t>(row)],
                                                              search);
        },
        serialOf, this);
    list_ = new SearchListView(*model_, *painter_, true, QColor::fromRgba(colors::dialog));
    list_->setObjectName(QStringLiteral("recent_serial_numbers_list"));
    layout->addWidget(list_, 1);
    // Has the same stretch as the list, and refresh() shows one of the two at a time, so either
    // fills the space under the search.
    none_ = LabelViewStyle::caption(QStringLiteral("⊘\nNo serial numbers found"),
                                    QStringLiteral("recent_serial_numbers_none"));
    none_->setAlignment(Qt::AlignCenter);
    layout->addWidget(none_, 1);
    // Sets the first state by hand, since no signal has come yet: the count and the clear button
    // start hidden.
    refresh();
}

// Serves both the field's signal and callers from outside. A new text from outside goes into the
// field first, whose signal comes back here with equal texts and stops there; the refresh() below
// then only repeats the same result.
void RecentSerialNumbersDialog::setSearch(const QString& text) {
    if (search_->text() != text)
        search_->setText(text);
    refresh();
}

void RecentSerialNumbersDialog::refresh() {
    // The field is the one source of the search text, so no second copy can drift away from it.
    const QString search = search_->text();
    model_->setSearch(search);
    // Read after setSearch(), because the shown rows belong to the search last set. With 3 matches
    // among 120 records the line says "Showing 3 of 120 results".
    const std::size_t listed = model_->shownRows().size();
    const bool searching = !search.isEmpty();
    clear_->setVisible(searching);
    count_->setVisible(searching);
    count_->setText(QStringLiteral("Showing %1 of %2 results").arg(listed).arg(rows_.size()));
    // "None" alone takes the whole height, centred, in place of the list.
    list_->setVisible(listed > 0);
    none_->setVisible(listed == 0);
}

QString RecentSerialNumbersDialog::shownAge(int row) const {
    return painter_->shownAge(static_cast<std::size_t>(row));
}

std::vector<SerialNumberForCloud> RecentSerialNumbersDialog::shown() const {
    // Returns copies, so the result stays as it is when the search changes afterwards.
    std::vector<SerialNumberForCloud> listed;
    for (const int row : model_->shownRows())
        listed.push_back(rows_[static_cast<std::size_t>(row)]);
    return listed;
}

void RecentSerialNumbersDialog::paintEvent(QPaintEvent*) {
    LabelViewStyle::paintDialog(*this);
}

// The context comes as a QPointer by value, so the coroutine holds it across its waits and can see
// that the screen has gone. The host, the service and the clock are plain references and must
// outlive the whole run.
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
    // C++ does not allow co_await inside a catch handler, so the failure's text is kept here and
    // its alert opens after the loading card has gone.
    std::optional<QString> failure;
    try {
        rows = co_await serials.getRecentSerialNumbers(type, maxRows);
    } catch (...) {
        failure = QString::fromStdString(shownFailureText(currentFailureText()));
    }
    // The loading card goes in every case: it cannot be dismissed by hand.
    dialogs.closeDialog(QString::fromLatin1(loadingDialogName));
    // Waits until the card's own dialog has ended, so that the alert or the list does not open on
    // top of it.
    co_await loadingShown;
    // Checked only after the card is closed: a screen that has gone gets neither list nor alert,
    // but the card must not stay behind.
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
    // One reading for the whole list, so all ages count back from the same moment and stay fixed
    // while the dialog is open.
    const QDateTime now = clock.now();
    // The lambda is not mutable, so its rows are const and the dialog receives a copy of them;
    // calling build again would find them intact.
    list.build = [host, rows = std::move(rows), now]() -> QWidget* {
        auto* dialog = new RecentSerialNumbersDialog(rows, now);
        // The dialog is its own context here, so the connection ends with it. The host is held as
        // a plain pointer and must outlive the dialog.
        QObject::connect(dialog, &RecentSerialNumbersDialog::closeRequested, dialog,
                         [host] { host->closeDialog(QString::fromLatin1(dialogName)); });
        return dialog;
    };
    co_await dialogs.openWidgetDialog(std::move(list));
}

}  // namespace vg

#include "moc_recent_serial_numbers_dialog.cpp"
