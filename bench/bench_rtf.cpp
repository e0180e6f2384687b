// The diary's RTF codec on a generated page of 4,000 Chinese characters with 20 photos
// (600 x 450 JPEG, as "插入图片" leaves them): load, load until shown, save; a text-only
// page; reading time at 1, 4 and 16 MB. Next to them the bare cost of the same work:
// hex-decoding the picture data, building the same QTextDocument with QTextCursor, and
// decoding the 20 photos.

#include "diary/rtf/pagepictures.h"
#include "diary/rtf/rtfreader.h"
#include "diary/rtf/rtfwriter.h"

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

constexpr int PhotoCount = 20;
constexpr int PageCharacters = 4000;

// A photo-like picture: a gradient, many ellipses and noise, so JPEG has work to do.
QByteArray photo(int seed)
{
    QImage image(600, 450, QImage::Format_RGB32);
    QLinearGradient gradient(0, 0, 600, 450);
    gradient.setColorAt(0, QColor::fromHsv(seed * 37 % 360, 120, 240));
    gradient.setColorAt(1, QColor::fromHsv((seed * 37 + 180) % 360, 160, 90));
    QPainter painter(&image);
    painter.fillRect(image.rect(), gradient);
    QRandomGenerator random(seed);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 400; ++i) {
        painter.setBrush(QColor::fromHsv(random.bounded(360), 150, 200, 120));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(random.bounded(600), random.bounded(450)), random.bounded(4, 40), random.bounded(4, 40));
    }
    painter.end();
    for (int y = 0; y < image.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = random.bounded(-12, 13);
            line[x] = qRgb(qBound(0, qRed(line[x]) + n, 255), qBound(0, qGreen(line[x]) + n, 255),
                           qBound(0, qBlue(line[x]) + n, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

const QList<QByteArray> &photos()
{
    static const QList<QByteArray> list = [] {
        QList<QByteArray> l;
        for (int i = 0; i < PhotoCount; ++i)
            l.append(photo(i));
        return l;
    }();
    return list;
}

// Paragraphs of 100 Chinese characters with a bold, a coloured and a large run in each;
// with pictures, one photo after every other paragraph.
void buildPage(QTextDocument *doc, int characters, bool withPhotos)
{
    static const QString words = QStringLiteral(
        "宝宝今天学会了自己走路我们全家都非常开心奶奶说他走得很稳爸爸拍了很多照片妈妈做了他最爱吃的鸡蛋羹"
        "下午我们去公园看花小朋友们在草地上玩耍宝宝一直笑个不停晚上洗澡的时候他还唱起了儿歌真是快乐的一天");
    PagePictures *pictures = PagePictures::of(doc);
    QTextCursor c(doc);
    QTextCharFormat plain;
    plain.setFontFamilies({QStringLiteral("宋体")});
    plain.setFontPointSize(12);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat red = plain;
    red.setForeground(QColor(200, 30, 30));
    QTextCharFormat large = plain;
    large.setFontPointSize(18);
    const QTextCharFormat formats[] = {plain, bold, plain, red, plain, large};
    int written = 0;
    int photo = 0;
    for (int paragraph = 0; written < characters; ++paragraph) {
        if (paragraph)
            c.insertBlock();
        for (int run = 0; run < 6 && written < characters; ++run) {
            const int length = std::min(run % 2 ? 10 : 30, characters - written);
            c.insertText(words.mid((written + paragraph) % (words.size() - 30), length), formats[run]);
            written += length;
        }
        if (withPhotos && paragraph % 2 == 1 && photo < PhotoCount) {
            c.insertBlock();
            pictures->insert(c, pictures->addEncoded(photos().at(photo++)), QSize(600, 450));
        }
    }
    while (withPhotos && photo < PhotoCount) {
        c.insertBlock();
        pictures->insert(c, pictures->addEncoded(photos().at(photo++)), QSize(600, 450));
    }
}

QByteArray pageRtf(int characters, bool withPhotos)
{
    QTextDocument doc;
    buildPage(&doc, characters, withPhotos);
    return WriteRtf(doc);
}

const QByteArray &photoPage()
{
    static const QByteArray rtf = pageRtf(PageCharacters, true);
    return rtf;
}

const QByteArray &textPage()
{
    static const QByteArray rtf = pageRtf(PageCharacters, false);
    return rtf;
}

// A text page of at least the given number of megabytes.
QByteArray textPageOfSize(int megabytes)
{
    const qsizetype perCharacter = textPage().size() / PageCharacters + 1;
    return pageRtf(int(megabytes * 1024 * 1024 / perCharacter), false);
}

void setBytes(benchmark::State &state, qsizetype bytes)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    state.counters["file_MB"] = double(bytes) / (1024 * 1024);
}

// Reads rtf into a new document again and again.
void loadRepeatedly(benchmark::State &state, const QByteArray &rtf)
{
    for (auto _ : state) {
        QTextDocument doc;
        benchmark::DoNotOptimize(ReadRtf(rtf, &doc).ok);
    }
    setBytes(state, rtf.size());
}

void BM_LoadPhotoPage(benchmark::State &state)
{
    loadRepeatedly(state, photoPage());
}

// Load, lay out and decode every photo: the work before the whole page can be shown.
void BM_LoadPhotoPageAndShow(benchmark::State &state)
{
    for (auto _ : state) {
        QTextDocument doc;
        ReadRtf(photoPage(), &doc);
        doc.setTextWidth(800);
        benchmark::DoNotOptimize(doc.documentLayout()->documentSize());
        for (const QString &name : PagePictures::find(&doc)->names())
            benchmark::DoNotOptimize(doc.resource(QTextDocument::ImageResource, QUrl(name)));
    }
    setBytes(state, photoPage().size());
}

// Writes the document read from rtf again and again.
void saveRepeatedly(benchmark::State &state, const QByteArray &rtf)
{
    QTextDocument doc;
    ReadRtf(rtf, &doc);
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteRtf(doc));
    setBytes(state, rtf.size());
}

void BM_SavePhotoPage(benchmark::State &state)
{
    saveRepeatedly(state, photoPage());
}

void BM_LoadTextPage(benchmark::State &state)
{
    loadRepeatedly(state, textPage());
}

void BM_SaveTextPage(benchmark::State &state)
{
    saveRepeatedly(state, textPage());
}

// Linear growth: the same bytes per second at 1, 4 and 16 MB.
void BM_ReadTextOfSize(benchmark::State &state)
{
    loadRepeatedly(state, textPageOfSize(int(state.range(0))));
}

// Pages of 1, 4 and 16 MB made mostly of pictures (the photo page's pictures repeated).
void BM_ReadPicturesOfSize(benchmark::State &state)
{
    QTextDocument source;
    PagePictures *pictures = PagePictures::of(&source);
    QTextCursor c(&source);
    const qsizetype target = state.range(0) * 1024 * 1024;
    for (int i = 0; WriteRtf(source).size() < target; ++i) {
        c.insertText(QStringLiteral("照片"));
        pictures->insert(c, pictures->addEncoded(photos().at(i % PhotoCount)), QSize(600, 450));
    }
    loadRepeatedly(state, WriteRtf(source));
}

// Bare cost: QByteArray::fromHex over as much hex as the photo page holds.
void BM_BareHexDecode(benchmark::State &state)
{
    QByteArray hex;
    for (const QByteArray &p : photos())
        hex += p.toHex();
    for (auto _ : state)
        benchmark::DoNotOptimize(QByteArray::fromHex(hex));
    setBytes(state, hex.size());
}

// Bare cost: the same document built with QTextCursor, no RTF involved.
void BM_BareBuildPhotoDocument(benchmark::State &state)
{
    photos();
    for (auto _ : state) {
        QTextDocument doc;
        buildPage(&doc, PageCharacters, true);
        benchmark::DoNotOptimize(doc.characterCount());
    }
}

// Bare cost of showing: the same text laid out, with the 20 photos decoded into plain
// document resources, no RTF and no picture store involved.
void BM_BareBuildAndShowPhotoDocument(benchmark::State &state)
{
    QTextDocument text;
    buildPage(&text, PageCharacters, false);
    const QString html = text.toHtml();
    for (auto _ : state) {
        QTextDocument doc;
        doc.setHtml(html);
        QTextCursor c(&doc);
        c.movePosition(QTextCursor::End);
        for (int i = 0; i < PhotoCount; ++i) {
            const QUrl url(QStringLiteral("photo:%1").arg(i));
            doc.addResource(QTextDocument::ImageResource, url, QPixmap::fromImage(QImage::fromData(photos().at(i), "JPEG")));
            QTextImageFormat image;
            image.setName(url.toString());
            image.setWidth(600);
            image.setHeight(450);
            c.insertImage(image);
        }
        doc.setTextWidth(800);
        benchmark::DoNotOptimize(doc.documentLayout()->documentSize());
    }
}

// Bare cost: decoding the 20 photos, what showing them takes whoever reads the page.
void BM_BareDecodePhotos(benchmark::State &state)
{
    for (auto _ : state)
        for (const QByteArray &p : photos())
            benchmark::DoNotOptimize(QImage::fromData(p, "JPEG"));
}

} // namespace

BENCHMARK(BM_LoadPhotoPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPhotoPageAndShow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePhotoPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTextPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveTextPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTextOfSize)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPicturesOfSize)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareHexDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareBuildPhotoDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareBuildAndShowPhotoDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareDecodePhotos)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Laying out and showing pictures needs a GUI application; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::printf("photo page: %.1f MB with %d photos of %.0f KB; text page: %.0f KB, %d characters\n",
                photoPage().size() / 1048576.0, PhotoCount, photos().first().size() / 1024.0, textPage().size() / 1024.0,
                PageCharacters);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
