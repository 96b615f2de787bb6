#include "manufacturing/stlink_bootloader_tab.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <functional>

#include "manufacturing/bootloader_panels.h"
#include "manufacturing/label_view_style.h"
#include "widgets/material_color.h"

namespace vg {

namespace {

// What must be installed and done, in the words of the system the program runs on.
QString requirementLines(const QString& vendorDomain) {
    return BootloaderFlashPanel::toolRequirementLines(vendorDomain) +
           QStringLiteral(
               "• Connect STLink to SWD pins\n• Select device type above\n"
               "• Click \"Flash Bootloader\" to start");
}

// A drop-down that asks, each time it opens, what it offers.
class OpeningComboBox : public QComboBox {
  public:
    explicit OpeningComboBox(std::function<void()> beforeOpening)
        : beforeOpening_(std::move(beforeOpening)) {}

    void showPopup() override {
        beforeOpening_();
        QComboBox::showPopup();
    }

  private:
    std::function<void()> beforeOpening_;
};

// The first entries are the STM32 devices; the Tenvo after them has no STM32 bootloader.
constexpr int kStm32Entries = 3;

QFrame* card(const QString& name, QRgb fill = colors::panel) {
    QFrame* frame = LabelViewStyle::panel(name, fill);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);
    return frame;
}

}  // namespace

STLinkBootloaderTab::STLinkBootloaderTab(BootloaderFlashFlow::Services services, QWidget* parent)
    : QWidget(parent),
      flow_(std::make_shared<BootloaderFlashFlow>(std::move(services),
                                                  BootloaderFlowVariant::tab())) {
    flow_->setView(this);
    auto* content = new QWidget;
    content->setMaximumWidth(maxContentWidth);
    auto* columns = new QHBoxLayout(content);
    columns->setContentsMargins(24, 24, 24, 24);
    columns->setSpacing(20);
    columns->addWidget(buildLeftColumn(), 1, Qt::AlignTop);
    columns->addWidget(buildRightColumn(), 1, Qt::AlignTop);

    auto* holder = new QWidget;
    auto* centring = new QHBoxLayout(holder);
    centring->setContentsMargins(0, 0, 0, 0);
    centring->addWidget(content, 0, Qt::AlignTop | Qt::AlignHCenter);
    LabelViewStyle::scrollVertically(this, holder);
    connect(flow_.get(), &BootloaderFlashFlow::changed, this, &STLinkBootloaderTab::refresh);
    refresh();
}

QWidget* STLinkBootloaderTab::buildLeftColumn() {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);

    QFrame* intro = card(QStringLiteral("bootloader_intro"));
    auto* title = new QHBoxLayout;
    auto* chip = LabelViewStyle::text(QStringLiteral("▣"), 28, true);
    chip->setStyleSheet(
        chip->styleSheet() +
        QStringLiteral(" color: %1;").arg(LabelViewStyle::rgb(LabelViewStyle::orange)));
    title->addWidget(chip);
    QLabel* heading =
        LabelViewStyle::text(QStringLiteral("STM32 Bootloader Flashing via STLink"), 20, true);
    heading->setWordWrap(true);
    title->addWidget(heading, 1);
    qobject_cast<QVBoxLayout*>(intro->layout())->addLayout(title);
    QLabel* about = LabelViewStyle::caption(
        QStringLiteral("Use this tool to flash the STM32 bootloader directly using an STLink "
                       "programmer. This is required for blank STM32 chips or when the "
                       "bootloader is corrupted."));
    about->setWordWrap(true);
    intro->layout()->addWidget(about);
    layout->addWidget(intro);

    QFrame* device = card(QStringLiteral("bootloader_device"));
    device->layout()->addWidget(LabelViewStyle::text(QStringLiteral("Device Type"), 18, true));
    // An image copied into the firmware folder while the page is open is offered the next time
    // the list opens.
    devices_ = new OpeningComboBox([this] { markInstalledImages(); });
    devices_->setObjectName(QStringLiteral("bootloader_device_type"));
    LabelViewStyle::styleDropDown(devices_);
    devices_->setPlaceholderText(QStringLiteral("Select device type"));
    for (const char* name : {"Stadex", "Adlox", "Harnex"})
        devices_->addItem(QString::fromLatin1(name), QString::fromLatin1(name));
    devices_->addItem(QStringLiteral("Tenvo (Not supported via STLink)"), QStringLiteral("Tenvo"));
    markInstalledImages();
    devices_->setCurrentIndex(-1);
    devices_->setMinimumHeight(40);
    connect(devices_, &QComboBox::currentIndexChanged, this, [this](int index) {
        const QVariant value = devices_->itemData(index);
        flow_->chooseByName(value.isValid() ? std::optional<QString>(value.toString())
                                            : std::nullopt);
    });
    device->layout()->addWidget(devices_);
    // What the choice still lacks, where it is made: a type, or the image the type needs.
    note_ = LabelViewStyle::caption({}, QStringLiteral("bootloader_device_note"));
    note_->setWordWrap(true);
    note_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The note leaves once a type is chosen, but its room stays: "Flash Bootloader" below
    // must not move under the pointer.
    LabelViewStyle::keepRoomWhenHidden(note_);
    device->layout()->addWidget(note_);
    layout->addWidget(device);

    QFrame* flash = card(QStringLiteral("bootloader_flash"));
    flash->layout()->addWidget(
        new BootloaderFlashPanel(*flow_, {LabelViewStyle::orange, 0xFF616161, true, false}));
    layout->addWidget(flash);
    return column;
}

