#include "export/xlsx_reader.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <QBuffer>
#include <QHash>
#include <QXmlStreamReader>

namespace vg {

namespace {

// The archive's entries that the reader needs, decompressed under the limits.
class XlsxArchive {
  public:
    XlsxArchive(const QByteArray& bytes, const XlsxReader::Limits& limits)
        : limits_(limits), buffer_(const_cast<QByteArray*>(&bytes)), zip_(&buffer_) {
        if (!zip_.open(QuaZip::mdUnzip))
            throw XlsxReadError("Not an xlsx file");
        const int entries = zip_.getEntriesCount();
        if (entries < 0 || entries > limits_.maxEntries)
            throw XlsxReadError("The workbook holds too many parts");
    }

    bool has(const QString& path) { return zip_.setCurrentFile(path); }

    // The entry's bytes, read in chunks so that a size the headers understate cannot pass.
    QByteArray entry(const QString& path) {
        if (!zip_.setCurrentFile(path))
            throw XlsxReadError("The workbook has no part " + path.toStdString());
        QuaZipFile file(&zip_);
        if (!file.open(QIODevice::ReadOnly))
            throw XlsxReadError("The workbook's part " + path.toStdString() + " cannot be read");
        QByteArray data;
        char chunk[65536];
        for (;;) {
            const qint64 n = file.read(chunk, sizeof chunk);
            if (n < 0)
                throw XlsxReadError("The workbook's part " + path.toStdString() +
                                    " cannot be read");
            if (n == 0)
                break;
            totalBytes_ += n;
            if (data.size() + n > limits_.maxEntryBytes || totalBytes_ > limits_.maxTotalBytes)
                throw XlsxReadError("The workbook is larger than 50 MB when unpacked");
            data.append(chunk, static_cast<qsizetype>(n));
        }
        file.close();
        if (file.getZipError() != UNZ_OK)
            throw XlsxReadError("The workbook's part " + path.toStdString() + " is damaged");
        return data;
    }

  private:
    const XlsxReader::Limits& limits_;
    QBuffer buffer_;
    QuaZip zip_;
    std::int64_t totalBytes_ = 0;
};

// An XML reader that refuses document type declarations: no entity of the file is expanded.
class XlsxXml {
  public:
    explicit XlsxXml(const QByteArray& data) : reader_(data) {}

    bool readNext() {
        reader_.readNext();
        if (reader_.tokenType() == QXmlStreamReader::DTD)
            throw XlsxReadError("The workbook declares a document type");
        if (reader_.hasError())
            throw XlsxReadError("The workbook's XML is malformed: " +
                                reader_.errorString().toStdString());
        return !reader_.atEnd();
    }
    bool isStart(QStringView name) const {
        return reader_.isStartElement() && reader_.name() == name;
    }
    bool isEnd(QStringView name) const { return reader_.isEndElement() && reader_.name() == name; }
    QString attribute(QStringView name) const {
        for (const QXmlStreamAttribute& a : reader_.attributes())
            if (a.qualifiedName() == name || a.name() == name)
                return a.value().toString();
        return {};
    }
    // The text of the current element (which must be a text-only element such as <t> or <v>).
    QString text() {
        QString out;
        while (readNext()) {
            if (reader_.isCharacters())
                out += reader_.text();
            else if (reader_.isEndElement())
                break;
        }
        return out;
    }

