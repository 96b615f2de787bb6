// The language switch as the application makes it: the locale provider loads the metric
// definitions and announces the locale, the localisation scope then installs the catalogues,
// and a window retranslates. The window here stands in for the root window: it shows a
// catalogue text, a metric name of the loaded jump table and the offered languages with their
// flags, and is written to screenshots/ at every step.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "account/locale_info.h"
#include "account/locale_provider.h"
#include "core/jump_metric_table.h"
#include "l10n/localization_scope.h"
#include "support/counting_asset_locator.h"
#include "support/preferences_folder.h"
#include "support/qt_application.h"
#include "support/task_result.h"

namespace vg {
namespace {

class LanguageWindow : public QWidget {
  public:
    LanguageWindow(const LocaleProvider& locales, const AssetLocator& assets) : locales_(locales) {
        auto* layout = new QVBoxLayout(this);
        title_ = new QLabel(this);
        title_->setObjectName("title");
        QFont bold = title_->font();
        bold.setBold(true);
        bold.setPointSize(bold.pointSize() + 4);
        title_->setFont(bold);
        metric_ = new QLabel(this);
        metric_->setObjectName("metricName");
        languages_ = new QListWidget(this);
        languages_->setIconSize(LocaleInfo::flagSize);
        for (const LocaleInfo& info : supportedLocales())
            new QListWidgetItem(QIcon(QPixmap::fromImage(info.flag(assets, devicePixelRatioF()))),
                                info.nativeName, languages_);
        layout->addWidget(title_);
        layout->addWidget(metric_);
        layout->addWidget(languages_);
        resize(360, 420);
        connect(&LocalizationScope::current(), &LocalizationScope::localeChanged, this,
                &LanguageWindow::retranslate);
    }

    void retranslate() {
        const auto app = AppLocalizations::of();
        const auto models = CloudModelsLocalizations::of();
        title_->setText(QString::fromStdString(app->settings()));
        // A table built now carries the definitions of the language just loaded.
        const JumpMetricTable table(JumpType::cmj, Stance::DUAL);
        metric_->setText(QString::fromStdString(models->jumpHeight() + ": ") +
                         QString::fromStdString(table.metricByKey("jump_height_ni")->name));
        for (std::size_t i = 0; i < supportedLocales().size(); ++i) {
            languages_->item(static_cast<int>(i))
                ->setSelected(supportedLocales()[i].locale == locales_.locale());
        }
    }

    QString title() const { return title_->text(); }
    QString metricText() const { return metric_->text(); }

  private:
    const LocaleProvider& locales_;
    QLabel* title_;
    QLabel* metric_;
    QListWidget* languages_;
};

TEST(LanguageSwitch, GermanThenTraditionalChineseThenEnglish) {
    test::qtApplication();
    test::PreferencesFolder folder;
    const test::CountingAssetLocator assets;
    LocalizationScope scope;
    LocaleProvider locales(folder.preferences(), assets,
                           [](const QString& error) { ADD_FAILURE() << error.toStdString(); });
    // What the root window does when the provider announces a locale.
    QObject::connect(&locales, &LocaleProvider::changed, [&] { scope.load(locales.locale()); });
    test::TaskResult<void> restored(locales.loadSavedLocale());
    ASSERT_TRUE(restored.isDone());
    LanguageWindow window(locales, assets);
    window.retranslate();
    window.show();

    struct Step {
        Locale locale;
        const char* title;
        const char* metric;
        const char* file;
    };
    const std::vector<Step> steps = {
        {Locale("de"), "Einstellungen", "Sprunghöhe: Sprunghöhe (Kraftstoß)", "language_de.png"},
        {Locale("zh", {}, "TW"), "設定", "跳躍高度: 跳跃高度（冲量）", "language_zh_TW.png"},
        {Locale("en"), "Settings", "Jump Height: Jump Height (Impulse)", "language_en.png"},
    };
    QDir().mkpath(VG_SCREENSHOT_DIR);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.file);
        test::TaskResult<void> switched(locales.setLocale(step.locale));
        ASSERT_TRUE(switched.isDone());
        EXPECT_EQ(locales.locale(), step.locale);
        EXPECT_EQ(scope.locale(), step.locale);
        EXPECT_EQ(window.title().toStdString(), step.title);
        EXPECT_EQ(window.metricText().toStdString(), step.metric);
        QApplication::processEvents();
        EXPECT_TRUE(window.grab().save(QDir(VG_SCREENSHOT_DIR).filePath(step.file)));
    }
}

}  // namespace
}  // namespace vg
