/*
 * Unpacks the bytes of an xlsx file into sheets of text. XlsxReader::read() first indexes the zip
 * archive, then reads the relationships, the shared strings and the list of sheets, and finally
 * the cells of the listed sheets. That order is needed because sheets are found through
 * relationship ids and shared texts through their index. XlsxArchive unpacks a part anew on each
 * request and adds it to one running total, while XlsxXml stops on malformed XML, so a bad file
 * ends in XlsxReadError rather than in partial sheets.
 */
#include "export/xlsx_reader.h"

#include <zlib.h>

#include <QHash>
#include <QXmlStreamReader>
#include <algorithm>

namespace vg {

namespace {

// Little-endian fields of the zip structures, read with bounds checks.
std::uint32_t xlsxRead32(const QByteArray& bytes, qsizetype at) {
    if (at < 0 || at + 4 > bytes.size())
        throw XlsxReadError("Not an xlsx file");
    // Unsigned bytes keep values from 0x80 up from turning negative before the shifts. The bytes
    // 01 02 00 00 give 0x0201, which is 513.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData() + at);
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

std::uint16_t xlsxRead16(const QByteArray& bytes, qsizetype at) {
    if (at < 0 || at + 2 > bytes.size())
        throw XlsxReadError("Not an xlsx file");
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData() + at);
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// The zip archive of the workbook, read from memory: the central directory once, then the
// parts the reader asks for, decompressed in chunks under the limits whatever the headers
// claim. Encrypted parts, zip64 archives and methods other than stored and deflate are
// refused. (zlib directly: the workbook writer's library carries its own zip functions, and a
// second zip library in the same program would take their place.)
class XlsxArchive {
  public:
    XlsxArchive(const QByteArray& bytes, const XlsxReader::Limits& limits)
        : bytes_(bytes), limits_(limits) {
        qsizetype eocd = -1;
        const qsizetype lowest = std::max<qsizetype>(0, bytes_.size() - 22 - 65535);
        // The end record takes at least 22 bytes and may carry a comment of up to 65535 more, so
        // the search starts at the last possible place and goes back. With fewer than 22 bytes the
        // loop never runs and eocd stays -1.
        for (qsizetype at = bytes_.size() - 22; at >= lowest; --at)
            if (xlsxRead32(bytes_, at) == 0x06054b50) {
                eocd = at;
                break;
            }
        if (eocd < 0)
            throw XlsxReadError("Not an xlsx file");
        const int entries = xlsxRead16(bytes_, eocd + 10);
        if (entries > limits_.maxEntries)
            throw XlsxReadError("The workbook holds too many parts");
        qsizetype at = xlsxRead32(bytes_, eocd + 16);
        for (int i = 0; i < entries; ++i) {
            if (xlsxRead32(bytes_, at) != 0x02014b50)
                throw XlsxReadError("Not an xlsx file");
            Entry entry;
            entry.flags = xlsxRead16(bytes_, at + 8);
            entry.method = xlsxRead16(bytes_, at + 10);
            // The size comes from the central directory because a local header may leave it zero
            // and give it only after the data.
            entry.compressedSize = xlsxRead32(bytes_, at + 20);
            const std::uint16_t nameLength = xlsxRead16(bytes_, at + 28);
            const std::uint16_t extraLength = xlsxRead16(bytes_, at + 30);
            const std::uint16_t commentLength = xlsxRead16(bytes_, at + 32);
            entry.localHeader = xlsxRead32(bytes_, at + 42);
            if (at + 46 + nameLength > bytes_.size())
                throw XlsxReadError("Not an xlsx file");
            const QString name = QString::fromUtf8(bytes_.constData() + at + 46, nameLength);
            // When two records share a name, the later one replaces the earlier.
            entries_.insert(name, entry);
            // A record is 46 fixed bytes followed by name, extra field and comment: with a 19-byte
            // name and nothing else, the next one starts 65 bytes on.
            at += 46 + nameLength + extraLength + commentLength;
        }
    }

    bool has(const QString& path) const { return entries_.contains(path); }

    QByteArray entry(const QString& path) {
        const auto found = entries_.constFind(path);
        if (found == entries_.constEnd())
            throw XlsxReadError("The workbook has no part " + path.toStdString());
        const Entry& entry = *found;
        const std::string name = path.toStdString();
        if (entry.flags & 1)
            throw XlsxReadError("The workbook's part " + name + " is encrypted");
        const qsizetype header = entry.localHeader;
        if (xlsxRead32(bytes_, header) != 0x04034b50)
            throw XlsxReadError("The workbook's part " + name + " is damaged");
        // The lengths are read again from the local header, whose extra field may differ from the
        // central directory's. A header at 100 with a 19-byte name and no extra field puts the
        // data at 149.
        const qsizetype start =
            header + 30 + xlsxRead16(bytes_, header + 26) + xlsxRead16(bytes_, header + 28);
        // Keeps both the plain copy and inflate() inside the archive's bytes, whatever size the
        // record claims.
        if (start + qsizetype(entry.compressedSize) > bytes_.size())
            throw XlsxReadError("The workbook's part " + name + " is damaged");
        const char* data = bytes_.constData() + start;
        if (entry.method == 0)
            return account(QByteArray(data, qsizetype(entry.compressedSize)));
        if (entry.method != 8)
            throw XlsxReadError("The workbook's part " + name + " is packed in an unknown way");
        return inflate(data, entry.compressedSize, name);
    }

  private:
    struct Entry {
        std::uint16_t flags = 0;
        std::uint16_t method = 0;
        std::uint32_t compressedSize = 0;
        std::uint32_t localHeader = 0;
    };

    // Counts a stored part after copying it. The copy cannot be larger than the archive already in
    // memory, so checking afterwards is early enough. A size exactly at a limit is still accepted.
    QByteArray account(QByteArray data) {
        totalBytes_ += data.size();
        if (data.size() > limits_.maxEntryBytes || totalBytes_ > limits_.maxTotalBytes)
            throw XlsxReadError("The workbook is larger than 50 MB when unpacked");
        return data;
    }

    QByteArray inflate(const char* data, std::uint32_t size, const std::string& name) {
        z_stream stream{};
        // Negative window bits select raw deflate data, as zip holds it, without a zlib header or
        // checksum.
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            throw XlsxReadError("The workbook's part " + name + " cannot be read");
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        stream.avail_in = size;
        QByteArray out;
        char chunk[65536];
        int result = Z_OK;
        while (result != Z_STREAM_END) {
            stream.next_out = reinterpret_cast<Bytef*>(chunk);
            stream.avail_out = sizeof chunk;
            // The leading :: selects zlib's function; the bare name would find this method.
            result = ::inflate(&stream, Z_NO_FLUSH);
            // Z_BUF_ERROR, zlib's answer when it can make no progress, counts as damage too. The
            // stream has no destructor, so inflateEnd() must run before each throw here.
            if (result != Z_OK && result != Z_STREAM_END) {
                inflateEnd(&stream);
                throw XlsxReadError("The workbook's part " + name + " is damaged");
            }
            const qsizetype produced = qsizetype(sizeof chunk - stream.avail_out);
            totalBytes_ += produced;
            // Checked before appending, so the output never grows past the limit, and a small part
            // that expands enormously is stopped within one 64 KB chunk of it.
            if (out.size() + produced > limits_.maxEntryBytes ||
                totalBytes_ > limits_.maxTotalBytes) {
                inflateEnd(&stream);
                throw XlsxReadError("The workbook is larger than 50 MB when unpacked");
            }
            out.append(chunk, produced);
            // Input used up without an end mark means the data was cut short.
            if (result == Z_OK && produced == 0 && stream.avail_in == 0) {
                inflateEnd(&stream);
                throw XlsxReadError("The workbook's part " + name + " is damaged");
            }
        }
        inflateEnd(&stream);
        return out;
    }

    // Both references must outlive the archive; read() keeps its archive local, so its arguments
    // do.
    const QByteArray& bytes_;
    const XlsxReader::Limits& limits_;
    QHash<QString, Entry> entries_;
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
        // The error check has to precede atEnd(), which is also true after an error; otherwise a
        // malformed part would pass for one that simply ended.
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
        // Matches the name with or without its prefix, so "r:id" is found by its qualified form.
        // The first match wins, and a missing attribute gives an empty text.
        for (const QXmlStreamAttribute& a : reader_.attributes())
            if (a.qualifiedName() == name || a.name() == name)
                return a.value().toString();
        return {};
    }
    // The text of the current element (which must be a text-only element such as <t> or <v>).
    QString text() {
        // Stops on the element's end tag, already consumed, so the caller's next readNext() moves
        // past the element.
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

// Targets are relative to the xl folder unless they start with a slash: "worksheets/sheet1.xml"
// and "/xl/worksheets/sheet1.xml" both give "xl/worksheets/sheet1.xml".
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
        // Only the ending of the type is compared, so the namespace before it may vary. Without a
        // match the caller's default path stays.
        if (xml.attribute(u"Type").endsWith("/sharedStrings"))
            sharedStringsPath = path;
    }
    return rels;
}

// A text's position in the result is the index that cells refer to, so an empty item must still be
// added or the later ones would shift. A workbook without this part gives an empty list.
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
            // Rich text splits one item into several runs, joined here: "Hel" and "lo" give
            // "Hello".
            current += xml.text();
        }
    }
    return strings;
}

