// Results-style lines in Thai and in both Chinese scripts, laid out and drawn offscreen with
// the application's font: every character finds a glyph in a font of its script, and the
// line leaves ink on the picture. Fails when the machine lacks fonts for these scripts.
#include <gtest/gtest.h>

#include <QDir>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QtMath>
#include <algorithm>
#include <string>
#include <vector>

#include "l10n/app_localizations_th.h"
#include "l10n/app_localizations_zh.h"
#include "l10n/app_localizations_zh_tw.h"
#include "l10n/cloud_models_localizations_th.h"
#include "l10n/cloud_models_localizations_zh.h"
#include "l10n/cloud_models_localizations_zh_tw.h"
#include "support/qt_application.h"

namespace vg {
namespace {

// A line as the jump results show it: title, jump number and a few metrics with values.
QString resultsLine(const AppLocalizations& app, const CloudModelsLocalizations& cloud) {
    // The numbers and units are literals; the characters in the tested script come from the
    // localized labels alone. The concatenation works on UTF-8 bytes.
    const std::string line = app.jumpResults() + " · " + app.jumpNumber(3) + " · " +
                             cloud.jumpHeight() + ": 34.2 cm · " + cloud.flightTime() +
                             ": 0.528 s · " + cloud.peakForce() + ": 2150 N · " +
                             cloud.legStanceLeft() + " / " + cloud.legStanceRight();
    // fromStdString decodes the bytes as UTF-8, which the labels and the middle dots in the
    // literals both need.
    return QString::fromStdString(line);
}

// Counts whole code points: toUcs4 joins surrogate pairs, so a Han character outside the basic
// plane counts once. Digits, spaces and punctuation shared between scripts belong to Script_Common
// and add nothing.
int charactersOfScript(const QString& text, QChar::Script script) {
    int count = 0;
    for (char32_t c : text.toUcs4())
        count += QChar::script(c) == script;
    return count;
}

// One language's line with two font conditions: system must have an installed family before the
// test goes on, while fontSystems is the possibly wider set accepted for the fonts really used.
struct ScriptCase {
    // Serves as test name suffix and as part of the picture's file name, so it must be unique and
    // hold just letters, digits and underscores.
    const char* name;
    QFontDatabase::WritingSystem system;
    QChar::Script script;
    QString text;
    // A font that claims one of these draws the script (a simplified-Chinese font may well
    // carry the traditional characters too).
    QList<QFontDatabase::WritingSystem> fontSystems;
};

class ScriptRendering : public testing::TestWithParam<ScriptCase> {
  protected:
    // The font database and text layout need a running Qt GUI application; the fixture's
    // constructor runs before the test body, so it is there in time.
    ScriptRendering() { test::qtApplication(); }
};

TEST_P(ScriptRendering, EveryCharacterHasAGlyphAndTheLineIsDrawn) {
    const ScriptCase& c = GetParam();
    ASSERT_FALSE(QFontDatabase::families(c.system).isEmpty())
        << "no font for " << QFontDatabase::writingSystemName(c.system).toStdString()
        << " is installed (scripts/setup installs fonts-noto-cjk and fonts-thai-tlwg)";
    // Keeps the later checks from passing on a line that holds hardly any of the script, and puts
    // the ink threshold at the end at 20 * 10 = 200 pixels or more.
    ASSERT_GE(charactersOfScript(c.text, c.script), 10) << c.text.toStdString();

    const QFont font = QGuiApplication::font();
    QTextLayout layout(c.text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // One line is created, so its width must exceed the whole text; whatever wrapped past it would
    // be neither laid out nor checked.
    line.setLineWidth(100000);
    layout.endLayout();

    // Font fallback can split the line into several runs, each with its own raw font, so a
    // character the application font lacks shows up in another font's run.
    const QList<QGlyphRun> runs = layout.glyphRuns();
    ASSERT_FALSE(runs.isEmpty());
    std::vector<QRawFont> fonts;
    bool scriptFontUsed = false;
    for (const QGlyphRun& run : runs) {
        const QRawFont raw = run.rawFont();
        fonts.push_back(raw);
        for (QFontDatabase::WritingSystem system : raw.supportedWritingSystems())
            scriptFontUsed = scriptFontUsed || c.fontSystems.contains(system);
        // Glyph index 0 is a font's "missing glyph" box.
        for (quint32 glyph : run.glyphIndexes())
            EXPECT_NE(glyph, 0u) << "missing glyph in " << raw.familyName().toStdString();
    }
    EXPECT_TRUE(scriptFontUsed) << "no run was set in a font of the script";
    for (char32_t character : c.text.toUcs4()) {
        if (QChar::isSpace(character))
            continue;
        // Asks whether one of the fonts used covers the character, whichever run it fell into.
        const bool covered = std::any_of(fonts.begin(), fonts.end(), [&](const QRawFont& raw) {
            return raw.supportsCharacter(character);
        });
        EXPECT_TRUE(covered) << "U+" << std::hex << static_cast<unsigned>(character);
    }

    // The picture is sized from the natural width, not the 100000 given to the line. The extra 8
    // pixels leave a margin of 4 on each side, matching the drawing offset.
    const QSize size(qCeil(line.naturalTextWidth()) + 8, qCeil(line.height()) + 8);
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    {
        // The inner scope ends the painting before the pixels are read.
        QPainter painter(&picture);
        painter.setPen(Qt::black);
        layout.draw(&painter, QPointF(4, 4));
    }
    int inked = 0;
    // Antialiased grey edges count as ink too, since a pixel counts unless it is pure white.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            inked += picture.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(inked, 20 * charactersOfScript(c.text, c.script));

    QDir().mkpath(QString::fromUtf8(VG_SCREENSHOT_DIR));
    // The case name in the file name keeps the three pictures apart.
    picture.save((QString::fromUtf8(VG_SCREENSHOT_DIR) + QStringLiteral("/results_line_")) +
                 QString::fromUtf8(c.name) + QStringLiteral(".png"));
}

// Both Chinese cases test for Script_Han, because Unicode gives simplified and traditional
// characters one script; they differ in text and in the writing system that must be installed.
INSTANTIATE_TEST_SUITE_P(
    ThaiAndChinese, ScriptRendering,
    testing::Values(
        ScriptCase{"th",
                   QFontDatabase::Thai,
                   QChar::Script_Thai,
                   resultsLine(AppLocalizationsTh(), CloudModelsLocalizationsTh()),
                   {QFontDatabase::Thai}},
        ScriptCase{"zh",
                   QFontDatabase::SimplifiedChinese,
                   QChar::Script_Han,
                   resultsLine(AppLocalizationsZh(), CloudModelsLocalizationsZh()),
                   {QFontDatabase::SimplifiedChinese, QFontDatabase::TraditionalChinese}},
        ScriptCase{"zh_TW",
                   QFontDatabase::TraditionalChinese,
                   QChar::Script_Han,
                   resultsLine(AppLocalizationsZhTw(), CloudModelsLocalizationsZhTw()),
                   {QFontDatabase::SimplifiedChinese, QFontDatabase::TraditionalChinese}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vg
