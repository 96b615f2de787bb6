// The locale rules on the catalogues this build ships, in all twelve languages: which class
// a locale gets, and what the Taiwanese catalogue takes over from the simplified-Chinese one.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "l10n/app_localizations.h"
#include "l10n/app_localizations_cs.h"
#include "l10n/app_localizations_de.h"
#include "l10n/app_localizations_en.h"
#include "l10n/app_localizations_es.h"
#include "l10n/app_localizations_fi.h"
#include "l10n/app_localizations_fr.h"
#include "l10n/app_localizations_it.h"
#include "l10n/app_localizations_pl.h"
#include "l10n/app_localizations_th.h"
#include "l10n/app_localizations_tr.h"
#include "l10n/app_localizations_zh.h"
#include "l10n/app_localizations_zh_tw.h"
#include "l10n/cloud_models_localizations.h"
#include "l10n/cloud_models_localizations_cs.h"
#include "l10n/cloud_models_localizations_de.h"
#include "l10n/cloud_models_localizations_en.h"
#include "l10n/cloud_models_localizations_es.h"
#include "l10n/cloud_models_localizations_fi.h"
#include "l10n/cloud_models_localizations_fr.h"
#include "l10n/cloud_models_localizations_it.h"
#include "l10n/cloud_models_localizations_pl.h"
#include "l10n/cloud_models_localizations_th.h"
#include "l10n/cloud_models_localizations_tr.h"
#include "l10n/cloud_models_localizations_zh.h"
#include "l10n/cloud_models_localizations_zh_tw.h"

