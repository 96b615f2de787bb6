/*
 * Shows a switch for the info sheet and, while the sheet is in use, inputs for its custom fields.
 * The roster held by the provider is the one store of the values: inputs are filled from it when
 * built and write each edit straight back. Its change signal rebuilds the whole content, so
 * pointers to the inputs last only until the next rebuild. The info button opens a separate dialog
 * that explains the sheet and links to its template.
 */
#include "saving/custom_info_fields_column.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QUrl>
#include <QVBoxLayout>

#include "export/info_sheet_provider.h"
#include "l10n/app_localizations.h"
#include "platform/asset_locator.h"
#include "platform/file_launcher.h"
#include "platform/run_detached.h"
#include "widgets/app_theme.h"
#include "widgets/circular_progress.h"
#include "widgets/input_decoration.h"
#include "widgets/material_color.h"
#include "widgets/material_icons.h"
#include "widgets/view_dialog_host.h"

namespace vg {

namespace {

QLabel* infoColumnLabel(const QString& text, int pixels, QRgb color, int weight = 400) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setFont(AppTheme::font(pixels, weight));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(color).name()));
    return label;
}

// The request is taken by value so that it lives in the coroutine's frame until the dialog has
// finished.
QCoro::Task<> openInfoSheetDialog(ViewDialogHost& host, DialogRequest request) {
    co_await host.openWidgetDialog(std::move(request));
}

}  // namespace

// Needs no column, only the services. The click handlers capture the host and the launcher
// themselves and not the services parameter, which may be gone by the time of a click.
QWidget* CustomInfoFieldsColumn::infoDialog(const SavingServices& services) {
    ViewDialogHost& host = services.host;
    const AssetLocator* assets = services.assets;
    const auto texts = AppLocalizations::of();
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("info_sheet_dialog"));
    box->setAttribute(Qt::WA_StyledBackground, true);
    box->setStyleSheet(QStringLiteral("QWidget#info_sheet_dialog { background: %1; }")
                           .arg(QColor::fromRgba(colors::panel).name()));
    box->setMinimumSize(300, 400);
    box->setMaximumSize(500, 500);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(24, 24, 24, 24);
    column->addWidget(
        infoColumnLabel(QString::fromStdString(texts->infoSheetDescription()), 13, AppTheme::text));
    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("info_sheet_screenshot"));
    // Without an asset locator, or when the picture cannot be loaded, the label stays empty and
    // the rest of the dialog is still built.
    if (assets) {
        const QPixmap pixmap(assets->path(QString::fromLatin1(screenshotAsset)));
        if (!pixmap.isNull())
            picture->setPixmap(pixmap.scaledToWidth(400, Qt::SmoothTransformation));
    }
    column->addWidget(picture, 0, Qt::AlignHCenter);
    auto* download = new QPushButton(
        MaterialIcons::icon(QStringLiteral("file_download"), 18, QColor::fromRgba(colors::grey)),
        QStringLiteral("Download Info Sheet Template"));
    download->setObjectName(QStringLiteral("info_sheet_download"));
    download->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %1;"
                       " border-radius: 4px; padding: 6px 12px; }")
            .arg(QColor::fromRgba(colors::grey).name(), QColor::fromRgba(colors::dialog).name()));
    FileLauncher* launcher = &services.launcher;
    QString page = services.downloadPage;
    // Makes sure of one slash before the folder is added: "base" and "base/" both end as
    // "base/downloads/". An empty page gives an empty address, which the click handler answers
    // with the error dialog.
    if (!page.isEmpty() && !page.endsWith(QLatin1Char('/')))
        page += QLatin1Char('/');
    const QUrl url = page.isEmpty() ? QUrl() : QUrl(page + QStringLiteral("downloads/"));
    QObject::connect(download, &QPushButton::clicked, box, [&host, launcher, url] {
        // The tests run from left to right, so opening is tried only with a launcher and a usable
        // address. A launcher that reports failure leads to the same error dialog.
        if (!launcher || !url.isValid() || url.isEmpty() || !launcher->openUrl(url))
            runDetached(host.showErrorDialog(QStringLiteral("Could not open the download link.")),
                        "InfoSheetRow", "download link");
    });
    column->addWidget(download, 0, Qt::AlignHCenter);
    column->addStretch(1);
    auto* close = new QPushButton(
        MaterialIcons::icon(QStringLiteral("close"), 20, QColor::fromRgba(colors::lightText)), {});
    close->setObjectName(QStringLiteral("info_sheet_dialog_close"));
    close->setFlat(true);
    // Closes the dialog by name, so this must be the name that infoSheetRow puts into its request.
    QObject::connect(close, &QPushButton::clicked, box,
                     [&host] { host.closeDialog(QString::fromLatin1(infoDialogName)); });
    column->addWidget(close, 0, Qt::AlignRight);
    return box;
}

