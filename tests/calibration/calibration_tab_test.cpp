// The manual calibration screen, offscreen, with simulated devices behind its ports.
#include "calibration/calibration_tab.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <condition_variable>
#include <mutex>

#include "calibration/calibration_settings_card.h"
#include "calibration/calibration_style.h"
#include "calibration/compact_metric.h"
#include "calibration/current_gains_card.h"
#include "calibration/glyph_icon.h"
#include "calibration/status_message.h"
#include "calibration_view_test.h"
#include "widgets/app_theme.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using test::SimulatedDevicePeer;

constexpr const char* kPort = "/dev/ttyUSB0";

// A port list whose answers a test can hold back, so that it sees a detection while the
// system is still being asked: the background listing may otherwise end before the press
// that started it has returned.
class HeldPortList final : public SerialPortEnumerator {
  public:
    explicit HeldPortList(const SerialPortEnumerator& inner) : inner_(inner) {}

    std::vector<SerialPortInfo> listPorts() const override {
        std::unique_lock lock(mutex_);
        released_.wait(lock, [this] { return !held_; });
        return inner_.listPorts();
    }
    std::unique_ptr<SerialPort> portByName(const std::string& name) const override {
        return inner_.portByName(name);
    }

    void hold() {
        const std::lock_guard lock(mutex_);
        held_ = true;
    }
    void release() {
        {
            const std::lock_guard lock(mutex_);
            held_ = false;
        }
        released_.notify_all();
    }

  private:
    const SerialPortEnumerator& inner_;
    mutable std::mutex mutex_;
    mutable std::condition_variable released_;
    bool held_ = false;
};

class CalibrationTabTest : public test::CalibrationViewTest {
  protected:
    // A device on the port and the tab on the screen.
    void attach(SimulatedDevicePeer::Profile profile, const std::string& product,
                const std::string& serial) {
        peer = std::make_shared<SimulatedDevicePeer>(clock, std::move(profile));
        peer->setNoiseCounts(0);
        simulated.addPort({kPort, product, 0x10C4, 0xEA60, product, serial}, peer);
        tab = new CalibrationTab(ports, service, clock, std::nullopt);
        show(tab);
    }

    template <typename T>
    T* find(const char* name) const {
        T* widget = tab->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    bool shown(const char* name) const {
        QWidget* widget = tab->findChild<QWidget*>(QString::fromLatin1(name));
        return widget != nullptr && widget->isVisibleTo(tab);
    }

    // Lets the background port listing of a detection end; its end reaches the tab as an
    // event, however long the listing's thread waited for a processor.
    void waitForDetection() {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !tab->isDetecting(); }, 60'000));
    }

    void click(const char* name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }

    // Clicks Connect and lets the connect sequence run.
    void connectDevice() {
        click("connect_button");
        clock.advance(2500ms);
        ASSERT_TRUE(tab->state().isConnected()) << tab->state().statusMessage();
    }

    int visibleRows() const {
        int rows = 0;
        for (int n = 1; n <= 4; ++n)
            rows += shown(("channel_row_" + std::to_string(n)).c_str());
        return rows;
    }

    std::shared_ptr<SimulatedDevicePeer> peer;
    CalibrationTab* tab = nullptr;
};

