/*
 * Lays out and paints a 成长纪念册 onto a paged paint device. AlbumDrawer walks the material in a fixed
 * order: the cover, then for each month its calendar, its theme pages and a page of sayings and
 * firsts, then the growth charts and school records. Pictures are only queued while a page is laid
 * out, and are read in parallel when the page is finished, so just one page's images are in
 * memory. A cancel or a failed new page throws Stopped, which unwinds to draw; draw calls the
 * abandon callback, ends the painter and still reports the pages made so far.
 */
#include "album/albumpages.h"

#include "album/textflow.h"
#include "diary/rtf/pagepictures.h"
#include "diary/rtf/picturebytes.h"
#include "diary/rtf/rtfreader.h"
#include "growth/growthcurves.h"
#include "storage/picturereader.h"

#include <QFont>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QtConcurrent>

#include <algorithm>

namespace {

const QString kFontFamily = QStringLiteral("Noto Sans CJK SC");
const QColor kInk(0x33, 0x33, 0x33);
const QColor kAccent(0xd8, 0x6a, 0x7a);
const QColor kFaint(0xaa, 0xaa, 0xaa);

QString dayText(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy年M月d日"));
}

QString monthTitle(int year, int month)
{
    return QStringLiteral("%1年%2月").arg(year).arg(month);
}

/// A picture as drawn: read when its page is drawn, either from a file or from the bytes
/// of a diary page.
struct PictureSource
{
    QString path;
    QByteArray bytes;
    QByteArray format;
    // Diary pictures have no path, so the list of unreadable pictures shows a general label for
    // them.
    QString name() const { return path.isEmpty() ? QStringLiteral("日记中的图片") : path; }
};

/// The text and the pictures of a diary page, in the order the page shows them.
struct DiaryContent
{
    QString text;
    QList<PictureSource> pictures;
};

// Returns empty content for an empty path or a page that cannot be read. Each image in the text is
// looked up by name in the page's picture store, and pictures the store marks as opaque are left
// out.
DiaryContent readDiary(const QString &path)
{
    DiaryContent content;
    if (path.isEmpty())
        return content;
    QTextDocument doc;
    if (!ReadRtfFile(path, &doc).ok)
        return content;
    const PagePictures *store = PagePictures::find(&doc);
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat() || !store)
                continue;
            const PagePicture *picture = store->picture(format.toImageFormat().name());
            if (picture && !picture->isOpaque())
                content.pictures.append({{}, picture->bytes, picture->format});
        }
    }
    // In the plain text, images stand as object replacement characters, which are removed.
    content.text = doc.toPlainText().remove(QChar::ObjectReplacementCharacter).trimmed();
    return content;
}

/// Up to kAlbumThemePictures of a theme: its folder's pictures first, keeping room for
/// two of its diary page.
QList<PictureSource> themePictures(const AlbumTheme &theme, const DiaryContent &diary)
{
    // The folder may fill every slot except the diary's share. With one folder picture and five
    // diary pictures, the diary pictures then fill every slot left, up to kAlbumThemePictures.
    const int fromDiary = int(std::min<qsizetype>(diary.pictures.size(), 2));
    QList<PictureSource> chosen;
    for (const QString &path : theme.picturePaths) {
        if (chosen.size() >= kAlbumThemePictures - fromDiary)
            break;
        chosen.append({path, {}, {}});
    }
    for (const PictureSource &picture : diary.pictures) {
        if (chosen.size() >= kAlbumThemePictures)
            break;
        chosen.append(picture);
    }
    return chosen;
}

// Thrown to abandon the drawing from any depth; only draw catches it.
class Stopped
{
};

// Draws the album's pages: the painter, the page's measure in millimetres and the
// counting of pages and of pictures that could not be read.
class AlbumDrawer
{
public:
    AlbumDrawer(const AlbumMaterial &material, QPagedPaintDevice *device, AlbumJob &job,
                const std::function<void()> &abandon)
        : m_material(material), m_device(device), m_job(job), m_abandon(abandon)
    {
    }

