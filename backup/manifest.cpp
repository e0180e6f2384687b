/*
 * Converts a Manifest to and from JSON. A path that is not UTF-8 is written both as displayable
 * text and as its raw bytes in base64, and reading prefers those bytes whenever they are present.
 * The version written is 1 unless such a name occurs. Reading refuses a document that lacks the
 * format tag, comes from a version above kFormatVersion, or holds a malformed file entry.
 */
#include "backup/manifest.h"

#include "backup/datascope.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const char kFormatTag[] = "Pipalu backup";

// A name as JSON: its text, and for a name that is not UTF-8 its bytes beside it.
void putPath(QJsonObject &o, const QByteArray &path)
{
    o.insert(QStringLiteral("path"), DataScope::shownPath(path));
    if (!DataScope::isUtf8(path))
        o.insert(QStringLiteral("pathBase64"), QString::fromLatin1(path.toBase64()));
}

QByteArray takePath(const QJsonObject &o)
{
    const QJsonValue raw = o.value(QStringLiteral("pathBase64"));
    // The base64 bytes win when present, so a path that is not UTF-8 comes back byte for byte;
    // otherwise the text is encoded as UTF-8.
    return raw.isString() ? QByteArray::fromBase64(raw.toString().toLatin1())
                          : o.value(QStringLiteral("path")).toString().toUtf8();
}
} // namespace

QByteArray Manifest::toJson() const
{
    bool rawNames = false;
    QJsonArray fileArray;
    for (const Entry &e : files) {
        // The size is stored as a JSON number, a double, which holds integers exactly up to 2^53.
        QJsonObject o{{QStringLiteral("size"), double(e.size)}, {QStringLiteral("sha256"), e.sha256}};
        putPath(o, e.path);
        rawNames = rawNames || o.contains(QStringLiteral("pathBase64"));
        fileArray.append(o);
    }
    QJsonArray folderArray;
    for (const QByteArray &f : folders) {
        if (DataScope::isUtf8(f)) {
            folderArray.append(QString::fromUtf8(f));
        } else {
            QJsonObject o;
            putPath(o, f);
            folderArray.append(o);
            rawNames = true;
        }
    }
    QJsonObject root{
        {QStringLiteral("format"), QLatin1String(kFormatTag)},
        {QStringLiteral("version"), rawNames ? kFormatVersion : 1},
        {QStringLiteral("created"), created.toString(Qt::ISODate)},
        {QStringLiteral("program"), programVersion},
        {QStringLiteral("schema"), schemaVersion},
        {QStringLiteral("files"), fileArray},
        {QStringLiteral("folders"), folderArray},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool Manifest::fromJson(const QByteArray &json, Manifest *out, QString *error)
{
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    const QJsonObject root = doc.object();
    // A document that does not parse gives an empty object, so it fails the format check too.
    if (doc.isNull() || root.value(QStringLiteral("format")).toString() != QLatin1String(kFormatTag))
        return fail(QStringLiteral("这不是Pipalu的备份文件"));
    if (root.value(QStringLiteral("version")).toInt() > kFormatVersion)
        return fail(QStringLiteral("这个备份由更新版本的程序建立，请使用新版本的程序恢复"));
    Manifest m;
    m.created = QDateTime::fromString(root.value(QStringLiteral("created")).toString(), Qt::ISODate);
    m.programVersion = root.value(QStringLiteral("program")).toString();
    m.schemaVersion = root.value(QStringLiteral("schema")).toInt();
    for (const QJsonValue &v : root.value(QStringLiteral("files")).toArray()) {
        const QJsonObject o = v.toObject();
        // A missing size reads as -1 and fails the check below, as do an empty path and a digest
        // that is not 64 characters long.
        const Entry e{takePath(o),
                      qint64(o.value(QStringLiteral("size")).toDouble(-1)),
                      o.value(QStringLiteral("sha256")).toString()};
        if (e.path.isEmpty() || e.size < 0 || e.sha256.size() != 64)
            return fail(QStringLiteral("备份文件的内容清单已损坏"));
        m.files.append(e);
    }
    // A folder written as a plain string is taken as UTF-8; one written as an object carries its
    // raw bytes.
    for (const QJsonValue &v : root.value(QStringLiteral("folders")).toArray())
        m.folders.append(v.isObject() ? takePath(v.toObject()) : v.toString().toUtf8());
    *out = m;
    return true;
}

qint64 Manifest::totalBytes() const
{
    qint64 sum = 0;
    for (const Entry &e : files)
        sum += e.size;
    return sum;
}
