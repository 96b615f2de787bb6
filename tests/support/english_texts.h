#pragma once

#include <memory>

#include "l10n/localization_scope.h"

namespace vg::test {

// English texts for a rig whose code shows catalogue texts; none when the test already holds
// a localisation scope of its own.
inline std::unique_ptr<LocalizationScope> englishTextsUnlessScoped() {
    if (LocalizationScope::hasCurrent())
        return nullptr;
    auto texts = std::make_unique<LocalizationScope>();
    texts->load(Locale("en"));
    return texts;
}

}  // namespace vg::test