TEST_F(CalibrationTabTest, BeforeConnectingTheDeviceIsOfferedAndTheRowsWait) {
    attach(SimulatedDevicePeer::plate(), "Stadex", "PL-R010124-0042");
    auto* list = find<QComboBox>("device_list");
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(list->currentText(), "PL-R010124-0042");
    EXPECT_EQ(list->currentData().toString(), kPort);
    EXPECT_TRUE(list->isEnabled());
    EXPECT_EQ(find<QToolButton>("detect_button")->toolTip(), "Detect Orvane devices");
    EXPECT_EQ(find<QPushButton>("connect_button")->text(), "Connect");
    EXPECT_FALSE(shown("tare_button"));
    EXPECT_FALSE(shown("read_gains_button"));
    EXPECT_FALSE(shown("last_read_label"));
    EXPECT_EQ(visibleRows(), 4);
    // Set and Reset wait for the device, and the line above them says so.
    const QString why = QString::fromLatin1(CalibrationTabState::notConnectedText);
    EXPECT_TRUE(shown("channel_actions_unavailable"));
    EXPECT_EQ(find<QLabel>("channel_actions_unavailable")->text(), why);
    for (const char* name : {"set_button_1", "reset_button_1", "reset_button_4"}) {
        EXPECT_FALSE(find<QPushButton>(name)->isEnabled()) << name;
        EXPECT_EQ(find<QPushButton>(name)->toolTip(), why) << name;
    }
    EXPECT_EQ(find<StatusMessage>("status_message")->message(), "Found 1 Orvane device(s)");
    EXPECT_EQ(find<QLineEdit>("target_weight_field")->text(), "20011");
    EXPECT_LE(find<QWidget>("calibration_column")->width(), CalibrationTab::maxContentWidth);
    // Light grey behind the status while nothing is connected.
    const QImage picture = screenshot("calibration_tab_disconnected");
    QWidget* status = find<QWidget>("status_message");
    const QPoint inside = status->mapTo(window_.get(), QPoint(4, status->height() / 2));
    EXPECT_EQ(picture.pixelColor(inside).name(), "#eeeeee");
}

// "Detect" visibly runs, also when it finds what it found before: below the list, what it found
// and when; the buttons below stay where they are.
TEST_F(CalibrationTabTest, DetectShowsWhatItFoundAndWhen) {
    HeldPortList held(ports);
    tab = new CalibrationTab(held, service, clock, std::nullopt);
    show(tab);
    auto* outcome = find<QLabel>("detect_outcome");
    const auto at = [&] { return clock.now().toString(QStringLiteral("HH:mm:ss")); };
    EXPECT_EQ(outcome->text(), QStringLiteral("No USB device found (%1)").arg(at()));
    QWidget* connectButton = find<QWidget>("connect_button");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    const QPoint place = connectButton->mapTo(tab, QPoint(0, 0));

    clock.advance(7s);
    auto* detect = find<QToolButton>("detect_button");
    held.hold();
    QTest::mouseClick(detect, Qt::LeftButton);
    // While the system is asked, the button turns its ring and cannot be pressed again.
    EXPECT_TRUE(tab->isDetecting());
    EXPECT_TRUE(find<QWidget>("detect_ring")->isVisible());
    EXPECT_FALSE(detect->isEnabled());
    EXPECT_EQ(connectButton->mapTo(tab, QPoint(0, 0)), place);
    held.release();
    waitForDetection();
    EXPECT_FALSE(find<QWidget>("detect_ring")->isVisible());
    EXPECT_TRUE(detect->isEnabled());
    EXPECT_EQ(outcome->text(), QStringLiteral("No USB device found (%1)").arg(at()));
    EXPECT_EQ(connectButton->mapTo(tab, QPoint(0, 0)), place);
    screenshot("calibration_tab_detect_nothing");

    peer = std::make_shared<SimulatedDevicePeer>(clock, SimulatedDevicePeer::plate());
    simulated.addPort({kPort, "Stadex", 0x10C4, 0xEA60, "Stadex", "PL-R010124-0042"}, peer);
    clock.advance(3s);
    QTest::mouseClick(find<QToolButton>("detect_button"), Qt::LeftButton);
    waitForDetection();
    EXPECT_EQ(outcome->text(), QStringLiteral("Found: PL-R010124-0042 (%1)").arg(at()));
    EXPECT_EQ(find<QComboBox>("device_list")->count(), 1);
    delete tab;  // it lists its ports through `held`, which goes first
    tab = nullptr;
}

TEST_F(CalibrationTabTest, WhileConnectingEverythingWaits) {
    attach(SimulatedDevicePeer::plate(), "Stadex", "PL-R010124-0042");
    click("connect_button");
    clock.advance(100ms);
    auto* button = find<QPushButton>("connect_button");
    EXPECT_EQ(button->text(), "Connecting...");
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(find<QComboBox>("device_list")->isEnabled());
    EXPECT_FALSE(find<QToolButton>("detect_button")->isEnabled());
    EXPECT_FALSE(shown("tare_button"));
    EXPECT_FALSE(shown("read_gains_button"));
    EXPECT_EQ(find<StatusMessage>("status_message")->message(), "Connecting...");
    screenshot("calibration_tab_connecting");
    clock.advance(2400ms);
    EXPECT_EQ(button->text(), "Disconnect");
}

