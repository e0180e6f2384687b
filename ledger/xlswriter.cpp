#include "ledger/xlswriter.h"

#include <QDir>
#include <QHash>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// Identifiers of the BIFF8 records written here.
enum Record : quint16 {
    RecEof = 0x000A,
    RecDateMode = 0x0022,
    RecFont = 0x0031,
    RecContinue = 0x003C,
    RecWindow1 = 0x003D,
    RecCodePage = 0x0042,
    RecDefColWidth = 0x0055,
    RecColInfo = 0x007D,
    RecBoundSheet = 0x0085,
    RecXf = 0x00E0,
    RecSst = 0x00FC,
    RecLabelSst = 0x00FD,
    RecExtSst = 0x00FF,
    RecDimensions = 0x0200,
    RecNumber = 0x0203,
    RecWindow2 = 0x023E,
    RecStyle = 0x0293,
    RecBof = 0x0809,
};

constexpr qsizetype MaxRecordData = 8224;
constexpr quint16 CellXf = 15; // the first cell format, after the 15 style formats
constexpr qsizetype MaxSheetName = 31;

void putU8(QByteArray &b, quint8 v)
{
    b.append(char(v));
}

void putU16(QByteArray &b, quint16 v)
{
    char d[2];
    qToLittleEndian(v, d);
    b.append(d, 2);
}

void putU32(QByteArray &b, quint32 v)
{
    char d[4];
    qToLittleEndian(v, d);
    b.append(d, 4);
}

void putF64(QByteArray &b, double v)
{
    char d[8];
    qToLittleEndian(std::bit_cast<quint64>(v), d);
    b.append(d, 8);
}

void putUtf16(QByteArray &b, QStringView s)
{
    for (QChar c : s)
        putU16(b, c.unicode());
}

QByteArray u16Body(quint16 v)
{
    QByteArray b;
    putU16(b, v);
    return b;
}

void appendRecord(QByteArray &stream, quint16 id, const QByteArray &body)
{
    Q_ASSERT(body.size() <= MaxRecordData);
    putU16(stream, id);
    putU16(stream, quint16(body.size()));
    stream.append(body);
}

// Cuts s to at most max UTF-16 units without leaving half a surrogate pair.
QString cut(QString s, qsizetype max)
{
    if (s.size() > max) {
        s.truncate(max);
        if (s.back().isHighSurrogate())
            s.chop(1);
    }
    return s;
}

quint32 cellKey(int row, int column)
{
    return quint32(row) * XlsWorkbook::MaxColumns + quint32(column);
}

bool inSheet(int row, int column)
{
    return row >= 0 && row < XlsWorkbook::MaxRows && column >= 0 && column < XlsWorkbook::MaxColumns;
}

// ---- workbook globals ----

QByteArray bof(quint16 substreamType)
{
    QByteArray b;
    putU16(b, 0x0600); // BIFF8
    putU16(b, substreamType);
    putU16(b, 0x0DBB); // build and year of the writing application, as Excel 97 gives them
    putU16(b, 0x07CC);
    putU32(b, 0); // file history
    putU32(b, 0x06); // oldest version that reads every record: BIFF8
    return b;
}

QByteArray window1()
{
    QByteArray b;
    // position, size, show both scroll bars and the sheet tabs, active tab 0, one tab
    // selected, tab bar ratio
    for (int v : {0, 0, 0x4000, 0x2000, 0x0038, 0, 0, 1, 0x0258})
        putU16(b, quint16(v));
    return b;
}

// Sheet and font names: an 8-bit length, then always UTF-16.
QByteArray shortString(const QString &s)
{
    QByteArray b;
    putU8(b, quint8(s.size()));
    putU8(b, 1);
    putUtf16(b, s);
    return b;
}

