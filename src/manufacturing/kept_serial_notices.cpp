/*
 * Turns the state of the serial record keeper into the lines shown beside the waiting serials. It
 * only reads the keeper and builds the lines anew on each call, the reason that blocks writing
 * first.
 */
#include "manufacturing/kept_serial_notices.h"

#include <QString>

#include "l10n/app_localizations.h"
#include "mfg_services/serial_record_keeper.h"

namespace vg {

namespace {

// Lengths count UTF-16 units of the QString, not bytes. An entry of 80 is shown whole; one of 81
// keeps its first 79 and gets the ellipsis, which makes 80 again.
std::string shownEntry(const std::string& text) {
    const QString entry = QString::fromStdString(text);
    if (entry.size() <= KeptSerialNotices::shownEntryLength)
        return text;
    return (entry.left(KeptSerialNotices::shownEntryLength - 1) + QChar(0x2026)).toStdString();
}

}  // namespace

std::optional<std::string> KeptSerialNotices::whyNoSerialIsWritten(
    const SerialRecordKeeper& records) {
    const std::optional<SerialRecordKeeper::StoreFailure>& failure = records.storeFailure();
    if (!failure)
        return std::nullopt;
    const auto texts = AppLocalizations::of();
    return failure->kind == SerialRecordKeeper::StoreFailure::Kind::unreadable
               ? texts->serialsWaitingUnreadable(failure->file)
               : texts->serialsWaitingUnwritable(failure->file);
}

std::vector<std::string> KeptSerialNotices::lines(const SerialRecordKeeper& records) {
    const auto texts = AppLocalizations::of();
    std::vector<std::string> lines;
    if (std::optional<std::string> why = whyNoSerialIsWritten(records))
        lines.push_back(std::move(*why));
    // Only waiting serials with an unknown type get a line; the others are passed over.
    for (const SerialRecordKeeper::Waiting& kept : records.waiting())
        if (kept.unknownType)
            lines.push_back(
                texts->serialOfUnknownDeviceType(kept.record.serial, *kept.unknownType));
    const std::vector<std::string> unreadable = records.unreadableEntries();
    if (!unreadable.empty()) {
        std::string entries;
        // All unreadable entries share one line, each shortened on its own and parted by "; ".
        for (const std::string& entry : unreadable)
            entries += (entries.empty() ? "" : "; ") + shownEntry(entry);
        lines.push_back(texts->serialsWaitingEntriesUnreadable(entries));
    }
    return lines;
}

}  // namespace vg
