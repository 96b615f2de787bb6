#include "manufacturing/port_wording.h"

namespace vg {

QString PortWording::port() {
#ifdef Q_OS_WIN
    return QStringLiteral("COM port");
#else
    return QStringLiteral("serial port");
#endif
}

QString PortWording::ports() {
    return port() + QLatin1Char('s');
}

QString PortWording::caption() {
#ifdef Q_OS_WIN
    return QStringLiteral("COM Port");
#else
    return QStringLiteral("Serial Port");
#endif
}

}  // namespace vg
