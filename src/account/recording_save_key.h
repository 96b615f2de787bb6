#pragma once

#include <QString>

namespace vg {

// What names one attempt to save a recording to the cloud: the recording's key, the same for
// every attempt to save it, and the attempt's number, counted from 1. The cloud keeps one
// recording per key of its user, holding what the latest attempt carried, whatever order the
// attempts reach it in.
struct RecordingSaveKey {
    QString key;
    int attempt = 1;
};

}  // namespace vg
