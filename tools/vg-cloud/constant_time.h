#pragma once

#include <QByteArrayView>

namespace vg::cloud {

// Compares two secrets (signatures, password hashes) in a time that depends only on their
// lengths, so that a caller cannot learn how many leading bytes were right.
inline bool equalInConstantTime(QByteArrayView a, QByteArrayView b) {
    if (a.size() != b.size()) {
        return false;
    }
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

}  // namespace vg::cloud