    AlbumDrawResult draw()
    {
        AlbumDrawResult result;
        // If the painter cannot start, the result reports an unfinished album with no pages.
        if (!m_painter.begin(m_device))
            return result;
        m_progress.steps = AlbumSteps(m_material);
        try {
            drawSections();
            result.finished = true;
        } catch (const Stopped &) {
            if (m_abandon)
                m_abandon();
        }
        m_painter.end();
        result.pages = m_progress.pages;
        result.unreadable = m_unreadable;
        return result;
    }

private:
    void drawSections()
    {
        const AlbumParts &parts = m_material.parts;
        if (parts.cover)
            drawCover();
        // This step is counted even without a cover, so the steps add up to AlbumSteps: one here,
        // one per month and one at the end.
        stepDone();
        for (const AlbumMonth &month : m_material.months) {
            if (parts.calendars)
                drawCalendar(month);
            for (const AlbumTheme &theme : month.themes)
                drawTheme(theme);
            // A month's themes are empty unless the themes part was collected, and the notes page
            // appears only when there is something to note.
            if (!month.sayings.isEmpty() || !month.firsts.isEmpty())
                drawMonthNotes(month);
            stepDone();
        }
        if (parts.growth && (!m_material.heights.isEmpty() || !m_material.weights.isEmpty()))
            drawGrowth();
        if (parts.school && !m_material.semesters.isEmpty())
            drawSchool();
        // The last page's pictures are painted here, since no further startPage flushes them.
        flushPictures();
        stepDone();
    }

    // ---- pages and measures

    qreal mm(qreal millimetres) const { return millimetres * m_device->logicalDpiX() / 25.4; }
    QRectF pageRect() const { return QRectF(0, 0, m_device->width(), m_device->height()); }
    // Margins are 12 mm, with 14 mm at the bottom to make room for the footer, which sits 11 mm
    // above the page edge. mm converts millimetres through the device's logical DPI, so at 300 dpi
    // mm(25.4) is 300 units.
    QRectF contentRect() const { return pageRect().adjusted(mm(12), mm(12), -mm(12), -mm(14)); }

    // Queued pictures belong to the page being finished, so they are painted before the device
    // moves on. The first page needs no newPage, as the device starts on one, and a failed newPage
    // stops the drawing just as a cancel does.
    void startPage()
    {
        flushPictures();
        checkStop();
        if (m_progress.pages > 0 && !m_device->newPage())
            throw Stopped();
        ++m_progress.pages;
        m_job.report(m_progress);
        drawFooter();
    }

    void stepDone()
    {
        ++m_progress.step;
        m_job.report(m_progress);
    }

    void checkStop() const
    {
        if (m_job.cancelled())
            throw Stopped();
    }

    QFont font(qreal points, bool bold = false) const
    {
        QFont f = AlbumFont();
        f.setPointSizeF(points);
        f.setBold(bold);
        return f;
    }

    void drawFooter()
    {
        const QRectF page = pageRect();
        m_painter.setFont(font(7));
        m_painter.setPen(kFaint);
        m_painter.drawText(QRectF(0, page.bottom() - mm(11), page.width(), mm(6)), Qt::AlignCenter,
                           QStringLiteral("%1的成长纪念册 · %2").arg(m_material.babyName).arg(m_progress.pages));
    }