QByteArray font()
{
    QByteArray b;
    putU16(b, 220); // 11 pt in twips
    putU16(b, 0); // neither italic nor struck out
    putU16(b, 0x7FFF); // window text colour
    putU16(b, 400); // normal weight
    putU16(b, 0); // no super- or subscript
    putU8(b, 0); // no underline
    putU8(b, 0); // any family
    putU8(b, 1); // DEFAULT_CHARSET, so readers find glyphs for any script
    putU8(b, 0);
    b.append(shortString(QStringLiteral("宋体")));
    return b;
}

QByteArray xf(quint16 fontIndex, quint16 typeAndParent, quint8 ownAttributes)
{
    QByteArray b;
    putU16(b, fontIndex);
    putU16(b, 0); // number format "General"
    putU16(b, typeAndParent);
    putU8(b, 0x20); // aligned to the bottom
    putU8(b, 0); // not rotated
    putU8(b, 0); // not indented
    putU8(b, ownAttributes);
    putU32(b, 0); // no borders
    putU32(b, 0);
    putU16(b, 0x20C0); // pattern in the system foreground and background colours
    return b;
}

// Excel expects 15 style formats (0 being "Normal") before the first cell format;
// stricter readers reject cells whose format points anywhere else.
void appendFormats(QByteArray &s)
{
    constexpr quint16 styleFlags = 0xFFF5; // locked, a style, no parent
    constexpr quint16 cellFlags = 0x0001; // locked, parent "Normal"
    appendRecord(s, RecXf, xf(0, styleFlags, 0x00));
    for (quint16 f : {1, 1, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})
        appendRecord(s, RecXf, xf(f, styleFlags, 0xF4));
    appendRecord(s, RecXf, xf(0, cellFlags, 0x00));

    QByteArray normal;
    putU16(normal, 0x8000); // built-in style on format 0
    putU8(normal, 0); // "Normal"
    putU8(normal, 0xFF);
    appendRecord(s, RecStyle, normal);
}

struct SharedStrings
{
    QStringList strings;
    QHash<QString, quint32> index;
    quint32 references = 0;
};

// Writes the shared string table and its index. Strings past the first record go into
// CONTINUE records. A string's header never splits; its characters may, and the
// record carrying the rest starts with the string's option byte again. Surrogate
// pairs stay together because readers decode each piece on its own.
class SstWriter
{
public:
    explicit SstWriter(QByteArray &stream)
        : m_stream(stream)
    {
    }

    void write(const SharedStrings &sst)
    {
        putU32(m_body, sst.references);
        putU32(m_body, quint32(sst.strings.size()));
        // The index points at every n-th string, n chosen so the index stays small.
        const qsizetype perBucket = std::max<qsizetype>(8, (sst.strings.size() + 127) / 128);
        putU16(m_index, quint16(perBucket));
        for (qsizetype i = 0; i < sst.strings.size(); ++i)
            add(sst.strings.at(i), i % perBucket == 0);
        flush();
        appendRecord(m_stream, RecExtSst, m_index);
    }

private:
    qsizetype room() const { return MaxRecordData - m_body.size(); }

    void flush()
    {
        appendRecord(m_stream, m_recordId, m_body);
        m_body.clear();
        m_recordId = RecContinue;
    }

    void add(const QString &s, bool indexed)
    {
        const bool wide = std::any_of(s.begin(), s.end(), [](QChar c) { return c.unicode() > 0xFF; });
        auto unitBytes = [&](qsizetype i) -> qsizetype {
            if (!wide)
                return 1;
            const bool pair = i + 1 < s.size() && s.at(i).isHighSurrogate() && s.at(i + 1).isLowSurrogate();
            return pair ? 4 : 2;
        };
        if (room() < 3 + (s.isEmpty() ? 0 : unitBytes(0)))
            flush();
        if (indexed) {
            const qsizetype inRecord = 4 + m_body.size();
            putU32(m_index, quint32(m_stream.size() + inRecord));
            putU16(m_index, quint16(inRecord));
            putU16(m_index, 0);
        }
        putU16(m_body, quint16(s.size()));
        putU8(m_body, wide ? 1 : 0);
        for (qsizetype i = 0; i < s.size();) {
            const qsizetype bytes = unitBytes(i);
            if (room() < bytes) {
                flush();
                putU8(m_body, wide ? 1 : 0);
            }
            if (wide) {
                putUtf16(m_body, QStringView(s).mid(i, bytes / 2));
                i += bytes / 2;
            } else {
                putU8(m_body, quint8(s.at(i).unicode()));
                ++i;
            }
        }
    }