namespace vg {
namespace {

// The fallback tests below rely on this inheritance: a getter the Taiwanese class does not
// override is answered by its simplified-Chinese base.
static_assert(std::is_base_of_v<AppLocalizationsZh, AppLocalizationsZhTw>);
static_assert(std::is_base_of_v<CloudModelsLocalizationsZh, CloudModelsLocalizationsZhTw>);

// Returns the class of the object itself, not the abstract type the pointer is declared with,
// because typeid looks at the dynamic type of a polymorphic object. The pointer must not be null.
// The result stays usable after the catalogue is destroyed, since type information lives as long
// as the program, so callers may pass a temporary.
template <typename Catalogue>
std::type_index classOf(const std::unique_ptr<Catalogue>& catalogue) {
    const Catalogue& object = *catalogue;
    return typeid(object);
}

// Checks that each of the twelve languages is present in both lists. The order of the lists is not
// checked, and an additional language would not fail the test.
TEST(RealCatalogueLocaleTest, EveryLanguageHasItsTextsInBothCatalogues) {
    const auto app = AppLocalizations::availableLanguages();
    const auto cloud = CloudModelsLocalizations::availableLanguages();
    for (CatalogueLanguage language :
         {CatalogueLanguage::cs, CatalogueLanguage::de, CatalogueLanguage::en,
          CatalogueLanguage::es, CatalogueLanguage::fi, CatalogueLanguage::fr,
          CatalogueLanguage::it, CatalogueLanguage::pl, CatalogueLanguage::th,
          CatalogueLanguage::tr, CatalogueLanguage::zh, CatalogueLanguage::zhTw}) {
        EXPECT_NE(std::find(app.begin(), app.end(), language), app.end()) << toString(language);
        EXPECT_NE(std::find(cloud.begin(), cloud.end(), language), cloud.end())
            << toString(language);
    }
}

// Both catalogues resolve every locale to the same language: Taiwanese only for Chinese with
// the country TW, the country ignored everywhere else.
TEST(RealCatalogueLocaleTest, EachLocaleGetsTheCataloguesOfItsLanguage) {
    // The two catalogues are separate class families, so each locale needs an expected class for
    // each of them.
    struct Case {
        const char* locale;
        std::type_index app;
        std::type_index cloud;
    };
    // For Chinese the country decides and the script does not: zh_Hant_TW gets the Taiwanese
    // classes through TW, while zh-Hant, having no country, gets the simplified ones, as do zh_HK
    // and zh_SG. The row en_TW shows that TW has no effect outside Chinese.
    const Case cases[] = {
        {"cs", typeid(AppLocalizationsCs), typeid(CloudModelsLocalizationsCs)},
        {"de_AT", typeid(AppLocalizationsDe), typeid(CloudModelsLocalizationsDe)},
        {"en_US", typeid(AppLocalizationsEn), typeid(CloudModelsLocalizationsEn)},
        {"en_TW", typeid(AppLocalizationsEn), typeid(CloudModelsLocalizationsEn)},
        {"es", typeid(AppLocalizationsEs), typeid(CloudModelsLocalizationsEs)},
        {"fi_FI", typeid(AppLocalizationsFi), typeid(CloudModelsLocalizationsFi)},
        {"fr_CA", typeid(AppLocalizationsFr), typeid(CloudModelsLocalizationsFr)},
        {"it", typeid(AppLocalizationsIt), typeid(CloudModelsLocalizationsIt)},
        {"pl", typeid(AppLocalizationsPl), typeid(CloudModelsLocalizationsPl)},
        {"th_TH", typeid(AppLocalizationsTh), typeid(CloudModelsLocalizationsTh)},
        {"tr", typeid(AppLocalizationsTr), typeid(CloudModelsLocalizationsTr)},
        {"zh_TW", typeid(AppLocalizationsZhTw), typeid(CloudModelsLocalizationsZhTw)},
        {"zh_Hant_TW", typeid(AppLocalizationsZhTw), typeid(CloudModelsLocalizationsZhTw)},
        {"zh", typeid(AppLocalizationsZh), typeid(CloudModelsLocalizationsZh)},
        {"zh_CN", typeid(AppLocalizationsZh), typeid(CloudModelsLocalizationsZh)},
        {"zh_HK", typeid(AppLocalizationsZh), typeid(CloudModelsLocalizationsZh)},
        {"zh_SG", typeid(AppLocalizationsZh), typeid(CloudModelsLocalizationsZh)},
        {"zh-Hant", typeid(AppLocalizationsZh), typeid(CloudModelsLocalizationsZh)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        const Locale locale = Locale::parse(c.locale);
        EXPECT_EQ(classOf(lookupAppLocalizations(locale)), c.app);
        EXPECT_EQ(classOf(lookupCloudModelsLocalizations(locale)), c.cloud);
    }
}

// Goes through the same lookup as the table above but reads literal texts, so it also notices a
// class that is chosen correctly yet carries the wrong words. Hong Kong is expected to read the
// simplified wording.
TEST(RealCatalogueLocaleTest, TaiwanHongKongAndEnglishInTaiwanReadTheirOwnWords) {
    EXPECT_EQ(lookupAppLocalizations(Locale::parse("zh_TW"))->signOut(), "登出");
    EXPECT_EQ(lookupAppLocalizations(Locale::parse("zh_HK"))->signOut(), "退出登录");
    EXPECT_EQ(lookupAppLocalizations(Locale::parse("en_TW"))->signOut(), "Sign out");
    EXPECT_EQ(lookupCloudModelsLocalizations(Locale::parse("zh_TW"))->refresh(), "重新整理");
    EXPECT_EQ(lookupCloudModelsLocalizations(Locale::parse("zh_HK"))->refresh(), "刷新");
    EXPECT_EQ(lookupCloudModelsLocalizations(Locale::parse("en_TW"))->refresh(), "Refresh");
}

// Where Taiwan uses other words than the mainland, not just other characters.
TEST(RealCatalogueLocaleTest, TaiwaneseOverridesWithTaiwaneseWording) {
    // Both classes are built directly, so this test does not depend on the locale rules.
    const AppLocalizationsZh simplified;
    const AppLocalizationsZhTw taiwanese;
    struct Case {
        // Points to a getter of the base class. Calling it through an object still dispatches
        // virtually, so one pointer yields the simplified text from one object and the Taiwanese
        // text from the other. Only getters without parameters fit this type.
        std::string (AppLocalizations::*member)() const;
        std::string_view simplified;
        std::string_view taiwanese;
    };
    const Case cases[] = {
        {&AppLocalizations::signOut, "退出登录", "登出"},
        {&AppLocalizations::usernameLabel, "用户名", "使用者名稱"},
        {&AppLocalizations::refreshCloudData, "刷新云端数据", "重新整理雲端資料"},
        {&AppLocalizations::cloudPortal, "云端门户", "雲端入口網站"},
        {&AppLocalizations::firmwareUpdate, "固件更新", "韌體更新"},
        {&AppLocalizations::save, "保存", "儲存"},
    };
    for (const Case& c : cases) {
        // Both sides are compared with literals. If the Taiwanese override of signOut were
        // removed, for example, the inherited "退出登录" would appear and the second check would fail,
        // while the first would still pass.
        EXPECT_EQ((simplified.*c.member)(), c.simplified);
        EXPECT_EQ((taiwanese.*c.member)(), c.taiwanese);
    }
    EXPECT_EQ(CloudModelsLocalizationsZh().unitCentimetersLong(), "厘米");
    EXPECT_EQ(CloudModelsLocalizationsZhTw().unitCentimetersLong(), "公分");
}

// Texts written alike in both scripts, and texts every language keeps in English, come from
// the simplified-Chinese class unchanged, templates included.
TEST(RealCatalogueLocaleTest, TaiwaneseReadsTheSimplifiedTextWhereItGivesNone) {
    // The texts are wrapped in functions rather than listed as member pointers because some
    // getters take an argument, and the wrapper gives them all one signature. Each takes the base
    // class by reference, so the call reaches whichever catalogue is passed in.
    const AppLocalizationsZh appZh;
    const AppLocalizationsZhTw appTw;
    const std::vector<std::function<std::string(const AppLocalizations&)>> appTexts{
        [](const AppLocalizations& l) { return l.cancel(); },
        [](const AppLocalizations& l) { return l.cancelButton(); },
        [](const AppLocalizations& l) { return l.back(); },
        [](const AppLocalizations& l) { return l.left(); },
        [](const AppLocalizations& l) { return l.warningTitle(); },
        [](const AppLocalizations& l) { return l.updateNow(); },
        [](const AppLocalizations& l) { return l.tare(); },
        [](const AppLocalizations& l) { return l.bleTroubleshootingMessage(); },
        [](const AppLocalizations& l) { return l.golfGraphTorque(); },
        [](const AppLocalizations& l) { return l.progressComplete("42"); },
        [](const AppLocalizations& l) { return l.firmwareUpdateRequiredTitle("Stadex"); },
        [](const AppLocalizations& l) { return l.golfGraphForceAxis("N"); },
    };
    for (std::size_t i = 0; i < appTexts.size(); ++i) {
        // The functions carry no name, so a failure is identified by its position in the list,
        // counted from 0: index 9 is progressComplete("42").
        SCOPED_TRACE(i);
        EXPECT_EQ(appTexts[i](appTw), appTexts[i](appZh));
    }
    // Equality alone would also hold if both classes returned the same wrong text, so two
    // templates are pinned literally. The caller passes the bare number, and the template itself
    // adds the per cent sign: "42" becomes "已完成 42%".
    EXPECT_EQ(appTw.progressComplete("42"), "已完成 42%");
    EXPECT_EQ(appTw.firmwareUpdateRequiredTitle("Stadex"), "Stadex - 需要更新");

    const CloudModelsLocalizationsZh cloudZh;
    const CloudModelsLocalizationsZhTw cloudTw;
    // The same inheritance is checked for the other catalogue family, which has its own pair of
    // Chinese classes.
    EXPECT_EQ(cloudTw.cancel(), cloudZh.cancel());
    EXPECT_EQ(cloudTw.legStanceLeft(), cloudZh.legStanceLeft());
    EXPECT_EQ(cloudTw.peakForce(), cloudZh.peakForce());
    EXPECT_EQ(cloudTw.power(), cloudZh.power());
    EXPECT_EQ(cloudTw.modifiedRsi(), cloudZh.modifiedRsi());
    // The template puts the unit in full-width brackets. The literal is checked on the Taiwanese
    // object, and the equality on the next line carries it over to the simplified one.
    EXPECT_EQ(cloudTw.jumpComparisonForceUnit("N"), "力（N）");
    EXPECT_EQ(cloudTw.jumpComparisonForceUnit("N"), cloudZh.jumpComparisonForceUnit("N"));
}

// The leg-stance choices name the leg in Chinese while the chart sides stay one character.
TEST(RealCatalogueLocaleTest, ChineseLegStanceNamesTheLeg) {
    // The side and the leg stance are separate getters because Chinese needs two texts, "左" and
    // "左腿". Using one for the other would change what Chinese users read.
    const CloudModelsLocalizationsZh zh;
    EXPECT_EQ(zh.left(), "左");
    EXPECT_EQ(zh.legStanceLeft(), "左腿");
    EXPECT_EQ(zh.right(), "右");
    EXPECT_EQ(zh.legStanceRight(), "右腿");
    const CloudModelsLocalizationsTh th;
    // Thai has the same text for both, so a mix-up of the two getters would go unnoticed there and
    // shows only in a language such as Chinese.
    EXPECT_EQ(th.legStanceLeft(), th.left());
    EXPECT_EQ(th.legStanceRight(), th.right());
}

}  // namespace
}  // namespace vg
