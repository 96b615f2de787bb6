#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>

#include "account/recording_save_key.h"
#include "core/recording.h"

namespace vg {

// The cloud save as the cloud tab needs it: the organisation provider's addNewRecording. It
// uploads the raw-force files of the recording's trials, writes their storage paths into the
// trials and saves the recording to the active organisation; it fails with an exception whose
// text the user reads ("No organisation selected. Please select an organisation and try
// again." without an active organisation). isSaving() holds while it runs and changes are
// announced by the organisation provider's changed(). The save key names the recording's save
// and the attempt (RecordingUploads::nextSaveAttempt): a retry with it stores nothing twice,
// and the one recording the cloud holds is what the latest attempt carried.
//
// A save is its owner's (saveOwner(), taken at the press): every wait of it, before the upload
// as well as the upload itself, ends when the owner goes, so that a save never resumes into
// what has gone after it.
class CloudRecordingSaver {
  public:
    virtual ~CloudRecordingSaver() = default;
    virtual QCoro::Task<> addNewRecording(Recording recording, RecordingSaveKey saveKey) = 0;
    virtual bool isSaving() const = 0;
    virtual QObject* saveOwner() = 0;
};

}  // namespace vg