// The largest sheet a workbook can hold: rows and columns beyond it are a damaged or crafted
// file, and counting on past them would overflow.
constexpr int maxXlsxRow = 1048576;
// 16384 is column XFD: 24 * 676 + 6 * 26 + 4.
constexpr int maxXlsxColumn = 16384;

// "BC12" → (12, 55); none for a reference that is not one.
std::optional<std::pair<int, int>> parseXlsxCellRef(const QString& ref) {
    int column = 0;
    int i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i) {
        // Letters count in base 26 with A as 1 and no zero: B is 2, then C makes 2 * 26 + 3 = 55.
        // The limit check inside the loop stops a long run of letters before the int can overflow.
        column = column * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (column > maxXlsxColumn)
            return std::nullopt;
    }
    bool ok = false;
    const int row = ref.mid(i).toInt(&ok);
    if (column == 0 || !ok || row < 1 || row > maxXlsxRow)
        return std::nullopt;
    return std::pair{row, column};
}

// The row a `<row>` element starts: its own number, or the one after the last.
int nextXlsxRow(const QString& number, int lastRow) {
    bool ok = false;
    // Parsed as 64 bits so that a number too large for an int, such as 5000000000, reaches the
    // range check instead of counting as absent. With no usable number, the row after 4 is 5.
    const qlonglong given = number.toLongLong(&ok);
    const qlonglong row = ok ? given : qlonglong{lastRow} + 1;
    if (row < 1 || row > maxXlsxRow)
        throw XlsxReadError("The workbook's sheet has a row outside the sheet");
    return static_cast<int>(row);
}