TEST_F(CalibrationTabTest, AConnectedPlateShowsItsChannelsAndCalibratesOnce) {
    attach(SimulatedDevicePeer::plate(), "Stadex", "PL-R010124-0042");
    connectDevice();
    EXPECT_TRUE(shown("tare_button"));
    EXPECT_TRUE(shown("read_gains_button"));
    EXPECT_EQ(find<QPushButton>("tare_button")->text(), "Tare");
    EXPECT_EQ(find<QPushButton>("read_gains_button")->text(), "Read Gains");
    EXPECT_FALSE(find<QComboBox>("device_list")->isEnabled());
    EXPECT_EQ(find<QLabel>("last_read_label")->text(), "Last read: just now");
    EXPECT_TRUE(shown("last_read_label"));
    EXPECT_FALSE(shown("channel_actions_unavailable"));
    EXPECT_TRUE(find<QPushButton>("reset_button_1")->toolTip().isEmpty());

    // Load after the automatic tare: "Current" is tared, "ADC" is not.
    clock.advance(500ms);
    peer->setSensitivity({0.8, 1.0, 1.0, 1.0});
    peer->setChannelLoads({20.011 * 9.80665, 10 * 9.80665, 0, 0});
    clock.advance(2s);
    EXPECT_EQ(find<CompactMetric>("current_1")->value(), "16.009 kg");
    EXPECT_EQ(find<CompactMetric>("current_2")->value(), "10.000 kg");
    EXPECT_EQ(find<CompactMetric>("adc_2")->value(),
              QString::number(std::lround(tab->state().displayedValues()[1])));
    EXPECT_EQ(find<CompactMetric>("gain_1")->value(), "32768");
    EXPECT_TRUE(find<QPushButton>("set_button_1")->isEnabled());

    click("set_button_1");
    clock.advance(200ms);
    EXPECT_EQ(find<CompactMetric>("gain_1")->value(), "40960");
    EXPECT_FALSE(find<QPushButton>("set_button_1")->isEnabled());  // reset first
    EXPECT_EQ(find<QPushButton>("set_button_1")->toolTip(),
              "Reset the channel to the default gain to set it again");
    EXPECT_TRUE(find<QPushButton>("reset_button_1")->isEnabled());
    EXPECT_TRUE(find<QPushButton>("set_button_2")->isEnabled());
    EXPECT_EQ(cloud.calibrationRecords().size(), 1u);
    clock.advance(2s);
    const QImage picture = screenshot("calibration_tab_connected_plate");
    // Light green behind the status while connected.
    QWidget* status = find<QWidget>("status_message");
    const QPoint inside = status->mapTo(window_.get(), QPoint(4, status->height() / 2));
    EXPECT_EQ(picture.pixelColor(inside).name(), "#e8f5e9");

    click("reset_button_1");
    clock.advance(200ms);
    EXPECT_EQ(find<CompactMetric>("gain_1")->value(), "32768");
    EXPECT_TRUE(find<QPushButton>("set_button_1")->isEnabled());

    click("connect_button");  // Disconnect
    EXPECT_EQ(find<StatusMessage>("status_message")->message(), "Disconnected");
    EXPECT_FALSE(find<QPushButton>("set_button_1")->isEnabled());
    EXPECT_TRUE(shown("channel_actions_unavailable"));
    EXPECT_EQ(ports.openNow(kPort), 0);
}

