/*
 * Chooses the port's wording at compile time through Q_OS_WIN: port(), ports() and caption()
 * return fixed English words, while selectPortTitle() asks the current translations, so of the
 * four only that title follows the user's language.
 */
#include "manufacturing/port_wording.h"

#include "l10n/app_localizations.h"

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

QString PortWording::selectPortTitle() {
    const auto texts = AppLocalizations::of();
#ifdef Q_OS_WIN
    return QString::fromStdString(texts->selectComPort());
#else
    return QString::fromStdString(texts->selectSerialPort());
#endif
}

}  // namespace vg
