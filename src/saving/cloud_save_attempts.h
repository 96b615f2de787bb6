#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <cstdint>

#include "account/recording_save_key.h"
#include "saving/saving_services.h"

namespace vg {

class CloudSaveContents;

// The attempts of one press of Save: the contents go to the cloud under the recording's key, and
// a refusal the client can cure is cured there and then, so that it never reaches the coach as
// a failure to try again: a record naming a file the cloud does not hold for it is sent once
// more with every file; files whose names other recordings hold are sent again under names none
// of them holds (the cloud tells which names of their second they hold). Each attempt takes the
// next number of the key and goes out under the pressing user's session or not at all. After
// every attempt, RecordingUploads knows of the record only what is sure: what a confirmed
// attempt named, or, after one that was not confirmed, what the record holds whichever way it
// went. The user is the one whose record the press goes to.
class CloudSaveAttempts {
  public:
    // The cures one press makes at most, each after a refusal that taught the client something
    // new; a cloud that still refuses after them fails the press.
    static constexpr int curesPerPress = 3;

    // `firstKey`: the key taken at the press. Fails as the last attempt failed; a refusal the
    // cures did not mend with SaveRefusedForGood.
    static QCoro::Task<> store(SavingServices services, CloudSaveContents& contents,
                               std::uint64_t recording, QString user, RecordingSaveKey firstKey);
};

}  // namespace vg
