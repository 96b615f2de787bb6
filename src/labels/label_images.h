#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "labels/pdf_document.h"

namespace vg {

// Reads an asset's bytes by its key ("assets/labels/ce_mark_logo.png"); throws a
// std::runtime_error naming the asset when it cannot.
using AssetReader = std::function<QByteArray(const QString& key)>;

// An asset reader over a folder that holds what the keys name below "assets/".
AssetReader assetFolderReader(const QString& assetFolder);

// The five pictures of the labels, loaded into one document.
struct LabelImages {
    static const QString dcSymbolKey;
    static const QString logoKey;
    static const QString ceMarkKey;
    static const QString rohsKey;
    static const QString wheelieBinKey;

    PdfImage dcSymbol;
    PdfImage logo;
    PdfImage ceMark;
    PdfImage rohs;
    PdfImage wheelieBin;

    // Loads all five, whichever pages will use them.
    static LabelImages load(PdfDocument& pdf, const AssetReader& readAsset);
};

}  // namespace vg
