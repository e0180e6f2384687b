// pipalu-rtf dump PAGE.rtf | pipalu-rtf roundtrip IN.rtf OUT.rtf
// Shows what the diary's RTF reader understands of a page, or reads a page and writes it
// again with the writer.

#include "diary/rtf/rtfreader.h"
#include "diary/rtf/rtfwriter.h"
#include "tools/rtf/describe.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTextDocument>
#include <QTextStream>

namespace {

const char Usage[] = "usage: pipalu-rtf dump PAGE.rtf\n"
                     "       pipalu-rtf roundtrip IN.rtf OUT.rtf\n";

// Reads path into doc; prints why not, or the warnings, on stderr. A file that is no RTF
// is refused here: the tool is for looking at RTF pages.
bool readPage(const QString &path, QTextDocument *doc, RtfReadResult *result)
{
    QTextStream err(stderr);
    *result = ReadRtfFile(path, doc);
    if (!result->ok) {
        err << path << ": " << result->error << '\n';
        return false;
    }
    if (result->source != RtfReadResult::Source::Rtf) {
        err << path << ": not an RTF file (the diary would show it as plain text)\n";
        return false;
    }
    for (const QString &warning : result->warnings)
        err << path << ": " << warning << '\n';
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    QTextStream err(stderr);
    const bool dump = args.size() == 2 && args.at(0) == QLatin1String("dump");
    const bool roundtrip = args.size() == 3 && args.at(0) == QLatin1String("roundtrip");
    if (!dump && !roundtrip) {
        err << Usage;
        return 2;
    }
    QTextDocument doc;
    RtfReadResult read;
    if (!readPage(args.at(1), &doc, &read))
        return 1;
    if (dump) {
        QTextStream(stdout) << QJsonDocument(DescribeDocument(doc, read)).toJson(QJsonDocument::Indented);
        return 0;
    }
    QString error;
    if (!WriteRtfFile(doc, args.at(2), &error)) {
        err << error << '\n';
        return 1;
    }
    return 0;
}