// The parameter has been moved from when roster_ is bound, so roster_ refers to the member's
// provider. This requires services_ to be declared before roster_ in the class.
CustomInfoFieldsColumn::CustomInfoFieldsColumn(SavingServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), roster_(services_.infoSheet) {
    setObjectName(QStringLiteral("custom_info_fields_column"));
    setFixedWidth(300);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    connect(&roster_, &InfoSheetProvider::changed, this, &CustomInfoFieldsColumn::rebuild);
    rebuild();
}

// Gives null for a title without a text input, which includes the titles shown as a dropdown.
QLineEdit* CustomInfoFieldsColumn::fieldInput(const QString& title) const {
    return inputs_.value(title);
}

QComboBox* CustomInfoFieldsColumn::fieldDropdown(const QString& title) const {
    return dropdowns_.value(title);
}

// Replaces the whole content with one built from the roster's present state.
void CustomInfoFieldsColumn::rebuild() {
    // The old content is deleted from the event loop, since the rebuild can follow from a click on
    // its own switch, whose handler may still be running.
    if (content_)
        content_->deleteLater();
    // The maps must be emptied before the fields are built: customFieldsWidget skips titles it
    // finds in them, so old entries would keep those fields from appearing.
    inputs_.clear();
    dropdowns_.clear();
    auto* content = new QWidget;
    content_ = content;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(40);
    column->addWidget(infoSheetRow());
    column->addSpacing(12);
    if (QWidget* fields = customFieldsWidget())
        column->addWidget(fields);
    column->addStretch(1);
    layout_->addWidget(content);
}

QWidget* CustomInfoFieldsColumn::infoSheetRow() {
    const auto texts = AppLocalizations::of();
    auto* row = new QWidget;
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* first = new QHBoxLayout;
    first->addWidget(
        infoColumnLabel(QString::fromStdString(texts->useInfoSheet()), 14, AppTheme::text, 500), 1);
    // The old widgets are on their way out, so both pointers are reset. Each build then makes just
    // one of the two: the ring while the roster loads, otherwise the switch.
    switch_ = nullptr;
    loading_ = nullptr;
    if (roster_.isLoading()) {
        loading_ = new CircularProgress(services_.clock, 20);
        loading_->setStroke(2);
        loading_->setObjectName(QStringLiteral("info_sheet_loading"));
        first->addWidget(loading_);
    } else {
        switch_ = new QCheckBox;
        switch_->setObjectName(QStringLiteral("info_sheet_switch"));
        switch_->setChecked(roster_.inUse());
        switch_->setStyleSheet(
            QStringLiteral("QCheckBox::indicator { width: 36px; height: 18px; border-radius: 9px;"
                           " background: #5A6572; }"
                           "QCheckBox::indicator:checked { background: %1; }")
                .arg(QColor::fromRgba(AppTheme::accent).name()));
        // The handler does not pass on the box's own state. The next rebuild sets the box again
        // from the roster, which decides what is shown.
        connect(switch_, &QCheckBox::clicked, this, [this] {
            runDetached(roster_.toggleUseInfoSheet(), "InfoSheetRow", "toggle info sheet");
        });
        first->addWidget(switch_);
    }
    column->addLayout(first);
    auto* second = new QHBoxLayout;
    second->addWidget(
        infoColumnLabel(QString::fromStdString(texts->useInfoSheetDescription()), 11, colors::grey),
        1);
    auto* info = new QPushButton(
        MaterialIcons::icon(QStringLiteral("info_outline"), 18, QColor::fromRgba(colors::grey)),
        {});
    info->setObjectName(QStringLiteral("info_sheet_info_button"));
    info->setFlat(true);
    ViewDialogHost& host = services_.host;
    connect(info, &QPushButton::clicked, this, [this, &host] {
        DialogRequest request;
        request.name = QString::fromLatin1(infoDialogName);
        // The builder holds its own copy of the services, so it does not rely on the column when
        // the host calls it.
        request.build = [services = services_]() -> QWidget* { return infoDialog(services); };
        runDetached(openInfoSheetDialog(host, std::move(request)), "InfoSheetRow", "info dialog");
    });
    second->addWidget(info);
    column->addLayout(second);
    return row;
}

