// The label printer as start-up registers it: the maker's texts come from the settings.
#include <QFile>
#include <QTemporaryDir>

#include "app/service_registry.h"
#include "app_test_fixture.h"
#include "labels/serial_label_printer.h"
#include "support/pdf_tools.h"

namespace vg {
namespace {

// Starts the application with an origin country, address and contact lines set in its options,
// then has the registered printer make a serial label. The resulting PDF is read back as text and
// searched for those values.
class LabelWiringTest : public test::AppTest {};

TEST_F(LabelWiringTest, TheLabelsCarryTheMakersTextsOfTheSettings) {
    AppOptions options = this->options();
    options.settings.originCountry = QStringLiteral("Finland");
    options.settings.makerAddressLines = {QStringLiteral("Tehdaskatu 4"),
                                          QStringLiteral("00100 Helsinki, FI")};
    options.settings.makerContactLines = {QStringLiteral("www.maker.example"),
                                          QStringLiteral("help@maker.example")};
    startApp(std::move(options));

    SerialLabelRequest request;
    request.deviceType = QStringLiteral("STADEX");
    request.serialNumber = QStringLiteral("PLATE-R5B1-0825-0001");
    request.includeLogisticsLabel = true;
    // The printer is taken from the running application's registry, not built here, so the test
    // covers how start-up passes the settings to it.
    const QByteArray pdf = app_->registry().get<SerialLabelPrinter>().generateSerialLabel(request);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("label.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    // Closing flushes what QFile still buffers, so the file is complete when its text is read by
    // path.
    file.close();

    const QString text = test::pdfText(path);
    // The colon keeps the two origin texts apart: neither contains the other, so both must be in
    // the PDF.
    for (const char* expected : {"Made in Finland", "Made in: Finland", "Tehdaskatu 4",
                                 "00100 Helsinki, FI", "www.maker.example", "help@maker.example"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Example Street"))) << text.toStdString();
}

}  // namespace
}  // namespace vg