    /// Draws a title line at the top of the content and returns the content below it.
    QRectF drawTitle(const QString &title, const QString &subtitle)
    {
        const QRectF content = contentRect();
        m_painter.setPen(kAccent);
        m_painter.setFont(font(20, true));
        const QRectF titleRect(content.left(), content.top(), content.width(), mm(11));
        m_painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, title);
        m_painter.setPen(kInk);
        m_painter.setFont(font(9));
        m_painter.drawText(titleRect, Qt::AlignRight | Qt::AlignBottom, subtitle);
        m_painter.setPen(QPen(kAccent, mm(0.4)));
        m_painter.drawLine(QPointF(content.left(), titleRect.bottom() + mm(1.5)),
                           QPointF(content.right(), titleRect.bottom() + mm(1.5)));
        // The content below the title starts 16 mm down: 11 mm of title, the rule at 12.5 mm and a
        // gap.
        return content.adjusted(0, mm(16), 0, 0);
    }

    // ---- pictures

    /// Places the picture centred in bound. The page's pictures are read together when
    /// the page is done (flushPictures), each scaled down to its bound at 300 dpi and
    /// oriented; one that cannot be read leaves a grey box.
    void drawPicture(const PictureSource &source, const QRectF &bound) { m_pending.append({source, bound}); }

    struct PendingPicture
    {
        PictureSource source;
        QRectF bound;
    };

    QImage readPicture(const PendingPicture &picture) const
    {
        // The bound in device units becomes a pixel size at kAlbumPictureDpi; when the device's
        // DPI equals it, a bound 600 units wide asks for 600 pixels. Each side is at least one
        // pixel, and larger images are scaled down keeping their aspect, never up.
        const qreal scale = qreal(kAlbumPictureDpi) / m_device->logicalDpiX();
        const QSize pixels(qMax(1, qRound(picture.bound.width() * scale)), qMax(1, qRound(picture.bound.height() * scale)));
        const PictureSource &source = picture.source;
        // Diary bytes are decoded with a limit on their longest side; files are read with the
        // whole target size.
        QImage image = source.path.isEmpty()
                           ? DecodePicture(source.bytes, source.format, qMax(pixels.width(), pixels.height()))
                           : ReadPicture(source.path, pixels);
        if (!image.isNull() && (image.width() > pixels.width() || image.height() > pixels.height()))
            image = image.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return image;
    }

    void flushPictures()
    {
        if (m_pending.isEmpty())
            return;
        // Nothing is read once the job is cancelled. In the parallel read, results come back in
        // the order of m_pending, and any read that starts after a cancel returns a null image at
        // once.
        checkStop();
        // Both cores read the page's pictures; only this page's are in memory.
        const QList<QImage> images = QtConcurrent::blockingMapped<QList<QImage>>(
            m_pending, [this](const PendingPicture &picture) { return m_job.cancelled() ? QImage() : readPicture(picture); });
        // Checked again so that images skipped because of a cancel are not counted as unreadable.
        checkStop();
        const qreal scale = qreal(kAlbumPictureDpi) / m_device->logicalDpiX();
        for (qsizetype i = 0; i < images.size(); ++i) {
            const QRectF &bound = m_pending[i].bound;
            if (images[i].isNull()) {
                m_unreadable.append(m_pending[i].source.name());
                m_painter.fillRect(bound, QColor(0xee, 0xee, 0xee));
                continue;
            }
            // The image is converted back to device units and centred; at scale 1, a 533 × 400
            // image in a 600 × 400 bound is drawn about 33 units in from each side.
            const QSizeF shown = QSizeF(images[i].size()) / scale;
            m_painter.drawImage(QRectF(bound.center() - QPointF(shown.width() / 2, shown.height() / 2), shown), images[i]);
        }
        m_pending.clear();
    }

    // ---- the cover

    void drawCover()
    {
        startPage();
        const QRectF content = contentRect();
        m_painter.setPen(kAccent);
        m_painter.setFont(font(30, true));
        m_painter.drawText(QRectF(content.left(), content.top() + mm(20), content.width(), mm(18)), Qt::AlignCenter,
                           QStringLiteral("成长纪念册"));
        // The avatar square is half the smaller side of the content and sits 50 mm below its top.
        const qreal side = std::min(content.width(), content.height()) * 0.5;
        const QRectF avatar(content.center().x() - side / 2, content.top() + mm(50), side, side);
        if (!m_material.avatarPath.isEmpty())
            drawPicture({m_material.avatarPath, {}, {}}, avatar);
        m_painter.setPen(kInk);
        m_painter.setFont(font(24, true));
        const qreal y = avatar.bottom() + mm(10);
        m_painter.drawText(QRectF(content.left(), y, content.width(), mm(14)), Qt::AlignCenter, m_material.babyName);
        m_painter.setFont(font(12));
        m_painter.drawText(QRectF(content.left(), y + mm(16), content.width(), mm(8)), Qt::AlignCenter,
                           dayText(m_material.period.from) + QStringLiteral(" — ") + dayText(m_material.period.to));
        if (m_material.birth.isValid())
            m_painter.drawText(QRectF(content.left(), y + mm(25), content.width(), mm(8)), Qt::AlignCenter,
                               QStringLiteral("到%1").arg(AgeText(m_material.birth, m_material.period.to)));
    }

    // ---- a month's calendar of daily photos

    void drawCalendar(const AlbumMonth &month)
    {
        startPage();
        const QDate first(month.year, month.month, 1);
        const QString subtitle = QStringLiteral("%1 · 本月%2张照片").arg(m_material.babyName).arg(month.photos.size());
        QRectF area = drawTitle(monthTitle(month.year, month.month), subtitle);
        static const QStringList weekdays{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                                          QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六"),
                                          QStringLiteral("日")};
        const qreal cellWidth = area.width() / 7;
        m_painter.setFont(font(9, true));
        m_painter.setPen(kInk);
        for (int i = 0; i < 7; ++i)
            m_painter.drawText(QRectF(area.left() + i * cellWidth, area.top(), cellWidth, mm(6)), Qt::AlignCenter,
                               weekdays[i]);
        area.setTop(area.top() + mm(7));
        // Weeks start on Monday. A month beginning on a Wednesday has a lead of 2; with 31 days it
        // needs (2 + 31 + 6) / 7 = 5 rows.
        const int lead = first.dayOfWeek() - 1;
        const int rows = (lead + first.daysInMonth() + 6) / 7;
        // Cells are at most 1.6 times as tall as they are wide, so a month with few rows does not
        // stretch them.
        const qreal cellHeight = std::min(area.height() / rows, cellWidth * 1.6);
        int next = 0;
        for (int day = 1; day <= first.daysInMonth(); ++day) {
            const int index = lead + day - 1;
            const QRectF cell(area.left() + (index % 7) * cellWidth, area.top() + (index / 7) * cellHeight, cellWidth,
                              cellHeight);
            const QDate date(month.year, month.month, day);
            // The walk assumes the photos are in day order; when two share a day, only the first
            // is shown.
            while (next < month.photos.size() && month.photos[next].day < date)
                ++next;
            const AlbumPhoto *photo = next < month.photos.size() && month.photos[next].day == date ? &month.photos[next]
                                                                                                  : nullptr;
            drawCalendarCell(cell.adjusted(mm(0.8), mm(0.8), -mm(0.8), -mm(0.8)), date, photo);
        }
    }

    void drawCalendarCell(const QRectF &cell, const QDate &date, const AlbumPhoto *photo)
    {
        // A photo fills the cell above a 5.5 mm strip kept for the date label; a day without one
        // gets a faint outline instead.
        const QRectF label(cell.left(), cell.bottom() - mm(5), cell.width(), mm(5));
        if (photo)
            drawPicture({photo->path, {}, {}}, cell.adjusted(0, 0, 0, -mm(5.5)));
        else {
            m_painter.setPen(QPen(QColor(0xe6, 0xe6, 0xe6), mm(0.2)));
            m_painter.drawRect(cell.adjusted(0, 0, 0, -mm(5.5)));
        }
        m_painter.setPen(photo ? kInk : kFaint);
        m_painter.setFont(font(6.5, photo != nullptr));
        QString text = QStringLiteral("%1日").arg(date.day());
        // The age is written only under days with a photo, from the birth day on.
        if (photo && m_material.birth.isValid() && date >= m_material.birth)
            text += u' ' + AgeText(m_material.birth, date);
        m_painter.drawText(label, Qt::AlignCenter, text);
    }

    // ---- a theme: its pictures and its diary page

    void drawTheme(const AlbumTheme &theme)
    {
        // The diary is read before the page starts, because the choice of pictures depends on how
        // many the diary holds.
        const DiaryContent diary = readDiary(theme.diaryPath);
        const QList<PictureSource> pictures = themePictures(theme, diary);
        startPage();
        QString subtitle = dayText(theme.day);
        if (!theme.category.isEmpty())
            subtitle += QStringLiteral(" · ") + theme.category;
        QRectF area = drawTitle(theme.title.isEmpty() ? QStringLiteral("无题") : theme.title, subtitle);
        if (!pictures.isEmpty()) {
            // Pictures take the whole area when the diary has no text, and otherwise 55 % of its
            // height.
            const qreal height = area.height() * (diary.text.isEmpty() ? 1.0 : 0.55);
            drawPictureGrid(pictures, QRectF(area.topLeft(), QSizeF(area.width(), height)));
            area.setTop(area.top() + height + mm(4));
        }
        TextFlow flow({{diary.text, font(10.5), 0}});
        flowOnPages(flow, area, theme.title + QStringLiteral("（续）"), subtitle);
    }

    void drawPictureGrid(const QList<PictureSource> &pictures, const QRectF &area)
    {
        // One picture fills the width; more go two to a row, so five pictures make three rows.
        const int columns = pictures.size() == 1 ? 1 : 2;
        const int rows = int((pictures.size() + columns - 1) / columns);
        const qreal w = area.width() / columns;
        const qreal h = area.height() / rows;
        for (int i = 0; i < pictures.size(); ++i) {
            const QRectF slot(area.left() + (i % columns) * w, area.top() + (i / columns) * h, w, h);
            drawPicture(pictures[i], slot.adjusted(mm(1.5), mm(1.5), -mm(1.5), -mm(1.5)));
        }
    }

    /// Draws flow into area and, while text remains, onto further pages titled title.
    void flowOnPages(TextFlow &flow, const QRectF &area, const QString &title, const QString &subtitle)
    {
        m_painter.setPen(kInk);
        flow.draw(m_painter, area);
        // A paragraph that does not fit the first area moves to a new page; if it fails even on a
        // fresh page it is skipped, or this loop would keep adding pages.
        while (!flow.atEnd()) {
            startPage();
            const QRectF next = drawTitle(title, subtitle);
            m_painter.setPen(kInk);
            if (!flow.draw(m_painter, next))
                flow.skipParagraph(); // a paragraph no page can hold
        }
    }

    // ---- the month's sayings and firsts

    void drawMonthNotes(const AlbumMonth &month)
    {
        QList<FlowParagraph> paragraphs;
        if (!month.sayings.isEmpty()) {
            paragraphs.append({QStringLiteral("童言童语"), font(13, true), 0});
            for (const AlbumSaying &saying : month.sayings) {
                // The age follows in brackets only when the parent typed one.
                QString line = QStringLiteral("%1  “%2”").arg(saying.day.toString(QStringLiteral("M月d日")), saying.text);
                if (!saying.age.isEmpty())
                    line += QStringLiteral("（%1）").arg(saying.age);
                paragraphs.append({line, font(10.5), mm(2)});
            }
        }
        if (!month.firsts.isEmpty()) {
            paragraphs.append({QStringLiteral("第一次"), font(13, true), mm(6)});
            for (const AlbumFirst &first : month.firsts) {
                QString line = QStringLiteral("%1  第一次%2").arg(first.day.toString(QStringLiteral("M月d日")), first.what);
                if (!first.note.isEmpty())
                    line += QStringLiteral("：") + first.note;
                paragraphs.append({line, font(10.5), mm(2)});
            }
        }
        startPage();
        const QString title = monthTitle(month.year, month.month) + QStringLiteral("点滴");
        const QRectF area = drawTitle(title, m_material.babyName);
        QRectF textArea = area;
        const QStringList firstPictures = picturesOfFirsts(month);
        if (!firstPictures.isEmpty()) {
            // The pictures of firsts take the bottom 30 % of the area and the text stops 4 mm
            // above them; only the first page of notes has these pictures.
            const qreal height = area.height() * 0.3;
            QList<PictureSource> sources;
            for (const QString &path : firstPictures)
                sources.append({path, {}, {}});
            drawPictureRow(sources, QRectF(area.left(), area.bottom() - height, area.width(), height));
            textArea.setBottom(area.bottom() - height - mm(4));
        }
        TextFlow flow(paragraphs);
        flowOnPages(flow, textArea, title + QStringLiteral("（续）"), m_material.babyName);
    }

    // At most three, since drawPictureRow splits its width into thirds.
    static QStringList picturesOfFirsts(const AlbumMonth &month)
    {
        QStringList paths;
        for (const AlbumFirst &first : month.firsts) {
            if (!first.picturePath.isEmpty() && paths.size() < 3)
                paths.append(first.picturePath);
        }
        return paths;
    }

    void drawPictureRow(const QList<PictureSource> &pictures, const QRectF &area)
    {
        // With fewer than three pictures, the right-hand thirds are left empty.
        const qreal w = area.width() / 3;
        for (int i = 0; i < pictures.size(); ++i)
            drawPicture(pictures[i], QRectF(area.left() + i * w, area.top(), w, area.height()).adjusted(mm(1.5), 0, -mm(1.5), 0));
    }

    // ---- growth at the end

    void drawGrowth()
    {
        startPage();
        const QRectF area = drawTitle(QStringLiteral("成长曲线"), m_material.babyName);
        // Height and weight each get half of the area, with 10 mm between them.
        const qreal half = (area.height() - mm(10)) / 2;
        drawChart(QStringLiteral("身高（厘米）"), m_material.heights, QRectF(area.topLeft(), QSizeF(area.width(), half)));
        drawChart(QStringLiteral("体重（千克）"), m_material.weights,
                  QRectF(area.left(), area.top() + half + mm(10), area.width(), half));
    }

    void drawChart(const QString &caption, const QList<AlbumMeasure> &values, const QRectF &area)
    {
        m_painter.setPen(kInk);
        m_painter.setFont(font(11, true));
        m_painter.drawText(QRectF(area.left(), area.top(), area.width(), mm(7)), Qt::AlignLeft, caption);
        // The plot leaves 14 mm on the left, 9 mm on top for the caption and 8 mm below for the
        // date labels.
        const QRectF plot = area.adjusted(mm(14), mm(9), -mm(4), -mm(8));
        m_painter.setPen(QPen(kFaint, mm(0.2)));
        m_painter.drawRect(plot);
        if (values.isEmpty())
            return;
        // The value axis is padded by one unit at each end and spans at least one; heights of 80
        // and 85 give a floor of 79 and a span of 7, so 85 sits 6/7 of the way up.
        const auto [low, high] = std::minmax_element(values.begin(), values.end(),
                                                     [](const AlbumMeasure &a, const AlbumMeasure &b) { return a.value < b.value; });
        const qreal minValue = low->value - 1;
        const qreal span = qMax(1.0, high->value + 1 - minValue);
        // The day count is at least one, so a one-day period does not divide by zero; every
        // measure lies in the period, so x stays inside the plot.
        const qreal days = qMax<qint64>(1, m_material.period.from.daysTo(m_material.period.to));
        auto pointOf = [&](const AlbumMeasure &m) {
            return QPointF(plot.left() + plot.width() * m_material.period.from.daysTo(m.day) / days,
                           plot.bottom() - plot.height() * (m.value - minValue) / span);
        };
        QPainterPath path(pointOf(values.first()));
        for (const AlbumMeasure &m : values)
            path.lineTo(pointOf(m));
        m_painter.setPen(QPen(kAccent, mm(0.5)));
        m_painter.drawPath(path);
        m_painter.setFont(font(7));
        for (const AlbumMeasure &m : values) {
            const QPointF p = pointOf(m);
            // The brush fills the dots and is cleared after the loop, so rectangles drawn later
            // stay unfilled.
            m_painter.setBrush(kAccent);
            m_painter.drawEllipse(p, mm(0.8), mm(0.8));
            m_painter.setPen(kInk);
            m_painter.drawText(QRectF(p.x() - mm(10), p.y() - mm(6), mm(20), mm(4)), Qt::AlignCenter,
                               QString::number(m.value, 'f', 1));
            m_painter.setPen(QPen(kAccent, mm(0.5)));
        }
        m_painter.setBrush(Qt::NoBrush);
        m_painter.setPen(kInk);
        m_painter.drawText(QRectF(plot.left(), plot.bottom() + mm(1), mm(30), mm(5)), Qt::AlignLeft,
                           dayText(m_material.period.from));
        m_painter.drawText(QRectF(plot.right() - mm(30), plot.bottom() + mm(1), mm(30), mm(5)), Qt::AlignRight,
                           dayText(m_material.period.to));
    }

    // ---- school records

    void drawSchool()
    {
        QList<FlowParagraph> paragraphs;
        for (const AlbumSemester &s : m_material.semesters) {
            // Each semester opens with a bold heading set 5 mm below what comes before it,
            // followed by its dates, post, marks and events.
            paragraphs.append({s.school + u' ' + s.grade, font(13, true), mm(5)});
            paragraphs.append({dayText(s.from) + QStringLiteral(" — ") + dayText(s.to), font(9), mm(1)});
            if (!s.post.isEmpty())
                paragraphs.append({QStringLiteral("职务：") + s.post, font(10.5), mm(1)});
            if (!s.subjects.isEmpty())
                paragraphs.append({QStringLiteral("成绩：") + s.subjects.join(QStringLiteral("，")), font(10.5), mm(1)});
            for (const QString &event : s.events)
                paragraphs.append({QStringLiteral("· ") + event, font(10.5), mm(1)});
        }
        startPage();
        const QRectF area = drawTitle(QStringLiteral("在校记录"), m_material.babyName);
        TextFlow flow(paragraphs);
        flowOnPages(flow, area, QStringLiteral("在校记录（续）"), m_material.babyName);
    }

    const AlbumMaterial &m_material;
    QPagedPaintDevice *m_device;
    AlbumJob &m_job;
    // A reference to the caller's callback, used only within DrawAlbum's call.
    const std::function<void()> &m_abandon;
    QPainter m_painter;
    AlbumProgress m_progress;
    QStringList m_unreadable;
    QList<PendingPicture> m_pending;
};

} // namespace

QFont AlbumFont()
{
    return QFont(kFontFamily);
}

QPageSize AlbumQPageSize(AlbumPageSize size)
{
    return QPageSize(size == AlbumPageSize::A5 ? QPageSize::A5 : QPageSize::A4);
}

// Thirteen months give 15 steps: the cover, each month and the end.
int AlbumSteps(const AlbumMaterial &material)
{
    return int(material.months.size()) + 2;
}

AlbumDrawResult DrawAlbum(const AlbumMaterial &material, QPagedPaintDevice *device, AlbumJob &job,
                          const std::function<void()> &abandon)
{
    // The drawer lives only for this call, so the references it keeps to the arguments stay valid
    // while it draws.
    return AlbumDrawer(material, device, job, abandon).draw();
}
