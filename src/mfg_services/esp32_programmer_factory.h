#pragma once

#include "device/firmware/esp32_firmware_programmer.h"
#include "mfg_services/manufacturing_tools.h"

namespace vg {

class SerialPortEnumerator;

// The ESP32 programmers of the firmware updates' blank-device flashes: each a fresh
// ESP32Programmer (esptool from the tools folder), uninitialised until the provider asks.
// The tools and the ports must outlive every programmer made.
Esp32ProgrammerFactory esp32ProgrammerFactory(ManufacturingTools tools,
                                              const SerialPortEnumerator& ports);

}  // namespace vg