    QByteArray &m_stream;
    QByteArray m_body;
    QByteArray m_index;
    quint16 m_recordId = RecSst;
};

// Returns the globals; *sheetOffsetAt is where the sheet's stream offset goes.
QByteArray globalsSubstream(const QString &sheetName, const SharedStrings &sst, qsizetype *sheetOffsetAt)
{
    QByteArray s;
    appendRecord(s, RecBof, bof(0x0005));
    appendRecord(s, RecCodePage, u16Body(1200)); // UTF-16
    appendRecord(s, RecWindow1, window1());
    appendRecord(s, RecDateMode, u16Body(0)); // dates count from 1900
    // Font index 4 does not exist in this format; four fonts keep the numbering plain.
    for (int i = 0; i < 4; ++i)
        appendRecord(s, RecFont, font());
    appendFormats(s);

    QByteArray sheet;
    putU32(sheet, 0); // patched once the sheet's position is known
    putU8(sheet, 0); // visible
    putU8(sheet, 0); // worksheet
    sheet.append(shortString(sheetName));
    *sheetOffsetAt = s.size() + 4;
    appendRecord(s, RecBoundSheet, sheet);

    SstWriter(s).write(sst);
    appendRecord(s, RecEof, {});
    return s;
}

// ---- the worksheet ----

QByteArray dimensions(const QMap<quint32, XlsValue> &cells)
{
    quint32 firstRow = 0, lastRow = 0;
    quint16 firstColumn = 0, lastColumn = 0;
    if (!cells.isEmpty()) {
        firstRow = cells.firstKey() / XlsWorkbook::MaxColumns;
        lastRow = cells.lastKey() / XlsWorkbook::MaxColumns + 1;
        firstColumn = XlsWorkbook::MaxColumns;
        for (auto key = cells.keyBegin(); key != cells.keyEnd(); ++key) {
            const quint16 column = *key % XlsWorkbook::MaxColumns;
            firstColumn = std::min(firstColumn, column);
            lastColumn = std::max<quint16>(lastColumn, column + 1);
        }
    }
    QByteArray b;
    putU32(b, firstRow);
    putU32(b, lastRow); // one past the last
    putU16(b, firstColumn);
    putU16(b, lastColumn);
    putU16(b, 0);
    return b;
}

QByteArray cellHeader(quint32 key)
{
    QByteArray b;
    putU16(b, quint16(key / XlsWorkbook::MaxColumns));
    putU16(b, quint16(key % XlsWorkbook::MaxColumns));
    putU16(b, CellXf);
    return b;
}

void appendCells(QByteArray &s, const QMap<quint32, XlsValue> &cells, const QHash<QString, quint32> &stringIndex)
{
    for (const auto &[key, value] : cells.asKeyValueRange()) {
        QByteArray b = cellHeader(key);
        if (const auto *text = std::get_if<QString>(&value)) {
            putU32(b, stringIndex.value(*text));
            appendRecord(s, RecLabelSst, b);
        } else if (const auto *number = std::get_if<double>(&value)) {
            putF64(b, *number);
            appendRecord(s, RecNumber, b);
        }
    }
}

QByteArray window2()
{
    QByteArray b;
    // grid lines, row and column headers, zeros, default grid colour, outline
    // symbols, sheet selected and shown
    putU16(b, 0x06B6);
    putU16(b, 0); // top row
    putU16(b, 0); // left column
    putU16(b, 0x40); // grid colour
    putU16(b, 0);
    putU16(b, 0); // zoom: defaults
    putU16(b, 0);
    putU32(b, 0);
    return b;
}

