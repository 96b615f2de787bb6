/*
 * Builds the jump instruction articles for a locale from JSON assets. The English file is the
 * base, the language's file is laid over it, and the merged object is turned into one article per
 * jump type. Finished sets are kept in loaded_ by file code and the parsed English file in
 * english_, so later calls skip the reading.
 */
#include "account/jump_instructions_loader.h"

#include <array>
#include <stdexcept>

#include "core/errors.h"

namespace vg {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::array kArticleTypes{JumpType::cmj, JumpType::sj, JumpType::dj};

// The English articles with the language's members laid over them, article by article;
// articles that only the language file has are dropped.
Json laidOver(const Json& base, const std::optional<Json>& language) {
    Json merged = Json::object();
    for (const auto& [name, article] : base.items()) {
        if (!article.is_object())
            throw TypeError("Jump instructions: \"" + name + "\" is not an object");
        Json copy = article;
        if (language && language->contains(name)) {
            const Json& translated = language->at(name);
            if (!translated.is_object()) {
                throw TypeError("Jump instructions: the translated \"" + name +
                                "\" is not an object");
            }
            // Replaces whole members, without merging deeper: a translated list or nested object
            // takes the place of the English one entirely, while members the translation lacks
            // stay English.
            for (const auto& [member, value] : translated.items())
                copy[member] = value;
        }
        merged[name] = std::move(copy);
    }
    return merged;
}

}  // namespace

QString JumpInstructionsLoader::fileCode(const Locale& locale) {
    if (locale.language() == "zh" && locale.country() == "TW")
        return QStringLiteral("zh_TW");
    return QString::fromStdString(locale.language());
}

std::optional<nlohmann::ordered_json> JumpInstructionsLoader::readObject(
    const QString& code) const {
    const QString key =
        QStringLiteral("%1/jump_instructions_%2.json").arg(QLatin1String(folder), code);
    QByteArray bytes;
    try {
        bytes = assets_.read(key);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // The last argument turns parse exceptions off. Malformed text gives a discarded value, which
    // is not an object and so ends as nullopt below.
    Json json = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (!json.is_object())
        return std::nullopt;
    return json;
}

const nlohmann::ordered_json& JumpInstructionsLoader::englishBase() {
    if (!english_) {
        english_ = readObject(QStringLiteral("en"));
        if (!english_) {
            throw std::runtime_error("The English jump instructions (" + std::string(folder) +
                                     "/jump_instructions_en.json) cannot be read");
        }
    }
    // english_ is filled once and not reset afterwards, so the reference stays good for the
    // loader's lifetime.
    return *english_;
}

JumpInstructionArticles JumpInstructionsLoader::load(const Locale& locale) {
    // The file code is the cache key, not the locale, so Chinese with country CN and with country
    // SG share the one entry "zh".
    const QString code = fileCode(locale);
    if (const auto found = loaded_.find(code); found != loaded_.end())
        return found->second;

    const Json& base = englishBase();
    // English needs no overlay; reading its file again would only lay it over itself.
    const Json merged =
        laidOver(base, code == QLatin1String("en") ? std::nullopt : readObject(code));
    JumpInstructionArticles articles;
    for (JumpType type : kArticleTypes) {
        const auto article = merged.find(toJson(type));
        // A jump type without an English article is left out of the map, so its absence is a
        // normal result and not an error.
        if (article != merged.end() && article->is_object())
            articles.emplace(type, JumpInstructionArticle::fromJson(*article));
    }
    // Reached only when every article was built, so an exception above leaves no partial set
    // behind.
    loaded_[code] = articles;
    return articles;
}

}  // namespace vg
