#include "accounts/md5.h"

#include <QCryptographicHash>
#include <QTextCodec>

namespace {

bool isBlankOrControl(QChar c)
{
    return c == u' ' || c.category() == QChar::Other_Control;
}

} // namespace

QString TrimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlankOrControl(text.at(begin)))
        ++begin;
    while (end > begin && isBlankOrControl(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

std::optional<QByteArray> GbkBytes(const QString &text)
{
    // The codec drops a lone surrogate at the end without counting it as invalid.
    if (!QStringView(text).isValidUtf16())
        return std::nullopt;
    // Core5Compat carries GBK tables of its own when Qt is built without ICU.
    QTextCodec *codec = QTextCodec::codecForName("GBK");
    if (!codec)
        return std::nullopt;
    QTextCodec::ConverterState state(QTextCodec::ConvertInvalidToNull);
    const QByteArray bytes = codec->fromUnicode(text.constData(), int(text.size()), &state);
    if (state.invalidChars > 0 || state.remainingChars > 0)
        return std::nullopt;
    return bytes;
}

QString Md5Hex(const QByteArray &bytes)
{
    // toHex() writes lower-case digits, high nibble first, in digest order.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

std::optional<QString> PasswordDigest(const QString &password)
{
    const std::optional<QByteArray> bytes = GbkBytes(TrimBlanks(password));
    if (!bytes)
        return std::nullopt;
    return Md5Hex(*bytes);
}