// Pulled out while connected: the tab lets go of the port and says so; the readings of the gone
// device, Tare, Read Gains, Set and Reset go with it.
TEST_F(CalibrationTabTest, AnUnpluggedDeviceEndsTheConnectionAndTheScreenSaysSo) {
    attach(SimulatedDevicePeer::plate(), "Stadex", "PL-R010124-0042");
    connectDevice();
    clock.advance(500ms);
    peer->setChannelLoads({20.0 * 9.80665, 0, 0, 0});
    clock.advance(2s);
    ASSERT_EQ(find<CompactMetric>("current_1")->value(), "20.000 kg");

    peer->unplug();
    simulated.removePort(kPort);
    clock.advance(50ms);
    EXPECT_EQ(find<StatusMessage>("status_message")->message(),
              CalibrationTabState::connectionLostText);
    EXPECT_EQ(find<QPushButton>("connect_button")->text(), "Connect");
    EXPECT_FALSE(shown("tare_button"));
    EXPECT_FALSE(shown("read_gains_button"));
    EXPECT_TRUE(shown("channel_actions_unavailable"));
    EXPECT_FALSE(find<QPushButton>("set_button_1")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("reset_button_1")->isEnabled());
    EXPECT_EQ(find<CompactMetric>("current_1")->value(), "0.000 kg");
    EXPECT_TRUE(find<QComboBox>("device_list")->isEnabled());
    EXPECT_EQ(ports.openNow(kPort), 0);
    // Grey behind the status: nothing is connected.
    const QImage picture = screenshot("calibration_tab_device_unplugged");
    QWidget* status = find<QWidget>("status_message");
    const QPoint inside = status->mapTo(window_.get(), QPoint(4, status->height() / 2));
    EXPECT_EQ(picture.pixelColor(inside).name(), "#eeeeee");
}

// A plate swapped at its port, which the system names as before, while the list still shows
// the plate the last search found: the same plate connects again without a search; another one
// is refused, the screen says why and asks for a search, and nothing is recorded under the
// listed plate's serial. After the search it connects as itself.
TEST_F(CalibrationTabTest, APlateSwappedAtItsPortConnectsOnlyAfterASearchListsIt) {
    constexpr const char* plateA = "PL-R010124-0042";
    constexpr const char* plateB = "PL-R010124-0043";
    attach(SimulatedDevicePeer::plate(), "Stadex", plateA);
    peer->setSensitivity({0.8, 1.0, 1.0, 1.0});
    connectDevice();
    clock.advance(500ms);
    peer->setChannelLoads({20.011 * 9.80665, 0, 0, 0});
    clock.advance(2s);
    click("set_button_1");
    clock.advance(200ms);
    click("connect_button");  // Disconnect
    connectDevice();          // the same plate, without a search
    EXPECT_EQ(tab->state().serialNumber(), plateA);
    EXPECT_EQ(find<CompactMetric>("gain_1")->value(), "40960");
    click("connect_button");
    ASSERT_EQ(cloud.calibrationRecords().size(), 1u);

    peer->unplug();
    simulated.removePort(kPort);
    peer = std::make_shared<SimulatedDevicePeer>(clock, SimulatedDevicePeer::plate());
    peer->setNoiseCounts(0);
    peer->setSensitivity({0.8, 1.0, 1.0, 1.0});
    simulated.addPort({kPort, "Stadex", 0x10C4, 0xEA60, "Stadex", plateB}, peer);
    click("connect_button");
    clock.advance(2500ms);
    EXPECT_FALSE(tab->state().isConnected());
    EXPECT_EQ(find<StatusMessage>("status_message")->message(),
              CalibrationTabState::notListedDeviceText);
    EXPECT_EQ(find<QPushButton>("connect_button")->text(), "Connect");
    EXPECT_EQ(find<QComboBox>("device_list")->currentText(), plateA);
    EXPECT_TRUE(find<QToolButton>("detect_button")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("set_button_1")->isEnabled());
    // The readings and gains shown are no longer those of the plate before: they are not this
    // one's.
    EXPECT_EQ(find<CompactMetric>("current_1")->value(), "0.000 kg");
    EXPECT_EQ(find<CompactMetric>("adc_1")->value(), "0");
    EXPECT_EQ(find<CompactMetric>("gain_1")->value(), "32768");
    EXPECT_FALSE(shown("last_read_label"));
    EXPECT_TRUE(peer->commandBytes().empty());
    EXPECT_EQ(ports.openNow(kPort), 0);
    EXPECT_EQ(cloud.calibrationRecords().size(), 1u);
    screenshot("calibration_tab_other_device_at_port");

    QTest::mouseClick(find<QToolButton>("detect_button"), Qt::LeftButton);
    waitForDetection();
    EXPECT_EQ(find<QComboBox>("device_list")->currentText(), plateB);
    connectDevice();
    EXPECT_EQ(tab->state().serialNumber(), plateB);
    clock.advance(500ms);
    peer->setChannelLoads({20.011 * 9.80665, 0, 0, 0});
    clock.advance(2s);
    click("set_button_1");
    clock.advance(200ms);
    ASSERT_EQ(cloud.calibrationRecords().size(), 2u);
    EXPECT_EQ(cloud.calibrationRecords().front().at("serial_number"), plateA);
    EXPECT_EQ(cloud.calibrationRecords().back().at("serial_number"), plateB);
}

