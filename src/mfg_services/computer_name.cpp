/*
 * Takes the computer's name from the first source that is not empty, ending in a fixed text, so
 * the result is never empty.
 */
#include "mfg_services/computer_name.h"

#include <QString>
#include <QSysInfo>
#include <QtGlobal>

namespace vg {

std::string ComputerName::get() {
    const QString fromEnvironment = qEnvironmentVariable("COMPUTERNAME");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment.toStdString();
    const QString host = QSysInfo::machineHostName();
    if (!host.isEmpty())
        return host.toStdString();
    return "Unknown-PC";
}

}  // namespace vg