void readXlsxSheetCells(XlsxArchive& archive, const QString& path,
                        const std::vector<QString>& sharedStrings, XlsxSheet& sheet) {
    XlsxXml xml(archive.entry(path));
    int row = 0;
    int column = 0;
    while (xml.readNext()) {
        if (xml.isStart(u"row")) {
            row = nextXlsxRow(xml.attribute(u"r"), row);
            column = 0;
            continue;
        }
        if (!xml.isStart(u"c"))
            continue;
        const auto ref = parseXlsxCellRef(xml.attribute(u"r"));
        // A cell's own reference overrides the counted place, and cells without one go on from
        // there: after C5 comes (5, 4), which is D5.
        if (ref) {
            row = ref->first;
            column = ref->second;
        } else if (++column > maxXlsxColumn) {
            throw XlsxReadError("The workbook's sheet has a cell outside the sheet");
        }
        const QString type = xml.attribute(u"t");
        std::optional<QString> value;
        // Consumes everything up to the end of the cell. Other elements, such as a formula, are
        // passed over, so a formula cell gives its stored result.
        while (xml.readNext() && !xml.isEnd(u"c")) {
            if (xml.isStart(u"v")) {
                value = xml.text();
            } else if (xml.isStart(u"t")) {  // inline string, plain or in rich-text runs
                value = value.value_or(QString()) + xml.text();
            }
        }
        // A cell without a value, such as a styled blank, gets no entry, while an empty value
        // element is kept as an empty text.
        if (!value)
            continue;
        if (type == "s") {
            bool ok = false;
            const qsizetype index = value->trimmed().toLongLong(&ok);
            // The index is 0-based and comes from the file, so both ends are checked: with three
            // shared texts, 0 to 2 are valid.
            if (!ok || index < 0 || static_cast<std::size_t>(index) >= sharedStrings.size())
                throw XlsxReadError("The workbook names a shared text it does not hold");
            value = sharedStrings[static_cast<std::size_t>(index)];
        }
        // If the sheet repeats a place, the last cell wins.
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
    // The usual path serves when no relationship names the part; readSharedStrings() accepts that
    // it may not exist.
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
        // value() gives an empty path for an unknown id, which would otherwise only show up later
        // as a part with no name.
        if (path.isEmpty())
            throw XlsxReadError("The workbook names a sheet it does not hold");
        order.emplace_back(workbook.attribute(u"name"), path);
    }
    for (const auto& [name, path] : order) {
        XlsxSheet sheet{name, {}};
        // All sheets draw on the archive's one total, so several that each fit the entry limit can
        // still exceed it together.
        readXlsxSheetCells(archive, path, sharedStrings, sheet);
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

}  // namespace vg