// Connect needs a device: with none found it is off and says why, with several it waits for
// the choice, and the list tells the two apart.
TEST_F(CalibrationTabTest, ConnectWaitsForADeviceAndSaysWhy) {
    tab = new CalibrationTab(ports, service, clock, std::nullopt);
    show(tab);
    auto* button = find<QPushButton>("connect_button");
    auto* list = find<QComboBox>("device_list");
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->toolTip(), CalibrationTabState::noDeviceText);
    EXPECT_EQ(list->placeholderText(), "No devices found");
    EXPECT_EQ(list->currentIndex(), -1);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(find<StatusMessage>("status_message")->message(), "No Orvane devices found");
    screenshot("calibration_tab_no_device");

    simulated.addPort({kPort, "Stadex", 0x10C4, 0xEA60, "Stadex", "PL-R010124-0042"},
                      std::make_shared<SimulatedDevicePeer>(clock, SimulatedDevicePeer::plate()));
    simulated.addPort({"/dev/ttyUSB1", "Adlox", 0x10C4, 0xEA60, "Adlox", "GR-R010124-0001"});
    QTest::mouseClick(find<QToolButton>("detect_button"), Qt::LeftButton);
    waitForDetection();
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentIndex(), -1);
    EXPECT_EQ(list->placeholderText(), "Select a device");
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->toolTip(), CalibrationTabState::noChoiceText);
    screenshot("calibration_tab_two_devices_none_chosen");

    list->activated(0);
    EXPECT_EQ(list->currentText(), "PL-R010124-0042");
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(button->toolTip().isEmpty());
    connectDevice();
}

// An Adlox, then a plate on the same tab: the field shows the plate's own target, and Set
// makes the plate's reference weight read true.
TEST_F(CalibrationTabTest, APlateAfterAnAdloxIsSetAgainstItsOwnTarget) {
    attach(SimulatedDevicePeer::groin(), "Adlox", "GR-R010124-0001");
    auto* field = find<QLineEdit>("target_weight_field");
    connectDevice();
    EXPECT_EQ(field->text(), "16130");
    click("connect_button");  // Disconnect

    simulated.removePort(kPort);
    peer = std::make_shared<SimulatedDevicePeer>(clock, SimulatedDevicePeer::plate());
    peer->setNoiseCounts(0);
    peer->setSensitivity({0.8, 1.0, 1.0, 1.0});
    simulated.addPort({kPort, "Stadex", 0x10C4, 0xEA60, "Stadex", "PL-R010124-0042"}, peer);
    QTest::mouseClick(find<QToolButton>("detect_button"), Qt::LeftButton);
    waitForDetection();
    connectDevice();
    EXPECT_EQ(field->text(), "20011");
    clock.advance(500ms);
    peer->setChannelLoads({20.011 * 9.80665, 0, 0, 0});
    clock.advance(2s);
    click("set_button_1");
    clock.advance(200ms);
    EXPECT_EQ(find<CompactMetric>("gain_1")->value(), "40960");
    clock.advance(2s);
    EXPECT_EQ(find<CompactMetric>("current_1")->value(), "20.011 kg");
    screenshot("calibration_tab_plate_after_adlox");
}

TEST_F(CalibrationTabTest, RowsFollowTheDevice) {
    struct Case {
        SimulatedDevicePeer::Profile profile;
        std::string product;
        std::string serial;
        int rows;
        std::string target;
    };
    const Case cases[] = {
        {SimulatedDevicePeer::groin(), "Adlox", "GR-R010124-0001", 2, "16130"},
        {SimulatedDevicePeer::cable(), "Tenvo", "CB-R010124-0001", 1, "20036"},
        {SimulatedDevicePeer::nordic(), "Harnex", "NO-R010124-0001", 4, "20036"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        simulated.removePort(kPort);
        delete tab;
        attach(c.profile, c.product, c.serial);
        if (c.product == "Harnex")
            tab->state().setTargetWeightText("20036");
        connectDevice();
        EXPECT_EQ(visibleRows(), c.rows);
        EXPECT_EQ(find<QLineEdit>("target_weight_field")->text(), QString::fromStdString(c.target));
        peer->setLoad(150.0, 80.0);
        clock.advance(1s);
        screenshot(QString::fromStdString("calibration_tab_" + c.product));
    }
}

TEST_F(CalibrationTabTest, TheTargetWeightTakesDigitsOnly) {
    attach(SimulatedDevicePeer::plate(), "Stadex", "PL-R010124-0042");
    auto* field = find<QLineEdit>("target_weight_field");
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "1a2.3-4 5");
    EXPECT_EQ(field->text(), "12345");
    EXPECT_EQ(tab->state().targetWeightText(), "12345");
}

}  // namespace
}  // namespace vg

