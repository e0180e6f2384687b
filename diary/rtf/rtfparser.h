#pragma once

#include "diary/rtf/codepages.h"
#include "diary/rtf/documentbuilder.h"
#include "diary/rtf/rtfkeywords.h"
#include "diary/rtf/rtfpicture.h"
#include "diary/rtf/rtfreader.h"
#include "diary/rtf/rtfstate.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <string_view>
#include <vector>

class PagePictures;
class QTextDocument;

// The RTF reader proper: one pass over the bytes with an explicit group stack (no
// recursion), text gathered into runs and handed to a DocumentBuilder. Picture data is
// decoded from hex by table as it streams past; nothing is decoded per character into
// temporary strings.
class RtfParser
{
public:
    RtfParser(const QByteArray &bytes, QTextDocument *doc, PagePictures *pictures, const RtfReadLimits &limits);

    /// Reads the whole input into the document; the result's warnings say what was dropped.
    RtfReadResult run();

private:
    enum class Dest : quint8 { Text, Skip, NoText, FontTable, ColorTable, ListTable, ListOverrides, Pn, Pict };
    enum class Assoc : quint8 { Loch, Hich, Dbch, Rtl };

    struct Group
    {
        CharProps chr;
        ParaProps para;
        Dest dest = Dest::Text;
        Dest uprOuter = Dest::Text;
        Assoc assoc = Assoc::Loch;
        quint8 uc = 1;
    };

    struct FontEntry
    {
        bool open = false;
        int index = 0;
        int codePage = 0;
        QByteArray nameBytes;
        QString name;
    };

    struct ListBuild { int id = -1; int nfc = -1; int levels = 0; };
    struct PnBuild { bool bullet = false, body = false, cont = false, numbered = false; };

    Group &state() { return m_groups.back(); }
    bool inSkippedGroup() const { return m_overflow > 0 || m_groups.back().dest == Dest::Skip; }

    void openGroup();
    void closeGroup();
    void controlWord();
    void controlSymbol();
    void hexByte();
    void textChunk(const char *begin, const char *end);
    void binary(int length);
    void dispatch(const KeywordEntry &entry, bool hasParam, int param);
    void destination(Kw kw);
    void characterWord(Kw kw, char16_t value, bool hasParam, int param);
    void tableWord(Kw kw, bool hasParam, int param);
    void pictureWord(Kw kw, char16_t value, bool hasParam, int param);

    void appendByte(char byte);
    void appendUnicode(char16_t c);
    void startRun();
    void appendText(QStringView text);
    void flushBytes();
    void flushText();
    void endParagraph();
    int codePageForText() const;

    void startFont(int index);
    void finishFont();
    void finishColour();
    void remember(QHash<int, int> &table, int key, int value);
    ListKind listKindOfLs(int ls) const;
    void finishPicture();
    void finishDocument();

    const char *m_p;
    const char *m_end;
    PagePictures *m_pictures;
    RtfReadLimits m_limits;
    ReadWarnings m_warnings;
    RtfTables m_tables;
    DocumentBuilder m_builder;
    CodePageDecoder m_decoder;

    std::vector<Group> m_groups;
    int m_overflow = 0;  // groups opened beyond maxDepth, skipped whole
    bool m_star = false; // \* seen: an unknown destination word skips its group
    int m_ucSkip = 0;    // fallback characters still to drop after \uN
    bool m_done = false;

    QByteArray m_bytes; // text bytes not yet decoded
    int m_bytesCodePage = 0;
    QString m_text;     // decoded text of the current run
    CharProps m_textProps;

    FontEntry m_font;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colourGiven = false;
    QHash<int, int> m_listNfc;  // \listid -> number format of its first level
    QHash<int, int> m_lsToList; // \ls -> \listid
    ListBuild m_listBuild;
    int m_overrideListId = -1;
    PnBuild m_pn;
    RtfPict m_pict;
    int m_pictDepth = -1;        // depth of the group of the picture being read
    bool m_shapeHadPicture = false;
};
