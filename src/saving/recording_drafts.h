#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <utility>

namespace vg {

// What the coach typed into the saving dialog for one recording (ForceDataContainer::
// recordingNumber) and has not saved yet, kept for the run beside the recording's save key
// (RecordingUploads): closing the dialog keeps it, opening the dialog again for the same
// recording shows it, and a retry after a refused or unconfirmed save carries it. A save that
// succeeds forgets what its tab held, so the next opening starts empty; another recording starts
// with nothing. Only the newest recording can be saved, so only its draft is kept.
//
// While a save of a tab's fields is under way (Saving), those fields show what is being saved
// and take no input: a text typed then would be forgotten with the draft once the save
// succeeds, unseen. savingChanged() tells the fields when such a save begins or ends.
class RecordingDrafts : public QObject {
    Q_OBJECT

  public:
    // The cloud tab's comment and the tags chosen for a balance trial.
    struct Cloud {
        QString comment;
        QStringList tagIds;
    };
    // The workbook tab's texts typed by hand. Name and team follow the cloud tab's choice
    // until they are edited.
    struct Workbook {
        QString name;
        QString team;
        QString exercise;
        QString comment;
        bool nameEdited = false;
        bool teamEdited = false;
    };
    // The fields of one tab.
    enum class Fields { cloud, workbook };

    // A save of one recording's fields of one tab, under way while this lives.
    class Saving {
      public:
        Saving(RecordingDrafts& drafts, std::uint64_t recording, Fields fields);
        ~Saving();
        Saving(const Saving&) = delete;
        Saving& operator=(const Saving&) = delete;

      private:
        RecordingDrafts& drafts_;
        std::pair<std::uint64_t, Fields> key_;
    };

    using QObject::QObject;

    // The recording's drafts; empty ones for a recording not seen before, which take the place
    // of the drafts of the recording before it.
    Cloud& cloud(std::uint64_t recording) { return of(recording).cloud; }
    Workbook& workbook(std::uint64_t recording) { return of(recording).workbook; }

    // A save of the recording to the cloud, or to a workbook, succeeded.
    void cloudSaved(std::uint64_t recording);
    void workbookSaved(std::uint64_t recording);

    // Whether a save of the recording's fields of the tab is under way.
    bool isSaving(std::uint64_t recording, Fields fields) const {
        return saving_.contains({recording, fields});
    }

  signals:
    void savingChanged();

  private:
    struct Drafts {
        Cloud cloud;
        Workbook workbook;
    };
    Drafts& of(std::uint64_t recording);

    std::uint64_t recording_ = 0;
    Drafts drafts_;
    std::map<std::pair<std::uint64_t, Fields>, int> saving_;
};

}  // namespace vg