  private:
    QXmlStreamReader reader_;
};

QString resolveXlsxTarget(const QString& target) {
    if (target.startsWith('/'))
        return target.mid(1);
    return "xl/" + target;
}

// Relationship id → part path of the workbook's relationships.
QHash<QString, QString> readWorkbookRels(XlsxArchive& archive, QString& sharedStringsPath) {
    QHash<QString, QString> rels;
    XlsxXml xml(archive.entry("xl/_rels/workbook.xml.rels"));
    while (xml.readNext()) {
        if (!xml.isStart(u"Relationship"))
            continue;
        const QString path = resolveXlsxTarget(xml.attribute(u"Target"));
        rels.insert(xml.attribute(u"Id"), path);
        if (xml.attribute(u"Type").endsWith("/sharedStrings"))
            sharedStringsPath = path;
    }
    return rels;
}

std::vector<QString> readSharedStrings(XlsxArchive& archive, const QString& path) {
    std::vector<QString> strings;
    if (path.isEmpty() || !archive.has(path))
        return strings;
    XlsxXml xml(archive.entry(path));
    QString current;
    bool inItem = false;
    bool inPhonetic = false;
    while (xml.readNext()) {
        if (xml.isStart(u"si")) {
            inItem = true;
            current.clear();
        } else if (xml.isEnd(u"si")) {
            strings.push_back(current);
            inItem = false;
        } else if (xml.isStart(u"rPh")) {
            inPhonetic = true;  // pronunciation guides are no part of the text
        } else if (xml.isEnd(u"rPh")) {
            inPhonetic = false;
        } else if (inItem && !inPhonetic && xml.isStart(u"t")) {
            current += xml.text();
        }
    }
    return strings;
}

// "BC12" → (12, 55); none for a reference that is not one.
std::optional<std::pair<int, int>> parseXlsxCellRef(const QString& ref) {
    int column = 0;
    int i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i) {
        column = column * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (column > 16384)
            return std::nullopt;
    }
    bool ok = false;
    const int row = ref.mid(i).toInt(&ok);
    if (column == 0 || !ok || row < 1)
        return std::nullopt;
    return std::pair{row, column};
}

void readXlsxSheetCells(XlsxArchive& archive, const QString& path,
                        const std::vector<QString>& sharedStrings, XlsxSheet& sheet) {
    XlsxXml xml(archive.entry(path));
    int row = 0;
    int column = 0;
    while (xml.readNext()) {
        if (xml.isStart(u"row")) {
            bool ok = false;
            const int r = xml.attribute(u"r").toInt(&ok);
            row = ok ? r : row + 1;
            column = 0;
            continue;
        }
        if (!xml.isStart(u"c"))
            continue;
        const auto ref = parseXlsxCellRef(xml.attribute(u"r"));
        if (ref) {
            row = ref->first;
            column = ref->second;
        } else {
            ++column;
        }
        const QString type = xml.attribute(u"t");
        std::optional<QString> value;
        while (xml.readNext() && !xml.isEnd(u"c")) {
            if (xml.isStart(u"v")) {
                value = xml.text();
            } else if (xml.isStart(u"t")) {  // inline string, plain or in rich-text runs
                value = value.value_or(QString()) + xml.text();
            }
        }
        if (!value)
            continue;
        if (type == "s") {
            bool ok = false;
            const qsizetype index = value->trimmed().toLongLong(&ok);
            if (!ok || index < 0 || static_cast<std::size_t>(index) >= sharedStrings.size())
                throw XlsxReadError("The workbook names a shared text it does not hold");
            value = sharedStrings[static_cast<std::size_t>(index)];
        }
        sheet.cells[{row, column}] = *value;
    }
}

}  // namespace

std::optional<QString> XlsxSheet::cell(int row, int column) const {
    const auto it = cells.find({row, column});
    if (it == cells.end())
        return std::nullopt;
    return it->second;
}

std::vector<XlsxSheet> XlsxReader::read(const QByteArray& bytes, const Limits& limits) {
    XlsxArchive archive(bytes, limits);
    QString sharedStringsPath = "xl/sharedStrings.xml";
    const QHash<QString, QString> rels = readWorkbookRels(archive, sharedStringsPath);
    const std::vector<QString> sharedStrings = readSharedStrings(archive, sharedStringsPath);

    std::vector<XlsxSheet> sheets;
    XlsxXml workbook(archive.entry("xl/workbook.xml"));
    std::vector<std::pair<QString, QString>> order;  // name, part path
    while (workbook.readNext()) {
        if (!workbook.isStart(u"sheet"))
            continue;
        const QString path = rels.value(workbook.attribute(u"r:id"));
        if (path.isEmpty())
            throw XlsxReadError("The workbook names a sheet it does not hold");
        order.emplace_back(workbook.attribute(u"name"), path);
    }
    for (const auto& [name, path] : order) {
        XlsxSheet sheet{name, {}};
        readXlsxSheetCells(archive, path, sharedStrings, sheet);
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

}  // namespace vg
