// The translated metric-definition documents, laid over English the way the definition
// loader does it, read with each kind's reader and name every key of every table.

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/consolidated_metric.h"
#include "core/isometric_metric_table.h"
#include "core/jump_metric_table.h"
#include "core/metric_definition_kind.h"
#include "core/metric_definition_set.h"
#include "core/metric_definitions.h"
#include "core/metric_table_merger.h"
#include "core/shared_enums.h"
#include "support/asset_files.h"
#include "support/keys.h"

namespace vg {
namespace {

using test::keysOf;
using Json = nlohmann::ordered_json;

// Drives the per-document suite and the loop over the jump and isometric tables. The phrase test
// and the spot checks keep their own rows, so a language added here needs rows there by hand.
constexpr std::array<std::string_view, 10> kTranslatedMetricDefinitionsLanguages{
    "de", "es", "fr", "it", "cs", "pl", "fi", "tr", "zh", "th"};

// English goes in first as the base and the translation second. Both documents are fetched on each
// call and nothing is stored, so callers get an independent result.
Json mergedDocument(MetricDefinitionKind kind, std::string_view language) {
    return MetricTableMerger::mergeTranslations(test::definitionDocument(kind, "en"),
                                                test::definitionDocument(kind, language));
}

// Loads every kind in the loader's order from the merged documents of `language`.
void loadLanguage(std::string_view language) {
    // The definitions are kept by MetricDefinitions itself, not by the caller: each call replaces
    // the previous language, and the last one loaded stays in place after the test. Tables must
    // therefore be built after this call.
    for (MetricDefinitionKind kind : kMetricDefinitionLoadOrder)
        MetricDefinitions::load(kind, mergedDocument(kind, language));
}

// The name a results row gets for a metric shown on its own in its side or SI column.
std::string rowNameOf(const Metric& metric) {
    // Fills exactly one slot of the row, so displayName has just this metric to take a name from.
    // The row borrows the metric by pointer and is gone when the function returns; the name is
    // returned as a string of its own.
    ConsolidatedMetric row;
    // A symmetry index is known by its key ending, as in avg_rfd_symmetry_index, and by having no
    // side. It has to be tested before the last branch, which would take it for a plain metric.
    if (metric.key.ends_with("_symmetry_index") && !metric.laterality)
        row.symmetryIndex = &metric;
    else if (metric.laterality == Laterality::left)
        row.left = &metric;
    else if (metric.laterality == Laterality::right)
        row.right = &metric;
    else
        row.base = &metric;
    return row.displayName();
}

// Builds the part of the test name that stands for the kind. The suffix tells the single-jump
// table from a kind that shares its folder, since googletest wants unique names within a suite.
std::string kindName(MetricDefinitionKind kind) {
    std::string name(documentFolder(kind));
    if (kind == MetricDefinitionKind::pogoSingleJumpMetricTable)
        name += "_single_jump";
    return name;
}

// Each case is one language paired with one kind, so a failure names the document to look at.
class TranslatedDocument
    : public testing::TestWithParam<std::tuple<std::string_view, MetricDefinitionKind>> {};

// The merge keeps every English key, order and non-text field; the translation gives every
// metric, annotation and group its own name and explanation; the row names the results
// views cut from side and SI names come out clean; and most names read differently from
// English (a document copied from English would fail here).
TEST_P(TranslatedDocument, NamesEveryKeyOverTheEnglishStructure) {
    const auto [language, kind] = GetParam();
    // Both sets are read straight from their documents and bypass the definitions held by
    // MetricDefinitions, so these cases do not depend on what another test loaded.
    const MetricDefinitionSet english =
        MetricDefinitionSet::read(kind, test::definitionDocument(kind, "en"));
    const MetricDefinitionSet merged =
        MetricDefinitionSet::read(kind, mergedDocument(kind, language));

    // The keys are compared before the entries, because the loops below pair each merged entry
    // with its English counterpart.
    EXPECT_EQ(keysOf(merged.metrics), keysOf(english.metrics));
    EXPECT_EQ(keysOf(merged.annotations), keysOf(english.annotations));
    EXPECT_EQ(keysOf(merged.groups), keysOf(english.groups));
    EXPECT_EQ(keysOf(merged.translations), keysOf(english.translations));

    std::size_t names = 0;
    std::size_t translatedNames = 0;
    for (const auto& [key, metric] : merged.metrics) {
        // Adds the key to the message of each failure in this pass, as the expectations below do
        // not mention it.
        SCOPED_TRACE(key);
        const Metric& base = *english.metrics.find(key);
        EXPECT_FALSE(metric.name.empty());
        EXPECT_FALSE(metric.explanation.empty());
        // An explanation has to differ for each single metric, while a name equal to the English
        // one is merely counted below, since short terms can be the same in two languages.
        EXPECT_NE(metric.explanation, base.explanation);
        // From here to hasRelativeMetric the fields are not text: a translation that changed one
        // of them would alter how the metric is shown or grouped, so they must equal English.
        EXPECT_EQ(metric.rawUnit, base.rawUnit);
        EXPECT_EQ(metric.decimals, base.decimals);
        EXPECT_EQ(metric.groupKey, base.groupKey);
        EXPECT_EQ(metric.laterality, base.laterality);
        EXPECT_EQ(metric.validJumpTypes, base.validJumpTypes);
        EXPECT_EQ(metric.hasNetMetric, base.hasNetMetric);
        EXPECT_EQ(metric.hasRelativeMetric, base.hasRelativeMetric);
        const std::string row = rowNameOf(metric);
        EXPECT_FALSE(row.empty());
        // The translated documents keep the side ending in its English form, as in "Spitzenkraft -
        // Left", and the row name must come out without it.
        EXPECT_EQ(row.find(" - Left"), std::string::npos) << row;
        EXPECT_EQ(row.find(" - Right"), std::string::npos) << row;
        // A row name that differs from the full English name shows that an ending was removed. The
        // translation must then lose one as well: a name with a reworded ending would come back
        // whole, equal to metric.name, and fail.
        if (rowNameOf(base) != base.name) {  // English cut a side or SI ending off
            EXPECT_NE(row, metric.name) << "the translated name keeps no ending to cut";
        }
        ++names;
        // The comparison adds 1 or 0, so this counts the names that differ from English.
        translatedNames += metric.name != base.name;
    }
    // Annotations go through the same split of text and fixed fields as metrics and add to the
    // same two counters, so the majority check at the end covers a kind whether it holds metrics
    // or annotations.
    for (const auto& [key, annotation] : merged.annotations) {
        SCOPED_TRACE(key);
        const PlotAnnotation& base = *english.annotations.find(key);
        EXPECT_FALSE(annotation.name.empty());
        EXPECT_NE(annotation.explanation, base.explanation);
        EXPECT_EQ(annotation.group, base.group);
        EXPECT_EQ(annotation.phase, base.phase);
        EXPECT_EQ(annotation.linkedMetric, base.linkedMetric);
        EXPECT_EQ(annotation.redundantWithPhaseBands, base.redundantWithPhaseBands);
        ++names;
        translatedNames += annotation.name != base.name;
    }
    // Groups are paired by position, not looked up by key. The double bound keeps the index within
    // both lists when their lengths differ; the key comparison above reports that difference.
    // Group names stay out of the counters.
    for (std::size_t i = 0; i < merged.groups.size() && i < english.groups.size(); ++i) {
        SCOPED_TRACE(merged.groups[i].key);
        EXPECT_FALSE(merged.groups[i].name.empty());
        EXPECT_NE(merged.groups[i].description, english.groups[i].description);
    }
    // Abbreviations such as "Rel." may read as in English; the notes may not.
    std::size_t translatedPhrases = 0;
    for (const auto& [key, phrase] : merged.translations) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(phrase.empty());
        // The phrases have a counter of their own, separate from the names.
        translatedPhrases += phrase != *english.translations.find(key);
    }
    // A kind without phrases is skipped, because 0 > 0 would fail it for nothing.
    if (!merged.translations.empty()) {
        // More than half must differ, in whole numbers: of 4 phrases 3 are enough, as 6 > 4, but 2
        // are not, as 4 > 4 is false.
        EXPECT_GT(2 * translatedPhrases, merged.translations.size());
    }
    // Loops over empty sets would check nothing, so a document that yields no metric and no
    // annotation fails here.
    EXPECT_GT(names, 0u);
    // A strict majority again: of 21 names 11 must differ, since 22 > 21, while 10 give just 20.
    EXPECT_GT(2 * translatedNames, names)
        << translatedNames << " of " << names << " names differ from English";
}

// Combine makes the full product, so each language meets each kind of the load order.
INSTANTIATE_TEST_SUITE_P(AllLanguagesAndKinds, TranslatedDocument,
                         testing::Combine(testing::ValuesIn(kTranslatedMetricDefinitionsLanguages),
                                          testing::ValuesIn(kMetricDefinitionLoadOrder)),
                         [](const auto& info) {
                             // Joins language and kind with an underscore, as googletest allows no
                             // other punctuation in a parameter name; a German case starts with
                             // "de_".
                             return std::string(std::get<0>(info.param)) + "_" +
                                    kindName(std::get<1>(info.param));
                         });

// The tables themselves, built after a load in each language, name every one of their keys.
TEST(TranslatedTables, EveryFieldOfTheJumpAndIsometricTablesHasItsLanguagesName) {
    // The languages share one set of loaded definitions, so each pass loads first and builds its
    // tables afterwards, inside the loop. A failed ASSERT ends the whole test and leaves the
    // remaining languages unchecked.
    for (std::string_view language : kTranslatedMetricDefinitionsLanguages) {
        SCOPED_TRACE(language);
        loadLanguage(language);

        const JumpMetricTable jump(JumpType::cmj, Stance::DUAL);
        const std::vector<const Metric*> jumpMetrics = jump.allMetricsAsList();
        // The loop below sees just what the list contains, so the count is compared with the
        // number of keys first; otherwise a metric left out of the list would go unnoticed.
        ASSERT_EQ(jumpMetrics.size(), kJumpMetricKeys.size());
        for (const Metric* metric : jumpMetrics)
            EXPECT_FALSE(metric->name.empty()) << metric->key;

        const IsometricMetricTable isometric(Stance::DUAL, false);
        // The isometric table is asked key by key instead of through a list, so no count is needed
        // here.
        for (std::string_view key : kIsometricMetricKeys)
            EXPECT_FALSE(isometric.metric(key).name.empty()) << key;

        // Fetched again in each pass, so that the names come from the language just loaded.
        const auto annotations =
            MetricDefinitions::loaded(MetricDefinitionKind::jumpPlotAnnotations);
        ASSERT_NE(annotations, nullptr);
        for (std::string_view key : kJumpPlotAnnotationKeys) {
            const PlotAnnotation* annotation = annotations->annotations.find(key);
            // find gives a null pointer for an unknown key, so the test has to stop here before
            // the name is read.
            ASSERT_NE(annotation, nullptr) << key;
            EXPECT_FALSE(annotation->name.empty()) << key;
        }
    }
}

// Net and relative isometric metrics and groups are named from the language's phrases.
TEST(TranslatedTables, IsometricVariantsTakeTheLanguagesPhrases) {
    // Expected texts for one language. The variant names are put together from a phrase, a space
    // and the plain metric name, with the relative phrase before the net one: "Rel." + "Netto" +
    // "Spitzenkraft" gives "Rel. Netto Spitzenkraft".
    struct Case {
        std::string_view language;
        std::string_view net;
        std::string_view relative;
        std::string_view relativeNet;
        std::string_view netGroup;
        std::string_view netNoteEnding;
    };
    // The pieces are joined without regard to grammar or script, so Chinese and Thai have a space
    // between phrase and name too. The note endings include their brackets, which are full-width
    // in Chinese.
    const Case cases[] = {
        {"de", "Netto Spitzenkraft", "Rel. Spitzenkraft", "Rel. Netto Spitzenkraft", "Netto Kraft",
         "(Körpergewicht abgezogen)"},
        {"es", "Neto Fuerza pico", "Rel. Fuerza pico", "Rel. Neto Fuerza pico", "Neto Fuerza",
         "(peso corporal restado)"},
        {"fr", "Net Pic de force", "Rel. Pic de force", "Rel. Net Pic de force", "Net Force",
         "(poids corporel soustrait)"},
        {"it", "Netto Forza di picco", "Rel. Forza di picco", "Rel. Netto Forza di picco",
         "Netto Forza", "(peso corporeo sottratto)"},
        {"cs", "Netto Vrcholová síla", "Rel. Vrcholová síla", "Rel. Netto Vrcholová síla",
         "Netto Síla", "(tělesná tíha odečtena)"},
        {"pl", "Netto Siła szczytowa", "Wzgl. Siła szczytowa", "Wzgl. Netto Siła szczytowa",
         "Netto Siła", "(po odjęciu ciężaru ciała)"},
        {"fi", "Netto Huippuvoima", "Suht. Huippuvoima", "Suht. Netto Huippuvoima", "Netto Voima",
         "(kehonpaino vähennetty)"},
        {"tr", "Net Tepe Kuvvet", "Göreli Tepe Kuvvet", "Göreli Net Tepe Kuvvet", "Net Kuvvet",
         "(vücut ağırlığı çıkarılmış)"},
        {"zh", "净 峰值力", "相对 峰值力", "相对 净 峰值力", "净 力值", "（已减去体重）"},
        {"th", "สุทธิ แรงสูงสุด", "สัมพัทธ์ แรงสูงสุด", "สัมพัทธ์ สุทธิ แรงสูงสุด", "สุทธิ แรง", "(หักน้ำหนักตัวแล้ว)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        loadLanguage(c.language);
        // Built after the load, so that it takes this language's names and phrases.
        IsometricMetricTable table(Stance::DUAL, false);
        // Set before the net and relative metrics are asked for. The expectations compare names
        // and notes and no values, so none of them depends on the figure 800.
        table.setSystemWeight(800.0);
        EXPECT_EQ(table.fPeakNet().name, c.net);
        EXPECT_EQ(table.fPeakRelative().name, c.relative);
        EXPECT_EQ(table.fPeakRelativeNet().name, c.relativeNet);
        // Just the ending is compared; the text before it may change without touching this test.
        EXPECT_TRUE(table.fPeakNet().explanation.ends_with(c.netNoteEnding))
            << table.fPeakNet().explanation;
        // Stays empty when the table has no force_net group, and an empty optional equals no
        // string, so a missing group fails the comparison below instead of passing for an unnamed
        // one.
        std::optional<std::string> netGroup;
        for (const MetricGroup& group : table.metricGroups())
            if (group.key == "force_net")
                netGroup = group.name;
        EXPECT_EQ(netGroup, std::string(c.netGroup));
    }
}

// Spot checks: names where the language's word differs from English.
TEST(TranslatedTables, SpotChecksReadTheLanguagesWords) {
    using K = MetricDefinitionKind;
    // The key may belong to a metric or to an annotation; the loop below finds out which from the
    // document of the given kind.
    struct Case {
        std::string_view language;
        K kind;
        std::string_view key;
        std::string_view name;
    };
    // Ten rows for each language, spread over seven kinds. The endings " - Left" and " SI" are the
    // same in all languages, since the row names depend on cutting them. A row must hold a name
    // that differs from English, or the last expectation fails; French has swing_end_time where
    // the others have impact_time.
    const Case cases[] = {
        {"de", K::jumpMetricTable, "jump_height_ft", "Sprunghöhe (Flugzeit)"},
        {"de", K::jumpMetricTable, "net_impulse", "Netto-Kraftstoß"},
        {"de", K::jumpMetricTable, "fp1_peak_force", "Spitzenkraft - Left"},
        {"de", K::jumpMetricTable, "avg_rfd_symmetry_index", "Mittlere RFD SI"},
        {"de", K::jumpPlotAnnotations, "takeoff_time", "Absprung"},
        {"de", K::isometricMetricTable, "dt_onset_to_peak_force", "Zeit bis zur Spitzenkraft"},
        {"de", K::golfMetricTable, "tempo_ratio", "Tempoverhältnis"},
        {"de", K::golfSwingAnnotations, "impact_time", "Treffmoment"},
        {"de", K::copMetricTable, "area_of_cop_ellipse", "Ellipsenfläche"},
        {"de", K::pogoMetricTable, "contact_time", "Kontaktzeit"},
        {"es", K::jumpMetricTable, "jump_height_ft", "Altura de salto (tiempo de vuelo)"},
        {"es", K::jumpMetricTable, "net_impulse", "Impulso neto"},
        {"es", K::jumpMetricTable, "fp1_peak_force", "Fuerza pico - Left"},
        {"es", K::jumpMetricTable, "avg_rfd_symmetry_index", "RFD media SI"},
        {"es", K::jumpPlotAnnotations, "takeoff_time", "Despegue"},
        {"es", K::isometricMetricTable, "dt_onset_to_peak_force", "Tiempo hasta fuerza pico"},
        {"es", K::golfMetricTable, "tempo_ratio", "Relación de tempo"},
        {"es", K::golfSwingAnnotations, "impact_time", "Impacto"},
        {"es", K::copMetricTable, "area_of_cop_ellipse", "Área de la elipse"},
        {"es", K::pogoMetricTable, "contact_time", "Tiempo de contacto"},
        {"fr", K::jumpMetricTable, "jump_height_ft", "Hauteur de saut (temps de vol)"},
        {"fr", K::jumpMetricTable, "net_impulse", "Impulsion nette"},
        {"fr", K::jumpMetricTable, "fp1_peak_force", "Pic de force - Left"},
        {"fr", K::jumpMetricTable, "avg_rfd_symmetry_index", "RFD moyen SI"},
        {"fr", K::jumpPlotAnnotations, "takeoff_time", "Décollage"},
        {"fr", K::isometricMetricTable, "dt_onset_to_peak_force", "Temps jusqu'au pic de force"},
        {"fr", K::golfMetricTable, "tempo_ratio", "Rapport de tempo"},
        {"fr", K::golfSwingAnnotations, "swing_end_time", "Fin du swing"},
        {"fr", K::copMetricTable, "area_of_cop_ellipse", "Surface de l'ellipse"},
        {"fr", K::pogoMetricTable, "contact_time", "Temps de contact"},
        {"it", K::jumpMetricTable, "jump_height_ft", "Altezza del salto (tempo di volo)"},
        {"it", K::jumpMetricTable, "net_impulse", "Impulso netto"},
        {"it", K::jumpMetricTable, "fp1_peak_force", "Forza di picco - Left"},
        {"it", K::jumpMetricTable, "avg_rfd_symmetry_index", "RFD media SI"},
        {"it", K::jumpPlotAnnotations, "takeoff_time", "Stacco"},
        {"it", K::isometricMetricTable, "dt_onset_to_peak_force", "Tempo alla forza di picco"},
        {"it", K::golfMetricTable, "tempo_ratio", "Rapporto di tempo"},
        {"it", K::golfSwingAnnotations, "impact_time", "Impatto"},
        {"it", K::copMetricTable, "area_of_cop_ellipse", "Area dell'ellisse"},
        {"it", K::pogoMetricTable, "contact_time", "Tempo di contatto"},
        {"cs", K::jumpMetricTable, "jump_height_ft", "Výška výskoku (doba letu)"},
        {"cs", K::jumpMetricTable, "net_impulse", "Čistý impuls"},
        {"cs", K::jumpMetricTable, "fp1_peak_force", "Vrcholová síla - Left"},
        {"cs", K::jumpMetricTable, "avg_rfd_symmetry_index", "Průměrná RFD SI"},
        {"cs", K::jumpPlotAnnotations, "takeoff_time", "Odraz"},
        {"cs", K::isometricMetricTable, "dt_onset_to_peak_force", "Čas do vrcholové síly"},
        {"cs", K::golfMetricTable, "tempo_ratio", "Poměr tempa"},
        {"cs", K::golfSwingAnnotations, "impact_time", "Zásah míčku"},
        {"cs", K::copMetricTable, "area_of_cop_ellipse", "Plocha elipsy"},
        {"cs", K::pogoMetricTable, "contact_time", "Doba kontaktu"},
        {"pl", K::jumpMetricTable, "jump_height_ft", "Wysokość skoku (czas lotu)"},
        {"pl", K::jumpMetricTable, "net_impulse", "Impuls netto"},
        {"pl", K::jumpMetricTable, "fp1_peak_force", "Siła szczytowa - Left"},
        {"pl", K::jumpMetricTable, "avg_rfd_symmetry_index", "Średnie RFD SI"},
        {"pl", K::jumpPlotAnnotations, "takeoff_time", "Odbicie"},
        {"pl", K::isometricMetricTable, "dt_onset_to_peak_force", "Czas do siły szczytowej"},
        {"pl", K::golfMetricTable, "tempo_ratio", "Współczynnik tempa"},
        {"pl", K::golfSwingAnnotations, "impact_time", "Uderzenie"},
        {"pl", K::copMetricTable, "area_of_cop_ellipse", "Pole elipsy"},
        {"pl", K::pogoMetricTable, "contact_time", "Czas kontaktu"},
        {"fi", K::jumpMetricTable, "jump_height_ft", "Hypyn korkeus (lentoaika)"},
        {"fi", K::jumpMetricTable, "net_impulse", "Nettoimpulssi"},
        {"fi", K::jumpMetricTable, "fp1_peak_force", "Huippuvoima - Left"},
        {"fi", K::jumpMetricTable, "avg_rfd_symmetry_index", "Keskimääräinen RFD SI"},
        {"fi", K::jumpPlotAnnotations, "takeoff_time", "Irtoaminen"},
        {"fi", K::isometricMetricTable, "dt_onset_to_peak_force", "Aika huippuvoimaan"},
        {"fi", K::golfMetricTable, "tempo_ratio", "Temposuhde"},
        {"fi", K::golfSwingAnnotations, "impact_time", "Osuma"},
        {"fi", K::copMetricTable, "area_of_cop_ellipse", "Ellipsin pinta-ala"},
        {"fi", K::pogoMetricTable, "contact_time", "Kontaktiaika"},
        {"tr", K::jumpMetricTable, "jump_height_ft", "Sıçrama Yüksekliği (Uçuş Süresi)"},
        {"tr", K::jumpMetricTable, "net_impulse", "Net İmpuls"},
        {"tr", K::jumpMetricTable, "fp1_peak_force", "Tepe Kuvvet - Left"},
        {"tr", K::jumpMetricTable, "avg_rfd_symmetry_index", "Ortalama RFD SI"},
        {"tr", K::jumpPlotAnnotations, "takeoff_time", "Kalkış"},
        {"tr", K::isometricMetricTable, "dt_onset_to_peak_force", "Tepe Kuvvete Kadar Süre"},
        {"tr", K::golfMetricTable, "tempo_ratio", "Tempo Oranı"},
        {"tr", K::golfSwingAnnotations, "impact_time", "Vuruş"},
        {"tr", K::copMetricTable, "area_of_cop_ellipse", "Elips Alanı"},
        {"tr", K::pogoMetricTable, "contact_time", "Temas Süresi"},
        {"zh", K::jumpMetricTable, "jump_height_ft", "跳跃高度（腾空时间）"},
        {"zh", K::jumpMetricTable, "net_impulse", "净冲量"},
        {"zh", K::jumpMetricTable, "fp1_peak_force", "峰值力 - Left"},
        {"zh", K::jumpMetricTable, "avg_rfd_symmetry_index", "平均发力率 SI"},
        {"zh", K::jumpPlotAnnotations, "takeoff_time", "起跳"},
        {"zh", K::isometricMetricTable, "dt_onset_to_peak_force", "达峰值力时间"},
        {"zh", K::golfMetricTable, "tempo_ratio", "节奏比"},
        {"zh", K::golfSwingAnnotations, "impact_time", "击球"},
        {"zh", K::copMetricTable, "area_of_cop_ellipse", "椭圆面积"},
        {"zh", K::pogoMetricTable, "contact_time", "触地时间"},
        {"th", K::jumpMetricTable, "jump_height_ft", "ความสูงในการกระโดด (เวลาลอยตัว)"},
        {"th", K::jumpMetricTable, "net_impulse", "แรงดลสุทธิ"},
        {"th", K::jumpMetricTable, "fp1_peak_force", "แรงสูงสุด - Left"},
        {"th", K::jumpMetricTable, "avg_rfd_symmetry_index", "RFD เฉลี่ย SI"},
        {"th", K::jumpPlotAnnotations, "takeoff_time", "การพ้นพื้น"},
        {"th", K::isometricMetricTable, "dt_onset_to_peak_force", "เวลาถึงแรงสูงสุด"},
        {"th", K::golfMetricTable, "tempo_ratio", "อัตราส่วนจังหวะ"},
        {"th", K::golfSwingAnnotations, "impact_time", "จังหวะปะทะลูก"},
        {"th", K::copMetricTable, "area_of_cop_ellipse", "พื้นที่วงรี"},
        {"th", K::pogoMetricTable, "contact_time", "เวลาสัมผัสพื้น"},
    };
    // Each document is read once, however many cases name it: reading is what takes the time.
    std::map<K, Json> englishDocuments;
    // English is kept in two forms: the raw document, which each merge starts from, and the set
    // read from it, which supplies the names to compare with.
    std::map<K, MetricDefinitionSet> englishSets;
    // Keyed by language and kind together. The four jumpMetricTable rows of a language share one
    // entry, so the 100 rows need 70 merged reads. The string_view in the key points into the
    // literals of the rows, which outlive the map.
    std::map<std::pair<std::string_view, K>, MetricDefinitionSet> mergedSets;
    for (const Case& c : cases) {
        // Names the row in each failure message, as the comparisons below show just the two texts.
        SCOPED_TRACE(std::string(c.language) + " " + std::string(c.key));
        // Both English maps are filled in the same step, so a kind found in one is also in the
        // other and the at calls below find their entry.
        if (!englishDocuments.contains(c.kind)) {
            englishDocuments.emplace(c.kind, test::definitionDocument(c.kind, "en"));
            englishSets.emplace(c.kind,
                                MetricDefinitionSet::read(c.kind, englishDocuments.at(c.kind)));
        }
        // Runs after the English step because the merge takes its base document from there.
        if (!mergedSets.contains({c.language, c.kind})) {
            mergedSets.emplace(std::pair{c.language, c.kind},
                               MetricDefinitionSet::read(
                                   c.kind, MetricTableMerger::mergeTranslations(
                                               englishDocuments.at(c.kind),
                                               test::definitionDocument(c.kind, c.language))));
        }
        const MetricDefinitionSet& english = englishSets.at(c.kind);
        const MetricDefinitionSet& merged = mergedSets.at({c.language, c.kind});
        std::string name;
        std::string englishName;
        // Annotations are tried first, and a key not found among them is looked up as a metric.
        // One row format thus serves both sorts of document, and the English name is taken from
        // the same sort as the translated one.
        if (const PlotAnnotation* annotation = merged.annotations.find(c.key)) {
            name = annotation->name;
            englishName = english.annotations.find(c.key)->name;
        } else {
            const Metric* metric = merged.metrics.find(c.key);
            // Reached when the key is neither an annotation nor a metric of this kind, for
            // instance after a key was renamed; the test stops before reading a name through the
            // null pointer.
            ASSERT_NE(metric, nullptr);
            name = metric->name;
            englishName = english.metrics.find(c.key)->name;
        }
        EXPECT_EQ(name, c.name);
        // Keeps the rows meaningful: where the word is the same in both languages, the comparison
        // above would also pass on an untranslated document.
        EXPECT_NE(name, englishName);
    }
}

}  // namespace
}  // namespace vg