QWidget* STLinkBootloaderTab::buildRightColumn() {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);

    QFrame* log = card(QStringLiteral("bootloader_log_card"));
    log->layout()->addWidget(new BootloaderLogPanel(*flow_, 300));
    layout->addWidget(log);

    constexpr QRgb lightBlue = 0xFFE3F2FD;
    constexpr QRgb darkBlue = 0xFF0D47A1;
    QFrame* requirements = card(QStringLiteral("bootloader_requirements"), lightBlue);
    QLabel* heading =
        LabelViewStyle::text(QStringLiteral("ⓘ  Requirements & Instructions"), 16, true);
    heading->setStyleSheet(heading->styleSheet() +
                           QStringLiteral(" color: %1;").arg(LabelViewStyle::rgb(darkBlue)));
    requirements->layout()->addWidget(heading);
    QLabel* lines = LabelViewStyle::text(requirementLines(flow_->vendorDomain()), 14, false,
                                         QStringLiteral("bootloader_requirement_lines"));
    lines->setWordWrap(true);
    lines->setStyleSheet(lines->styleSheet() +
                         QStringLiteral(" color: %1;").arg(LabelViewStyle::rgb(darkBlue)));
    requirements->layout()->addWidget(lines);
    layout->addWidget(requirements);
    return column;
}

// A type whose image is not in the firmware folder cannot be flashed, nor Tenvo, which has
// none: neither can be chosen, and a missing image's entry says where it goes.
void STLinkBootloaderTab::markInstalledImages() {
    auto* model = qobject_cast<QStandardItemModel*>(devices_->model());
    for (int row = 0; model != nullptr && row < model->rowCount(); ++row) {
        QStandardItem* item = model->item(row);
        const QString name = item->data(Qt::UserRole).toString();
        // Tenvo's entry has no image: never installed, and nothing to say where one goes.
        const bool stm32 = row < kStm32Entries;
        const std::optional<QString> missing = stm32 ? flow_->missingImageText(name) : std::nullopt;
        const bool installed = stm32 && !missing;
        const Qt::ItemFlags choosable = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        item->setFlags(installed ? item->flags() | choosable : item->flags() & ~choosable);
        item->setData(installed ? QVariant() : QVariant(QColor(colors::grey)), Qt::ForegroundRole);
        if (!stm32)
            continue;
        item->setText(missing ? name + QStringLiteral(" (image not installed)") : name);
        item->setToolTip(missing.value_or(QString()));
    }
}

void STLinkBootloaderTab::refresh() {
    // A flash reports every line of its tool's output; the list is locked meanwhile, and its
    // images are looked at again once it ends.
    if (!flow_->isFlashing())
        markInstalledImages();
    devices_->setEnabled(!flow_->isFlashing());
    const QString note =
        devices_->currentIndex() >= 0 ? flow_->missingImageText().value_or(QString())
        : flow_->isAnyInstalled()
            ? QStringLiteral("Select a device type for automatic bootloader selection")
            : flow_->noImagesText();
    note_->setText(note);
    note_->setVisible(!note.isEmpty());
}

}  // namespace vg

#include "moc_stlink_bootloader_tab.cpp"
