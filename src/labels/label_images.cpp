/*
 * Finds label pictures in a folder and loads them into a PDF document, with a replaceable reader
 * function between the two steps.
 */
#include "labels/label_images.h"

#include <QFile>
#include <stdexcept>

namespace vg {

const QString LabelImages::dcSymbolKey = QStringLiteral("assets/labels/dc_current_symbol.png");
const QString LabelImages::logoKey = QStringLiteral("assets/labels/ORV_logo_text_only.png");
const QString LabelImages::ceMarkKey = QStringLiteral("assets/labels/ce_mark_logo.png");
const QString LabelImages::rohsKey = QStringLiteral("assets/labels/rohs_logo.png");
const QString LabelImages::wheelieBinKey = QStringLiteral("assets/labels/trash_bin_logo.png");

AssetReader assetFolderReader(const QString& assetFolder) {
    // The folder is captured by value, so the reader may outlive the argument it was made from.
    return [assetFolder](const QString& key) {
        const QString prefix = QStringLiteral("assets/");
        // "assets/labels/a.png" is read from "labels/a.png" in the folder; a key without the
        // prefix is used whole.
        const QString relative = key.startsWith(prefix) ? key.mid(prefix.size()) : key;
        QFile file(assetFolder + u'/' + relative);
        if (!file.open(QIODevice::ReadOnly)) {
            throw std::runtime_error("Unable to load asset: " + key.toStdString());
        }
        return file.readAll();
    };
}

// An exception from the reader passes straight through, so the caller gets the whole set or none.
LabelImages LabelImages::load(PdfDocument& pdf, const AssetReader& readAsset) {
    const auto loadOne = [&](const QString& key) {
        return pdf.loadPng(readAsset(key), key.toStdString());
    };
    LabelImages images;
    images.dcSymbol = loadOne(dcSymbolKey);
    images.logo = loadOne(logoKey);
    images.ceMark = loadOne(ceMarkKey);
    images.rohs = loadOne(rohsKey);
    images.wheelieBin = loadOne(wheelieBinKey);
    return images;
}

}  // namespace vg
