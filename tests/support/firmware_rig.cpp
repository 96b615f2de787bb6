/*
 * Joins a firmware update provider to a device link rig, sharing its facade, dialogs, ports and
 * clock. Simulated USB devices are added as ports, and connectUsb scans and connects through the
 * facade. runUntil drives the work: each round does a step, then moves the clock by 1 ms.
 */
#include "support/firmware_rig.h"

#include "platform/build_settings.h"

namespace vg::test {

using namespace std::chrono_literals;

FirmwareRig::FirmwareRig(DeviceLinkRig::Bluetooth bluetooth)
    : link(DeviceLinkRig::Choice::recorded, ticks.factory(), bluetooth) {
    useEsp32Programmers(programmers.factory());
}

void FirmwareRig::useEsp32Programmers(Esp32ProgrammerFactory factory) {
    // Destroys the old provider first; the assignment alone would build the new one while the old
    // still used the same connection.
    provider.reset();
    provider = std::make_unique<FirmwareUpdateProvider>(FirmwareUpdateProvider::Services{
        .connection = *link.facade,
        .dialogs = link.dialogs,
        .ports = link.ports,
        .images = FirmwareImageFolder(firmware.path()),
        .bootloaderKeyText = BuildSettings::compiledIn().bootloaderInitText.toStdString(),
        .esp32Programmers = std::move(factory),
        .clock = link.clock,
    });
}

FirmwareRig::~FirmwareRig() {
    // Waiting dialogs end and their events arrive while the provider still exists.
    link.dialogs.closeAllDialogs();
    QCoreApplication::sendPostedEvents();
    provider.reset();
}

std::shared_ptr<SimulatedDevicePeer> FirmwareRig::addUsbDevice(SimulatedDevicePeer::Profile profile,
                                                               std::string usbSerial,
                                                               std::string portName, int vendorId,
                                                               int productId) {
    auto peer = std::make_shared<SimulatedDevicePeer>(link.clock, std::move(profile));
    SerialPortInfo info;
    info.name = std::move(portName);
    info.usbVendorId = vendorId;
    info.usbProductId = productId;
    if (!usbSerial.empty())
        info.usbSerial = std::move(usbSerial);
    link.ports.addPort(info, peer);
    return peer;
}

void FirmwareRig::step() {
    // USB workers tick when the clock's count divides by ten, so not on each round of runUntil.
    if (link.clock.steadyTime().count() % 10 == 0)
        ticks.tick();
    QCoreApplication::sendPostedEvents();
}

bool FirmwareRig::runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    // The condition is tested before each step and once after the last, so a limit of 2 s allows
    // 2,000 steps and one already met takes none.
    for (auto i = limit.count(); i > 0 && !done(); --i) {
        step();
        link.advance(1ms);
    }
    return done();
}

bool FirmwareRig::connectUsb() {
    const auto scan = link.start(link.facade->scanForUsbPorts());
    // The scan gets 2 s of clock time first; if it is still unfinished, it may be waiting for a
    // crash report, which needs real time.
    if (!runUntil([&] { return scan->finished; }, 2s) && !DeviceLinkRig::finishWithNetwork(*scan))
        return false;
    const auto& ports = link.facade->usbProvider().availablePorts();
    if (ports.empty())
        return false;
    link.facade->connectToUsb(ports.front());
    return runUntil([&] { return link.facade->isConnected() && !link.facade->isConnecting(); },
                    20s);
}

}  // namespace vg::test
