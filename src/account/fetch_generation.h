#pragma once

#include <QString>

namespace vg {

// What a fetch was started for: the user, the organisation and the counter of its holder at
// that moment. The holder moves its counter on whenever it is cleared or pointed elsewhere;
// a fetch whose generation is no longer the holder's drops its result and re-arms nothing,
// so a late reply never fills a list with another user's or organisation's records.
struct FetchGeneration {
    QString userId;
    QString organisationId;
    quint64 counter = 0;

    friend bool operator==(const FetchGeneration&, const FetchGeneration&) = default;
};

}  // namespace vg
