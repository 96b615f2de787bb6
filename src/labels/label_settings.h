#pragma once

#include <QString>
#include <QStringList>

namespace vg {

struct BuildSettings;

// The maker's texts printed on the labels. The defaults are neutral placeholders; the
// application fills them from its settings.
struct LabelSettings {
    // The texts the build's settings name.
    static LabelSettings fromBuildSettings(const BuildSettings& settings);

    // Printed after "Made in" on the serial and logistics labels.
    QString originCountry = QStringLiteral("EU");
    // The street line, then postcode, city and country code.
    QStringList makerAddressLines = {QStringLiteral("Example Street 1"),
                                     QStringLiteral("00100 Example City, XX")};
    // The web address, then the support e-mail address.
    QStringList makerContactLines = {QStringLiteral("www.example.com"),
                                     QStringLiteral("support@example.com")};
};

}  // namespace vg
