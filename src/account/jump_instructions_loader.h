#pragma once

#include <QString>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/organisation_records.h"
#include "core/shared_enums.h"
#include "l10n/locale.h"
#include "platform/asset_locator.h"

namespace vg {

// The instruction articles of the jump types that have one (cmj, sj, dj), by jump type.
using JumpInstructionArticles = std::map<JumpType, JumpInstructionArticle>;

// Reads the jump instruction articles in the user's language, laid over the English ones so
// that every article exists even where a translation is missing or incomplete. The English
// file and every finished set of articles are kept for the rest of the run: the application
// holds one loader, and a language is read from the asset files once.
class JumpInstructionsLoader {
  public:
    static constexpr const char* folder = "packages/vigrant_cloud_models/assets/jump_instructions";

    explicit JumpInstructionsLoader(const AssetLocator& assets) : assets_(assets) {}

    // "zh_TW" for Chinese with country TW, the language code alone for every other locale.
    static QString fileCode(const Locale& locale);

    // The articles for the locale. A language file that is missing or not a JSON object is
    // passed over (English is shown). Throws std::runtime_error for a missing or malformed
    // English file, TypeError for an English member that is no object, a language member that
    // is no object where English has one, or an article lacking a member; nothing is kept
    // then, so the next call tries again.
    JumpInstructionArticles load(const Locale& locale);

  private:
    const nlohmann::ordered_json& englishBase();
    std::optional<nlohmann::ordered_json> readObject(const QString& code) const;

    const AssetLocator& assets_;
    std::optional<nlohmann::ordered_json> english_;
    std::map<QString, JumpInstructionArticles> loaded_;
};

}  // namespace vg