QByteArray sheetSubstream(const QMap<quint32, XlsValue> &cells, const QMap<int, quint16> &widths,
                          const QHash<QString, quint32> &stringIndex)
{
    QByteArray s;
    appendRecord(s, RecBof, bof(0x0010));
    appendRecord(s, RecDefColWidth, u16Body(8));
    for (const auto &[column, width] : widths.asKeyValueRange()) {
        QByteArray b;
        putU16(b, quint16(column)); // first and last column of the range
        putU16(b, quint16(column));
        putU16(b, width);
        putU16(b, CellXf);
        putU16(b, 0); // shown, no outline
        putU16(b, 0);
        appendRecord(s, RecColInfo, b);
    }
    appendRecord(s, RecDimensions, dimensions(cells));
    appendCells(s, cells, stringIndex);
    appendRecord(s, RecWindow2, window2());
    appendRecord(s, RecEof, {});
    return s;
}

// ---- the compound document around the "Workbook" stream ----

constexpr qsizetype SectorSize = 512;
constexpr qsizetype IdsPerSector = SectorSize / 4;
constexpr qsizetype HeaderFatSlots = 109;
// Streams below this size belong in the mini stream; padding the workbook up to it
// spares us writing one.
constexpr qsizetype MinStreamSize = 4096;
constexpr quint32 FreeSect = 0xFFFFFFFF;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FatSect = 0xFFFFFFFD;
constexpr quint32 DifSect = 0xFFFFFFFC;
constexpr quint32 NoStream = 0xFFFFFFFF;

qsizetype ceilDiv(qsizetype a, qsizetype b)
{
    return (a + b - 1) / b;
}

struct Layout
{
    quint32 streamSectors = 0;
    quint32 directory = 0; // the one directory sector
    quint32 firstFat = 0;
    quint32 fatSectors = 0;
    quint32 firstDifat = 0;
    quint32 difatSectors = 0;
};

// Sectors in file order: stream, directory, FAT, DIFAT. The FAT also maps its own
// sectors and the DIFAT's, so both grow until they cover everything.
Layout layout(qsizetype streamSectors)
{
    Layout l;
    l.streamSectors = quint32(streamSectors);
    l.directory = l.streamSectors;
    for (;;) {
        const qsizetype total = streamSectors + 1 + l.fatSectors + l.difatSectors;
        const qsizetype fat = ceilDiv(total, IdsPerSector);
        const qsizetype difat = fat > HeaderFatSlots ? ceilDiv(fat - HeaderFatSlots, IdsPerSector - 1) : 0;
        if (fat == l.fatSectors && difat == l.difatSectors)
            break;
        l.fatSectors = quint32(fat);
        l.difatSectors = quint32(difat);
    }
    l.firstFat = l.directory + 1;
    l.firstDifat = l.firstFat + l.fatSectors;
    return l;
}

