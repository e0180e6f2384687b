#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The reader's view of the formatting in force, shared by the parser and the document
// builder. Indexes refer to the file's font and colour tables.

/// Character formatting as the RTF state holds it.
struct CharProps
{
    int font = -1;       // \f; -1: the default font (\deff)
    int halfPoints = 24; // \fs
    int foreground = 0;  // \cf; 0: automatic
    int background = 0;  // \highlight, \chcbpat, \cb; 0: none
    quint8 underline = 0; // 0 none, else a Qt underline style
    qint8 position = 0;  // -1 subscript, +1 superscript
    bool bold = false;
    bool italic = false;
    bool strike = false;
    bool hidden = false;
    // The "associated" set that applies to double-byte (CJK) text: \af, \afs, \ab, \ai
    // after \dbch. LibreOffice writes Chinese bold and size there; -1 means "as above".
    int dbFont = -1;
    int dbHalfPoints = -1;
    qint8 dbBold = -1;
    qint8 dbItalic = -1;

    bool operator==(const CharProps &) const = default;

    bool hasOwnDoubleByteSet() const
    {
        return (dbFont >= 0 && dbFont != font) || (dbHalfPoints >= 0 && dbHalfPoints != halfPoints)
            || (dbBold >= 0 && bool(dbBold) != bold) || (dbItalic >= 0 && bool(dbItalic) != italic);
    }

    /// The formatting of double-byte text: the associated set where it is given.
    CharProps doubleByte() const
    {
        CharProps p = *this;
        if (dbFont >= 0)
            p.font = dbFont;
        if (dbHalfPoints >= 0)
            p.halfPoints = dbHalfPoints;
        if (dbBold >= 0)
            p.bold = dbBold;
        if (dbItalic >= 0)
            p.italic = dbItalic;
        p.dbFont = p.dbHalfPoints = -1;
        p.dbBold = p.dbItalic = -1;
        return p;
    }
};

enum class ParaAlign : quint8 { Left, Center, Right, Justify };
enum class ListKind : quint8 { None, Bullet, Number };

/// Paragraph formatting as the RTF state holds it.
struct ParaProps
{
    ParaAlign align = ParaAlign::Left;
    ListKind list = ListKind::None;

    bool operator==(const ParaProps &) const = default;
};

struct RtfFont
{
    QString name;
    int codePage = 0; // 0: the document's code page
};

/// The file's tables, filled from its header.
struct RtfTables
{
    QHash<int, RtfFont> fonts;
    QList<QColor> colours; // invalid: "automatic"
    int defaultFont = 0;
    int ansiCodePage = 1252;

    const RtfFont *font(int index) const
    {
        auto found = fonts.constFind(index < 0 ? defaultFont : index);
        return found == fonts.constEnd() ? nullptr : &found.value();
    }
    QColor colour(int index) const
    {
        return index > 0 && index < colours.size() ? colours.at(index) : QColor();
    }
};

/// Readable notes on what a read dropped, each said once.
class ReadWarnings
{
public:
    void add(const QString &text)
    {
        if (!m_list.contains(text))
            m_list.append(text);
    }
    QStringList list() const { return m_list; }

private:
    QStringList m_list;
};
