/*
 * Lets the user pick one port from each of two lists and start or end the connection to both.
 * Control goes out through the actions: a pick, a detect, a connect or a disconnect calls one of
 * them and changes no state here. The result comes back through setInputs, which refills the
 * lists, selects the entries and decides which rows are visible and enabled. Each list keeps the
 * devices it shows in the same order as its combo box entries, so an index in one is an index in
 * the other.
 */
#include "calibration/dual_port_selector.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "calibration/calibration_style.h"
#include "calibration/glyph_icon.h"
#include "calibration/spinner_icon_button.h"
#include "mfg_services/reference_plate_identifier.h"

namespace vg {

using Glyph = GlyphIcon::Glyph;

namespace {

QComboBox* makeList(const char* name, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setMinimumWidth(220);
    calibration_style::styleComboBox(combo);
    return combo;
}

// The field arrives with another parent and moves into the new box, which then owns it together
// with its caption.
QWidget* labelled(const QString& label, QWidget* field, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* caption = new QLabel(label, box);
    calibration_style::styleCaption(caption);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(caption);
    field->setParent(box);
    layout->addWidget(field);
    return box;
}

}  // namespace

// The detect button and both combo boxes are created as children of choosing_, so choosing_ must
// stay declared before them in the header. The actions are moved into actions_ first; the body
// must use that member and not the emptied parameter.
DualPortSelector::DualPortSelector(Clock& clock, Actions actions, QWidget* parent)
    : QFrame(parent),
      actions_(std::move(actions)),
      choosing_(new QWidget(this)),
      detect_(new QToolButton(choosing_)),
      reference_{makeList("reference_port_list", choosing_),
                 {},
                 QStringLiteral("No reference plate detected"),
                 QStringLiteral("Select the reference plate")},
      dut_{makeList("dut_port_list", choosing_),
           {},
           QStringLiteral("No DUT Stadex detected"),
           QStringLiteral("Select the plate under calibration")},
      connect_(new SpinnerIconButton(clock, this)),
      connectRow_(new QWidget(this)),
      disconnectRow_(new QWidget(this)) {
    setObjectName(QStringLiteral("dual_port_selector"));
    calibration_style::styleCard(this);

    auto* title = new QLabel(QStringLiteral("1. Select the two Stadex ports"), choosing_);
    title->setObjectName(QStringLiteral("selector_title"));
    calibration_style::styleTitle(title);
    detect_->setObjectName(QStringLiteral("detect_plates_button"));
    detect_->setToolTip(QStringLiteral("Detect devices"));
    detect_->setIcon(GlyphIcon::icon(Glyph::search, calibration_style::accent, 20));
    detect_->setIconSize(QSize(20, 20));
    detect_->setAutoRaise(true);
    detect_->setCursor(Qt::PointingHandCursor);
    // The marker is passed with its length, so the text does not depend on a terminating zero
    // behind it.
    auto* note = new QLabel(
        QStringLiteral("Reference plates are recognised automatically by their serial (contains "
                       "\"%1\"). Each dropdown only shows its own kind.")
            .arg(QString::fromLatin1(ReferencePlateIdentifier::marker.data(),
                                     static_cast<int>(ReferencePlateIdentifier::marker.size()))),
        choosing_);
    note->setObjectName(QStringLiteral("selector_note"));
    note->setWordWrap(true);
    calibration_style::styleCaption(note);

    auto* heading = new QHBoxLayout;
    heading->addWidget(title, 1);
    heading->addWidget(detect_);
    auto* lists = new QHBoxLayout;
    lists->setSpacing(14);
    lists->addWidget(labelled(QStringLiteral("Reference plate"), reference_.combo, choosing_), 1);
    lists->addWidget(
        labelled(QStringLiteral("Device under calibration (DUT)"), dut_.combo, choosing_), 1);
    auto* choosingLayout = new QVBoxLayout(choosing_);
    choosingLayout->setContentsMargins(0, 0, 0, 0);
    choosingLayout->setSpacing(10);
    choosingLayout->addLayout(heading);
    choosingLayout->addWidget(note);
    choosingLayout->addLayout(lists);

    connect_->setObjectName(QStringLiteral("connect_both_button"));
    calibration_style::styleFilledButton(connect_);
    connect_->setRestingIcon(GlyphIcon::icon(Glyph::play, calibration_style::onAccent));
    auto* connectLayout = new QHBoxLayout(connectRow_);
    connectLayout->setContentsMargins(0, 0, 0, 0);
    connectLayout->addWidget(connect_);
    connectLayout->addStretch();

    auto* disconnect = new QPushButton(QStringLiteral("Disconnect both"), disconnectRow_);
    disconnect->setObjectName(QStringLiteral("disconnect_both_button"));
    disconnect->setIcon(GlyphIcon::icon(Glyph::stop, calibration_style::red));
    calibration_style::styleOutlinedButton(disconnect, calibration_style::red);
    auto* disconnectLayout = new QHBoxLayout(disconnectRow_);
    disconnectLayout->setContentsMargins(0, 0, 0, 0);
    disconnectLayout->addWidget(disconnect);
    disconnectLayout->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(12);
    layout->addWidget(choosing_);
    layout->addWidget(connectRow_);
    layout->addWidget(disconnectRow_);

    // Builds the handler for one list. It refers to the list member itself, so it sees the devices
    // of the latest fill, while the action is copied into it. The index is checked against the
    // devices, since a combo box uses -1 for no entry. What goes to the action is the port name,
    // although the user sees the serial number.
    const auto chosen = [this](PortList& list, const std::function<void(std::string)>& set) {
        return [this, &list, set](int index) {
            if (!filling_ && index >= 0 && index < static_cast<int>(list.listed.size()))
                set(list.listed[static_cast<std::size_t>(index)].portName());
        };
    };
    // The activated signal reports a pick by the user, even of the entry already selected. The
    // currentIndexChanged signal would also fire when fill sets the index.
    connect(reference_.combo, &QComboBox::activated, this, chosen(reference_, actions_.setRefPort));
    connect(dut_.combo, &QComboBox::activated, this, chosen(dut_, actions_.setDutPort));
    connect(detect_, &QToolButton::clicked, this, [this] { actions_.detectDevices(); });
    connect(connect_, &QPushButton::clicked, this, [this] { actions_.openPorts(); });
    connect(disconnect, &QPushButton::clicked, this, [this] { actions_.reset(); });
}

// Brings one list in line with the inputs. The selection is set from the inputs on each call, so a
// pick that the owner did not take over is undone here by the next update.
void DualPortSelector::fill(PortList& list, const std::vector<AvailableUsbDevice>& devices,
                            const std::optional<std::string>& selected, bool opening) {
    // Entries are rebuilt only when the devices differ, so repeated updates with the same devices
    // leave the combo box entries alone. The stored devices and the entries must change together,
    // because handlers and selection share their indices.
    if (devices != list.listed) {
        list.listed = devices;
        list.combo->clear();
        for (const AvailableUsbDevice& device : devices)
            list.combo->addItem(QString::fromStdString(device.serialNumber()),
                                QString::fromStdString(device.portName()));
    }
    // Qt shows the placeholder while the current index is -1, which is the case the two hints are
    // for.
    list.combo->setPlaceholderText(list.listed.empty() ? list.emptyHint : list.choiceHint);
    // With ports A, B and C listed and B selected, the loop ends with 1. An empty selection equals
    // no port name, and a selected port that is no longer listed matches nothing, so both leave -1
    // and the placeholder appears.
    int chosen = -1;
    for (std::size_t i = 0; i < list.listed.size(); ++i)
        if (selected == list.listed[i].portName())
            chosen = static_cast<int>(i);
    list.combo->setCurrentIndex(chosen);
    // A list without entries cannot be opened.
    list.combo->setEnabled(!opening && !list.listed.empty());
}

// Both lists are filled before the tooltip is worked out, because missingChoice reads the stored
// devices to choose its hints.
void DualPortSelector::setInputs(const Inputs& inputs) {
    // While this is set the handlers ignore what the combo boxes report, so filling them cannot
    // call the port actions.
    filling_ = true;
    fill(reference_, inputs.referenceDevices, inputs.selectedRefPort, inputs.opening);
    fill(dut_, inputs.dutDevices, inputs.selectedDutPort, inputs.opening);
    filling_ = false;
    detect_->setEnabled(!inputs.opening);

    // Choosing and connecting give way to disconnecting as a whole: the connect and disconnect
    // rows are never both meant to be visible, as they follow opposite values of one flag.
    choosing_->setVisible(!inputs.connected);
    disconnectRow_->setVisible(inputs.connected);
    connectRow_->setVisible(!inputs.connected);
    connect_->setBusy(inputs.opening);
    connect_->setText(inputs.opening ? QStringLiteral("Opening...")
                                     : QStringLiteral("Connect both"));
    // Both ports must be chosen and must differ. The emptiness tests come first, as they guard the
    // dereferences after them.
    const bool distinctPorts = inputs.selectedDutPort && inputs.selectedRefPort &&
                               *inputs.selectedDutPort != *inputs.selectedRefPort;
    connect_->setEnabled(!inputs.opening && !inputs.connected && distinctPorts);
    connect_->setToolTip(inputs.opening || inputs.connected ? QString() : missingChoice(inputs));
}

// The pairs hold pointers, so neither list nor selection is copied, and the reference plate is
// named first. With no reference plate listed and a DUT listed but not chosen, the result is "No
// reference plate detected. Select the plate under calibration".
QString DualPortSelector::missingChoice(const Inputs& inputs) const {
    QStringList missing;
    for (const auto& [list, selected] : {std::pair(&reference_, &inputs.selectedRefPort),
                                         std::pair(&dut_, &inputs.selectedDutPort)})
        if (!*selected)
            missing << (list->listed.empty() ? list->emptyHint : list->choiceHint);
    return missing.join(QStringLiteral(". "));
}

}  // namespace vg