QByteArray header(const Layout &l)
{
    QByteArray b("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    b.append(16, '\0'); // class id
    putU16(b, 0x003E); // minor version
    putU16(b, 0x0003); // major version 3: 512-byte sectors
    putU16(b, 0xFFFE); // little-endian
    putU16(b, 9); // sector size 2^9
    putU16(b, 6); // mini sector size 2^6
    b.append(6, '\0');
    putU32(b, 0); // directory sector count: unused in version 3
    putU32(b, l.fatSectors);
    putU32(b, l.directory);
    putU32(b, 0); // no transactions
    putU32(b, quint32(MinStreamSize));
    putU32(b, EndOfChain); // no mini FAT
    putU32(b, 0);
    putU32(b, l.difatSectors ? l.firstDifat : EndOfChain);
    putU32(b, l.difatSectors);
    for (qsizetype i = 0; i < HeaderFatSlots; ++i)
        putU32(b, i < l.fatSectors ? l.firstFat + quint32(i) : FreeSect);
    return b;
}

QByteArray directoryEntry(const QString &name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    QByteArray b;
    putUtf16(b, name);
    b.append(64 - b.size(), '\0');
    putU16(b, quint16((name.size() + 1) * 2)); // with the terminating zero
    putU8(b, type);
    putU8(b, 1); // black
    putU32(b, NoStream); // left sibling
    putU32(b, NoStream); // right sibling
    putU32(b, child);
    b.append(16 + 4 + 8 + 8, '\0'); // class id, state bits, creation and change times
    putU32(b, start);
    putU32(b, size);
    putU32(b, 0);
    return b;
}

QByteArray unusedDirectoryEntry()
{
    QByteArray b(64 + 2 + 2, '\0');
    putU32(b, NoStream);
    putU32(b, NoStream);
    putU32(b, NoStream);
    b.append(128 - b.size(), '\0');
    return b;
}

QByteArray directory(quint32 streamSize)
{
    constexpr quint8 streamType = 2, rootType = 5;
    QByteArray b = directoryEntry(QStringLiteral("Root Entry"), rootType, 1, EndOfChain, 0);
    b.append(directoryEntry(QStringLiteral("Workbook"), streamType, NoStream, 0, streamSize));
    while (b.size() < SectorSize)
        b.append(unusedDirectoryEntry());
    return b;
}

QByteArray fat(const Layout &l)
{
    QList<quint32> ids(qsizetype(l.fatSectors) * IdsPerSector, FreeSect);
    for (quint32 i = 0; i < l.streamSectors; ++i)
        ids[i] = i + 1 < l.streamSectors ? i + 1 : EndOfChain;
    ids[l.directory] = EndOfChain;
    for (quint32 i = 0; i < l.fatSectors; ++i)
        ids[l.firstFat + i] = FatSect;
    for (quint32 i = 0; i < l.difatSectors; ++i)
        ids[l.firstDifat + i] = DifSect;
    QByteArray b;
    for (quint32 id : ids)
        putU32(b, id);
    return b;
}

// FAT sectors past the 109 listed in the header, 127 a sector plus a link to the next.
QByteArray difat(const Layout &l)
{
    QByteArray b;
    for (quint32 d = 0; d < l.difatSectors; ++d) {
        for (qsizetype j = 0; j < IdsPerSector - 1; ++j) {
            const qsizetype k = HeaderFatSlots + d * (IdsPerSector - 1) + j;
            putU32(b, k < l.fatSectors ? l.firstFat + quint32(k) : FreeSect);
        }
        putU32(b, d + 1 < l.difatSectors ? l.firstDifat + d + 1 : EndOfChain);
    }
    return b;
}

QByteArray compoundFile(QByteArray stream)
{
    if (stream.size() < MinStreamSize)
        stream.append(MinStreamSize - stream.size(), '\0');
    const auto streamSize = quint32(stream.size());
    const qsizetype streamSectors = ceilDiv(stream.size(), SectorSize);
    stream.append(streamSectors * SectorSize - stream.size(), '\0');

    const Layout l = layout(streamSectors);
    QByteArray file = header(l);
    file.append(stream);
    file.append(directory(streamSize));
    file.append(fat(l));
    file.append(difat(l));
    return file;
}

} // namespace

XlsWorkbook::XlsWorkbook()
    : m_sheetName(QStringLiteral("Sheet1"))
{
}

void XlsWorkbook::setSheetName(const QString &name)
{
    QString n = cut(name, MaxSheetName);
    for (QChar &c : n) {
        if (QStringView(u"[]:*?/\\").contains(c))
            c = u'_';
    }
    // A leading or trailing apostrophe would read as quoting in formulas.
    if (n.startsWith(u'\''))
        n[0] = u'_';
    if (n.endsWith(u'\''))
        n[n.size() - 1] = u'_';
    m_sheetName = n.isEmpty() ? QStringLiteral("Sheet1") : n;
}

bool XlsWorkbook::setText(int row, int column, const QString &text)
{
    if (!inSheet(row, column))
        return false;
    if (text.isEmpty())
        m_cells.remove(cellKey(row, column));
    else
        m_cells.insert(cellKey(row, column), cut(text, MaxTextLength));
    return true;
}

