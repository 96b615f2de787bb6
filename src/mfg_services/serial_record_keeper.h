#pragma once

#include <qcoro/qcorotask.h>
#include <nlohmann/json.hpp>

#include <QObject>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/device_type.h"

namespace vg {

class SafeSharedPreferences;
class SerialNumberService;

// The registry's records of the serials written into devices. The registry proposes the next
// serial from its records, so a serial that is in a device without a record would be proposed
// again and written into a second device. Every written serial is therefore kept in the
// preferences from before its record is asked for until the registry has it: a record that
// could not be made outlives the screen that wrote the serial and the application, is named
// by the screens while it waits, and is made again before any new serial is proposed. The
// workflow's serial step and the service page's Serial tab share the one instance.
//
// A record the registry refuses (for another reason than holding that serial already) leaves
// the serial in a device and out of the registry, which may then propose it again. It is kept
// too, marked refused: named by the screens, never written into another device nor taken as a
// proposal, but asked for again only once, at the next start, since asking before every serial
// would hold back every proposal for good on an answer that does not change.
class SerialRecordKeeper : public QObject {
    Q_OBJECT

  public:
    // The preferences key: a list of JSON texts, one per serial waiting for its record.
    static constexpr const char* preferencesKey = "unrecorded_serial_numbers";
    // Why the screens propose no serial while a record waits.
    static constexpr const char* noSerialWhileUnrecordedText =
        "No new serial number is proposed until every serial number written into a device is "
        "recorded: the registry would propose it again.";

    // What the registry records of a written serial.
    struct Record {
        std::string serial;
        DeviceType type = DeviceType::notOurDevice;
        // Entries added to the record ("color_variant", "notes").
        nlohmann::ordered_json extra = nlohmann::ordered_json::object();
        // The record's key, made by the keeper when the serial is first written and sent with
        // every attempt at its record: the registry answers a repeat of it with the record it
        // made, so this station's record is told from another station's of the same serial.
        std::string key;
    };
    // The record of `serial`, written into a device of the registry's `type`; a plate's colour
    // and the operator's notes go with it when there are any.
    static Record recordOf(std::string serial, DeviceType type,
                           const std::optional<std::string>& plateColor, const std::string& notes);
    // What the screens say of a serial whose record the registry refused.
    static std::string refusedText(const std::string& serial, const std::string& reason);

    // A serial in a device without a record, and why the last attempt did not make it.
    struct Waiting {
        Record record;
        std::string failure;
        // The registry refused the record (`failure` says why): it holds back no proposal.
        bool refused = false;
        // The last attempt's answer was lost after the registry may have had the request (cut
        // short, late, the connection broken): the record may exist. The next attempt, under
        // the same key, tells.
        bool mayBeRecorded = false;
        // The device type as the preferences name it, when the registry files no serial under
        // that type (one of a later version, or a hand edit): its record is never asked for
        // and it holds back no proposal, but it goes into no other device, and it is kept
        // under that name.
        std::optional<std::string> unknownType;

        // Whether a record that may yet be made waits: no serial is proposed before it is.
        bool holdsBackProposals() const { return !refused && !unknownType; }
    };

    // Why the serials waiting for a record cannot be kept: the preferences file could not be
    // read (nothing was read from it, and nothing is written over it), or could not be
    // written. While so, a serial written into a device would be kept in memory only.
    struct StoreFailure {
        enum class Kind { unreadable, unwritable };
        Kind kind = Kind::unreadable;
        // The preferences file, as the system writes paths.
        std::string file;
    };

    enum class Outcome {
        recorded,
        // Not recorded, and kept: made again before the next serial.
        notRecorded,
        // The registry answered and would not record it. A serial it already holds is not
        // kept; one refused for another reason is kept as refused.
        refused,
    };
    struct Result {
        Outcome outcome = Outcome::recorded;
        // Why, for anything but recorded: the failure's full text form.
        std::string failure;
    };

    SerialRecordKeeper(SerialNumberService& serials, SafeSharedPreferences& preferences,
                       QObject* parent = nullptr);
    ~SerialRecordKeeper() override;

    // Records a serial just written into a device. A serial that was waiting already (written
    // again into the same device) is a retry under the key it has: the registry's "already
    // recorded" then means that its record was made (by an earlier version, which sent no key).
    QCoro::Task<Result> recordWritten(Record record);
    // Makes the records that wait, and the refused ones kept by an earlier run once; whether
    // none is left that holds back proposals. Records are asked for one at a time: a call
    // while another runs waits for it, so a record being retried still counts as not made.
    // The serials kept are written to the preferences once, after the last record asked for;
    // a list that could not be written before is written again first.
    QCoro::Task<bool> recordWaiting();

    // The serials without a record, oldest first, including one being recorded and the
    // refused ones.
    const std::vector<Waiting>& waiting() const;
    // Whether the serial is in a device without a record (refused ones too): it goes into no
    // other device.
    bool isWaiting(std::string_view serial) const;
    // None while the serials waiting for a record are kept in the preferences.
    const std::optional<StoreFailure>& storeFailure() const;
    // The items of the stored list that are no entry this version reads (not a text, or a text
    // that is no entry), each as its text or, when it is not a text, as compact JSON. They stay
    // in the preferences as they are.
    std::vector<std::string> unreadableEntries() const;

  signals:
    void changed();
    // An attempt at the record of `serial` ended; emitted after the serials kept changed.
    void recordEnded(const std::string& serial, const vg::SerialRecordKeeper::Result& result);

  private:
    struct State;
    // `askRefused`: asks also when the serial is kept as refused.
    // `saveNow`: writes the serials kept when they changed; else they are written later, by
    // the caller.
    static QCoro::Task<Result> attempt(std::shared_ptr<State> state, Record record, bool retry,
                                       bool askRefused, bool saveNow);

    std::shared_ptr<State> state_;
};

}  // namespace vg
