/*
 * Small text helpers for reading dates, numbers, settings values and delimited lists, and for
 * writing file sizes. Each works on QChar values and counts only the ASCII digits 0 to 9 as
 * digits.
 */
#include "base/textutil.h"

namespace {
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isBlankOrControl(QChar c)
{
    return c.unicode() <= 0x20;
}
} // namespace

// ComputeDateSep uses this on a written date: "2010/5/3" gives "/". Text that is empty or all
// digits gives "-".
QString FirstNonDigit(const QString &text)
{
    for (QChar c : text) {
        if (!isAsciiDigit(c))
            return QString(c);
    }
    return QStringLiteral("-");
}

// "a1b2" gives "12"; a text with no digit gives "0", never an empty string.
QString DigitsOnly(const QString &text)
{
    QString digits;
    for (QChar c : text) {
        if (isAsciiDigit(c))
            digits.append(c);
    }
    return digits.isEmpty() ? QStringLiteral("0") : digits;
}

// Example with delimiter ',': the text a, "b ""c""" , gives "a", then b "c", then "" for the
// trailing delimiter. An unquoted piece also ends at a blank, so "a b" yields two pieces.
void SplitDelimited(QChar delimiter, const QString &text, QStringList *pieces)
{
    Q_ASSERT_X(pieces, "SplitDelimited", "the list must be given");
    pieces->clear();
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < n && isBlankOrControl(text[i]))
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString piece;
        if (text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        piece.append(u'"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                piece.append(text[i++]);
            }
        } else {
            while (i < n && text[i] != delimiter && !isBlankOrControl(text[i]))
                piece.append(text[i++]);
        }
        pieces->append(piece);
        skipBlanks();
        if (i < n && text[i] == delimiter) {
            if (i + 1 == n)
                pieces->append(QString()); // a delimiter at the very end: empty last piece
            ++i;
            skipBlanks();
        }
    }
}

// "True" in any case, or any nonzero integer, counts as checked; "0", an empty text and "yes" do
// not.
bool SettingIsChecked(const QString &value)
{
    const QString v = value.trimmed();
    if (v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    bool isNumber = false;
    const qlonglong n = v.toLongLong(&isNumber);
    return isNumber && n != 0;
}

// Below 1 MiB the size is rounded up to whole KB: 1 byte gives "1 KB", 1536 gives "2 KB" and 0
// gives "0 KB". MB sizes show one decimal and GB sizes two.
QString SizeText(qint64 bytes)
{
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
    if (bytes < 1024LL * 1024 * 1024)
        return QStringLiteral("%1 MB").arg(double(bytes) / (1024 * 1024), 0, 'f', 1);
    return QStringLiteral("%1 GB").arg(double(bytes) / (1024.0 * 1024 * 1024), 0, 'f', 2);
}
