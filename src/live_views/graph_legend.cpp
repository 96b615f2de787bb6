/*
 * Lists the coloured lines of the force chart in a small panel that lets the mouse through. The
 * signals connected in the constructor all lead to rebuild(), which gets the wanted entries from
 * items() and compares them with shown_, the entries on screen; the rows are replaced only if the
 * two differ. The panel then resizes itself to fit its rows.
 */
#include "live_views/graph_legend.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "account/user_settings_provider.h"
#include "device/device_connection_provider.h"
#include "device/force_data_container.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "live/choice_provider.h"
#include "widgets/app_theme.h"
#include "widgets/ov_box.h"

namespace vg {

namespace {

// A filled bar 26 × 10, or a line 24 × 2 of six equal segments, every other one drawn,
// starting with a gap (three dashes).
class SwatchView : public QWidget {
  public:
    SwatchView(GraphLegend::Swatch swatch, QColor color, QWidget* parent)
        : QWidget(parent), swatch_(swatch), color_(color) {
        // Both kinds are 10 high, so the legend's rows keep one height; the line itself is drawn
        // in the middle of that.
        setFixedSize(swatch == GraphLegend::Swatch::bar ? QSize(26, 10) : QSize(24, 10));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (swatch_ == GraphLegend::Swatch::bar) {
            painter.fillRect(rect(), color_);
            return;
        }
        // With a width of 24 a segment is 4 pixels, and i = 1, 3, 5 puts the dashes at x = 4, 12
        // and 20, each 2 pixels high from y = 4.
        const int segment = width() / 6;
        for (int i = 1; i < 6; i += 2)
            painter.fillRect(QRect(i * segment, height() / 2 - 1, segment, 2), color_);
    }

  private:
    GraphLegend::Swatch swatch_;
    QColor color_;
};

}  // namespace

GraphLegend::GraphLegend(LiveViewServices services, QWidget* parent)
    : QWidget(parent), services_(services) {
    setObjectName(QStringLiteral("graph_legend"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    panel_ = new OvBox(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel_);
    column_ = new QVBoxLayout(panel_);
    column_->setContentsMargins(8, 6, 10, 6 + panel_->contentsMargins().bottom());
    column_->setSpacing(3);
    connect(&services_.devices, &DeviceConnectionProvider::changed, this, &GraphLegend::rebuild);
    connect(&services_.settings, &UserSettingsProvider::changed, this, &GraphLegend::rebuild);
    connect(&services_.choice, &ChoiceProvider::changed, this, &GraphLegend::rebuild);
    // The recording decides the entries when no device is connected, so its start, end and reset
    // have to be followed as well.
    connect(&services_.container, &ForceDataContainer::loggingChangedStream, this,
            &GraphLegend::rebuild);
    connect(&services_.container, &ForceDataContainer::containerWasResetStream, this,
            &GraphLegend::rebuild);
    if (LocalizationScope::hasCurrent()) {
        connect(&LocalizationScope::current(), &LocalizationScope::localeChanged, this,
                &GraphLegend::rebuild);
    }
    rebuild();
}

// Works out the entries afresh from the services and changes nothing. One channel gives a single
// force entry, two give left, right and total. With neither a device nor a recording the count is
// 0 and the kind is plate, which leaves the left entry, plus a body weight line if the isometric
// settings ask for it.
std::vector<GraphLegend::Item> GraphLegend::items() const {
    const auto texts = AppLocalizations::of();
    const auto qs = [](const std::string& text) { return QString::fromStdString(text); };
    const auto device = services_.devices.connectedDevice();
    // After a disconnect the chart still draws the recording: the legend names its lines.
    const ForceDataContainer& container = services_.container;
    const bool recordingShown = !device && !container.loggedSamples().empty();
    const auto& recorded = container.loggedDevice();
    const DeviceType kind =
        device ? device->deviceType
               : (recordingShown && recorded ? recorded->deviceType : DeviceType::plate);
    const int channels =
        device ? device->channels() : (recordingShown ? container.channelsInLoggedData() : 0);

    std::vector<Item> items;
    items.push_back(
        {qs(channels == 1 ? texts->force() : texts->left()), channel1Color, Swatch::bar});
    if (channels > 1) {
        items.push_back({qs(texts->right()), channel2Color, Swatch::bar});
        items.push_back({qs(texts->total()), totalColor, Swatch::bar});
    }
    // The reference line belongs to isometric analysis only. Devices other than plates get the
    // minimum force; a plate gets body weight, and only when the settings have it looked up.
    if (services_.choice.pickedAnalysisType() == AnalysisType::isometric) {
        const IsometricAnalysisSettings settings =
            services_.settings.getIsometricSettingsForDevice(kind);
        const bool findBodyweight = settings.deviceType == DeviceType::plate && settings.findBw;
        if (kind != DeviceType::plate)
            items.push_back({qs(texts->minimumForceAbbreviated()), referenceColor, Swatch::dashed});
        else if (findBodyweight)
            items.push_back({QStringLiteral("BW"), referenceColor, Swatch::dashed});
    }
    return items;
}

QWidget* GraphLegend::item(const Item& item) {
    auto* row = new QWidget(panel_);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new SwatchView(item.swatch, QColor::fromRgba(item.color), row));
    auto* label = new QLabel(item.label, row);
    QFont font(QString::fromLatin1(AppTheme::fontFamily));
    font.setPixelSize(labelPixels);
    label->setFont(font);
    label->setStyleSheet(
        QStringLiteral("color: rgba(255, 255, 255, 138); background: transparent;"));
    layout->addWidget(label);
    layout->addStretch(1);
    return row;
}

// The signals also arrive for changes that do not concern the legend, so equal lists end the work
// here. The comparison covers the lengths too, and the labels, so a new language replaces the
// rows. The first call finds shown_ empty and always builds, as items() returns at least one
// entry.
void GraphLegend::rebuild() {
    std::vector<Item> wanted = items();
    const auto same = [](const Item& a, const Item& b) {
        return a.label == b.label && a.color == b.color && a.swatch == b.swatch;
    };
    if (std::equal(wanted.begin(), wanted.end(), shown_.begin(), shown_.end(), same))
        return;
    // Taking an item out of the layout frees neither the item nor its widget, so both are deleted.
    // The emptied column also makes the numbering of the row names start at 0 again.
    while (QLayoutItem* old = column_->takeAt(0)) {
        delete old->widget();
        delete old;
    }
    for (const Item& entry : wanted) {
        QWidget* row = this->item(entry);
        row->setObjectName(QStringLiteral("legend_item_%1").arg(column_->count()));
        column_->addWidget(row);
        // Shown now rather than from the event loop, so that the size below counts it.
        row->show();
    }
    shown_ = std::move(wanted);
    // The inner layout is brought up to date first, then the outer one, so that the size hint used
    // for the resize already reflects the new rows.
    column_->activate();
    layout()->activate();
    resize(sizeHint());
}

}  // namespace vg

#include "moc_graph_legend.cpp"