// Returns null when the sheet is not in use or has no fields; rebuild then adds nothing, not even
// the heading.
QWidget* CustomInfoFieldsColumn::customFieldsWidget() {
    if (!roster_.inUse() || roster_.customFields().empty())
        return nullptr;
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("custom_fields"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(infoColumnLabel(QStringLiteral("Custom Fields"), 14, colors::grey, 500));
    column->addSpacing(16);
    for (const CustomInfoField& field : roster_.customFields()) {
        const QString title = QString::fromStdString(field.title);
        // One input per title: a later field of the same title is written by the same input.
        if (inputs_.contains(title) || dropdowns_.contains(title))
            continue;
        column->addWidget(infoColumnLabel(title, 11, colors::grey));
        // The first field of a title decides both the kind of input and the value shown. If it has
        // suggestions, a later field of that title without them is still written from the
        // dropdown.
        if (!field.suggestions.empty()) {
            QComboBox* combo = dropdown(field);
            dropdowns_.insert(title, combo);
            column->addWidget(combo);
        } else {
            auto* edit = new QLineEdit;
            edit->setObjectName(QStringLiteral("custom_field_") + title);
            edit->setStyleSheet(inputDecorationForFields(title, {}).fieldStyleSheet());
            // The text is set before the signal is connected, so filling in the stored value does
            // not count as an edit.
            edit->setText(QString::fromStdString(field.value));
            inputs_.insert(title, edit);
            // The handler keeps the title and not a reference to the field, which could dangle
            // once the roster's list changes.
            connect(edit, &QLineEdit::textChanged, this,
                    [this, title](const QString& text) { writeValue(title, text); });
            column->addWidget(edit);
        }
        column->addSpacing(10);
    }
    return box;
}

QComboBox* CustomInfoFieldsColumn::dropdown(const CustomInfoField& field) {
    const QString title = QString::fromStdString(field.title);
    auto* combo = new QComboBox;
    combo->setObjectName(QStringLiteral("custom_field_") + title);
    combo->setStyleSheet(inputDecorationForFields(title, {}).fieldStyleSheet());
    combo->setPlaceholderText(QString::fromLatin1(dropdownHint));
    for (const std::string& suggestion : field.suggestions)
        combo->addItem(QString::fromStdString(suggestion));
    const QString value = QString::fromStdString(field.value);
    // An index of -1 means no choice, in which case the box shows its placeholder. For a stored
    // value, -1 means that no suggestion matches it.
    int selected = value.isEmpty() ? -1 : combo->findText(value, Qt::MatchExactly);
    if (!value.isEmpty() && selected < 0) {
        // A value the suggestions do not hold stays as stored, but cannot be chosen again.
        combo->insertItem(0, value);
        if (auto* items = qobject_cast<QStandardItemModel*>(combo->model()))
            items->item(0)->setEnabled(false);
        selected = 0;
    }
    // Selected before the signal is connected, so showing the stored value writes nothing.
    combo->setCurrentIndex(selected);
    // The index of the first real suggestion. With suggestions A and B and a stored C, the box
    // holds three items, so 3 - 2 = 1: indexes 1 and 2 are written and C at 0 is not. With A
    // stored, or nothing, it is 2 - 2 = 0 and both can be written. The index -1 is below either
    // limit.
    const int offered = combo->count() - static_cast<int>(field.suggestions.size());
    // Only a chosen suggestion is written; no choice (a cleared box) leaves the value.
    connect(combo, &QComboBox::currentIndexChanged, this, [this, combo, title, offered](int index) {
        if (index >= offered)
            writeValue(title, combo->itemText(index));
    });
    return combo;
}

// Writes to all fields of the title, which is how fields that share one input stay equal. The
// roster's list is changed directly and no change signal is sent from here, so typing does not
// rebuild the column and take the input away from the user. A title that is no longer in the
// roster changes nothing.
void CustomInfoFieldsColumn::writeValue(const QString& title, const QString& value) {
    const std::string key = title.toStdString();
    for (CustomInfoField& field : roster_.customFields())
        if (field.title == key)
            field.value = value.toStdString();
}

}  // namespace vg

#include "moc_custom_info_fields_column.cpp"
