#pragma once

#include <memory>
#include <string>
#include <vector>

#include "device/serial_port.h"
#include "device/serial_port_info.h"

namespace vg {

// The serial ports of the system: lists them and hands out (closed) ports by name. The device
// link takes one by reference, so that tests inject ports and port details of their own.
// listPorts() may run on a background thread; implementations keep it free of shared state.
class SerialPortEnumerator {
  public:
    virtual ~SerialPortEnumerator() = default;

    // Every serial port the system knows right now. Throws SerialPortError when the system
    // cannot be asked.
    virtual std::vector<SerialPortInfo> listPorts() const = 0;
    // Whether the system still has a port of that name, for a link that watches its port go:
    // a port taken by name stays "there" even where listPorts() would not offer it. Throws
    // SerialPortError when the system cannot be asked.
    virtual bool isPresent(const std::string& name) const {
        for (const SerialPortInfo& info : listPorts())
            if (info.name == name)
                return true;
        return false;
    }
    // A closed port of that name. Throws SerialPortError when the system knows no such port.
    virtual std::unique_ptr<SerialPort> portByName(const std::string& name) const = 0;
    // Whether listPorts() answers from a list it already holds, without asking the system:
    // such a list needs no thread of its own to keep a screen drawing while it is read.
    virtual bool listsFromMemory() const { return false; }

  protected:
    SerialPortEnumerator() = default;
    SerialPortEnumerator(const SerialPortEnumerator&) = default;
    SerialPortEnumerator& operator=(const SerialPortEnumerator&) = default;
};

}  // namespace vg
