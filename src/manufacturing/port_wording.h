#pragma once

#include <QString>

namespace vg {

// How the manufacturing screens name the port a device appears on, in this system's words:
// "COM port" on Windows, "serial port" on every other system (where there are no COM ports).
// Every text of these screens that names the port takes its word from here.
class PortWording {
  public:
    // "COM port" / "serial port", for the middle of a sentence.
    static QString port();
    // "COM ports" / "serial ports", for the middle of a sentence.
    static QString ports();
    // "COM Port" / "Serial Port", for a field's caption or a dialog's title.
    static QString caption();
    // The title of a dialog that asks for the port, in the user's language.
    static QString selectPortTitle();
};

}  // namespace vg