namespace vg {
namespace {

// Qt's messages while a test runs; a font scaled by its (absent) point size is refused with
// one.
QStringList qtMessages;
void collectMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    qtMessages << message;
}

// The theme sets the font in pixels: the calibration texts grow and shrink from that size,
// and Qt is never asked for a point size of 0 or less.
TEST(CalibrationTextSizeTest, TitlesCaptionsAndValuesScaleTheThemesPixelSize) {
    test::qtApplication();
    AppTheme::apply(*qApp, 1.0);
    const int base = QApplication::font().pixelSize();
    ASSERT_GT(base, 0);
    qtMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectMessage);

    QLabel title;
    calibration_style::styleTitle(&title);
    QLabel caption;
    calibration_style::styleCaption(&caption);
    CalibrationSettingsCard settings([](const std::string&) {});
    test::ManualClock clock;
    CurrentGainsCard gains(clock, [] {});
    CompactMetric metric(QStringLiteral("Offset"));
    const struct {
        const char* what;
        const QWidget* text;
        double factor;
    } cases[] = {
        {"title", &title, 1.15},
        {"caption", &caption, 0.85},
        {"target weight", settings.field(), 1.8},
        {"gain", gains.findChild<QLabel*>(QStringLiteral("gain_cell_1")), 1.15},
        {"metric value", metric.findChild<QLabel*>(QStringLiteral("metric_value")), 1.2},
    };
    qInstallMessageHandler(previous);
    EXPECT_TRUE(qtMessages.filter(QStringLiteral("QFont::setPointSizeF")).isEmpty())
        << qtMessages.join(QStringLiteral("\n")).toStdString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.text, nullptr);
        EXPECT_EQ(c.text->font().pixelSize(), static_cast<int>(std::lround(base * c.factor)));
    }
}

// Every icon of the calibration screens, large, for review.
TEST(GlyphIconTest, DrawsEveryGlyphPaintedAndDistinct) {
    test::qtApplication();
    QImage sheet(14 * 72, 100, QImage::Format_ARGB32);
    sheet.fill(QColor(0x35, 0x41, 0x50));
    QPainter painter(&sheet);
    std::vector<QImage> drawn;
    for (int glyph = 0; glyph <= static_cast<int>(GlyphIcon::Glyph::spinner); ++glyph) {
        const QPixmap pixmap =
            GlyphIcon::pixmap(static_cast<GlyphIcon::Glyph>(glyph), QColor(0x56, 0xCE, 0xF0), 64);
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(image.isNull()) << "glyph " << glyph;
        // Painted: some pixels are not transparent.
        int painted = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                painted += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        EXPECT_GT(painted, 0) << "glyph " << glyph;
        // Each glyph is its own picture.
        for (std::size_t other = 0; other < drawn.size(); ++other)
            EXPECT_NE(image, drawn[other]) << "glyph " << glyph << " draws as glyph " << other;
        drawn.push_back(image);
        painter.drawPixmap(glyph * 72 + 4, 4, pixmap);
        // The size the screens use.
        painter.drawPixmap(
            glyph * 72 + 27, 76,
            GlyphIcon::pixmap(static_cast<GlyphIcon::Glyph>(glyph), QColor(0x56, 0xCE, 0xF0), 18));
    }
    painter.end();
    QDir().mkpath(QString::fromUtf8(VG_SCREENSHOT_DIR));
    sheet.save((QString::fromUtf8(VG_SCREENSHOT_DIR) + QStringLiteral("/glyph_icons.png")));
}

}  // namespace
}  // namespace vg