bool XlsWorkbook::setNumber(int row, int column, double value)
{
    if (!inSheet(row, column) || !std::isfinite(value))
        return false;
    m_cells.insert(cellKey(row, column), value);
    return true;
}

bool XlsWorkbook::setValue(int row, int column, const XlsValue &value)
{
    if (const auto *text = std::get_if<QString>(&value))
        return setText(row, column, *text);
    if (const auto *number = std::get_if<double>(&value))
        return setNumber(row, column, *number);
    if (!inSheet(row, column))
        return false;
    m_cells.remove(cellKey(row, column));
    return true;
}

void XlsWorkbook::setColumnWidth(int column, double characters)
{
    if (column < 0 || column >= MaxColumns)
        return;
    const double units = std::isfinite(characters) ? std::clamp(characters, 0.0, 255.0) * 256 : 0;
    if (units < 1)
        m_columnWidths.remove(column);
    else
        m_columnWidths.insert(column, quint16(std::lround(units)));
}

QByteArray XlsWorkbook::toBytes() const
{
    SharedStrings sst;
    for (const XlsValue &value : m_cells) {
        if (const auto *text = std::get_if<QString>(&value)) {
            ++sst.references;
            if (!sst.index.contains(*text)) {
                sst.index.insert(*text, quint32(sst.strings.size()));
                sst.strings.append(*text);
            }
        }
    }
    qsizetype sheetOffsetAt = 0;
    QByteArray stream = globalsSubstream(m_sheetName, sst, &sheetOffsetAt);
    qToLittleEndian(quint32(stream.size()), stream.data() + sheetOffsetAt);
    stream.append(sheetSubstream(m_cells, m_columnWidths, sst.index));
    return compoundFile(stream);
}

bool XlsWorkbook::save(const QString &path, QString *error) const
{
    const QByteArray bytes = toBytes();
    QSaveFile file(path);
    // commit() does not notice when writing out the buffer fails (a full disk, say) and
    // would put a truncated file in place, so the buffer is flushed and checked first.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() && file.commit())
        return true;
    if (error) {
        *error = QStringLiteral("无法写入文件：%1（%2）").arg(QDir::toNativeSeparators(path), file.errorString());
    }
    return false;
}

bool saveXlsTable(const XlsTable &table, const QString &path, QString *error)
{
    qsizetype rowCount = table.rows.size() + (table.titles.isEmpty() ? 0 : 1) + (table.footer.isEmpty() ? 0 : 1);
    qsizetype columnCount = std::max(table.titles.size(), table.footer.size());
    for (const auto &row : table.rows)
        columnCount = std::max(columnCount, row.size());
    if (rowCount > XlsWorkbook::MaxRows || columnCount > XlsWorkbook::MaxColumns) {
        if (error) {
            *error = QStringLiteral("表格太大，无法导出为 .xls：最多 %1 行、%2 列。")
                         .arg(XlsWorkbook::MaxRows)
                         .arg(XlsWorkbook::MaxColumns);
        }
        return false;
    }

    XlsWorkbook book;
    book.setSheetName(table.sheetName);
    for (qsizetype c = 0; c < table.columnWidths.size() && c < XlsWorkbook::MaxColumns; ++c)
        book.setColumnWidth(int(c), table.columnWidths.at(c));
    int row = 0;
    if (!table.titles.isEmpty()) {
        for (qsizetype c = 0; c < table.titles.size(); ++c)
            book.setText(row, int(c), table.titles.at(c));
        ++row;
    }
    auto putRow = [&](const QList<XlsValue> &values) {
        for (qsizetype c = 0; c < values.size(); ++c)
            book.setValue(row, int(c), values.at(c));
        ++row;
    };
    for (const auto &values : table.rows)
        putRow(values);
    if (!table.footer.isEmpty())
        putRow(table.footer);
    return book.save(path, error);
}
