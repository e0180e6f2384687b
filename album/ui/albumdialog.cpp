/*
 * Lets the user pick a baby, a period, the album's parts and the paper, then save a PDF or print.
 * Both actions first call collect, which checks the choices and gathers the material. Both then
 * call runDrawing, which draws on a pool thread while a busy window shows progress and a local
 * event loop waits. Changing the baby resets the period to a sensible default.
 */
#include "album/ui/albumdialog.h"

#include "album/albumfile.h"
#include "base/background.h"
#include "base/clock.h"
#include "base/toplevel.h"
#include "profile/babyprofile.h"
#include "storage/datamodule.h"
#include "widgets/appcontext.h"
#include "widgets/busywindow.h"
#include "widgets/fixeddialog.h"
#include "widgets/printerchooser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEventLoop>
#include <QFileInfo>
#include <QFormLayout>
#include <QFutureWatcher>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

// These values match both the period combo's item order and the page order of the stacked widget.
enum PeriodKind { ByAge, ByYear, FromTo };

// The order matches the AlbumParts fields as parts() fills them. The index also names each box
// albumPart0 to albumPart6.
const char *const kPartCaptions[] = {"封面", "每月照片月历", "图片日记（主题、图片和日记）", "童言童语", "第一次",
                                     "成长曲线", "在校记录"};

QString pageText(const AlbumProgress &p)
{
    return QStringLiteral("已完成 %1 页").arg(p.pages);
}

} // namespace

AlbumDialog::AlbumDialog(AppContext &context, int babyId, QWidget *parent)
    : QDialog(parent), printers(&SystemPrinterChooser()), m_context(context)
{
    setObjectName(QStringLiteral("AlbumDialog"));
    setWindowTitle(QStringLiteral("制作纪念册"));
    auto *column = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    column->addLayout(form);
    m_baby = new QComboBox(this);
    m_baby->setObjectName(QStringLiteral("albumBaby"));
    form->addRow(QStringLiteral("宝宝："), m_baby);
    buildPeriodRow(form);
    buildParts(form);
    m_pageSize = new QComboBox(this);
    m_pageSize->setObjectName(QStringLiteral("albumPageSize"));
    m_pageSize->addItems({QStringLiteral("A4"), QStringLiteral("A5")});
    form->addRow(QStringLiteral("纸张："), m_pageSize);

    QPushButton *save = DefaultButton(QStringLiteral("保存PDF…"), QStringLiteral("albumSave"), this);
    auto *printButton = new QPushButton(QStringLiteral("打印…"), this);
    printButton->setObjectName(QStringLiteral("albumPrint"));
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("albumClose"));
    column->addLayout(ButtonRow({save, printButton, close}));
    connect(save, &QPushButton::clicked, this, Guarded(this, &AlbumDialog::savePdf));
    connect(printButton, &QPushButton::clicked, this, Guarded(this, &AlbumDialog::print));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Called last because babyChanged sets the period widgets built above.
    fillBabies(babyId);
}

void AlbumDialog::buildPeriodRow(QFormLayout *form)
{
    m_periodKind = new QComboBox(this);
    m_periodKind->setObjectName(QStringLiteral("albumPeriodKind"));
    m_periodKind->addItems({QStringLiteral("按年龄"), QStringLiteral("按年份"), QStringLiteral("自定义时间")});
    m_periodPages = new QStackedWidget(this);
    m_yearOfAge = new QSpinBox(m_periodPages);
    m_yearOfAge->setObjectName(QStringLiteral("albumYearOfAge"));
    m_yearOfAge->setRange(1, 30);
    m_yearOfAge->setPrefix(QStringLiteral("第 "));
    m_yearOfAge->setSuffix(QStringLiteral(" 年"));
    m_year = new QSpinBox(m_periodPages);
    m_year->setObjectName(QStringLiteral("albumYear"));
    m_year->setRange(1900, 9999);
    m_year->setValue(appClock().today().year());
    m_year->setSuffix(QStringLiteral(" 年"));
    auto *fromTo = new QWidget(m_periodPages);
    auto *row = new QHBoxLayout(fromTo);
    row->setContentsMargins(0, 0, 0, 0);
    m_from = new QDateEdit(appClock().today().addYears(-1).addDays(1), fromTo);
    m_from->setObjectName(QStringLiteral("albumFrom"));
    m_to = new QDateEdit(appClock().today(), fromTo);
    m_to->setObjectName(QStringLiteral("albumTo"));
    for (QDateEdit *edit : {m_from, m_to}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    row->addWidget(m_from);
    row->addWidget(new QLabel(QStringLiteral("至"), fromTo));
    row->addWidget(m_to);
    m_periodPages->addWidget(m_yearOfAge);
    m_periodPages->addWidget(m_year);
    m_periodPages->addWidget(fromTo);
    form->addRow(QStringLiteral("时间："), m_periodKind);
    form->addRow(QString(), m_periodPages);
    // The combo's index picks the stacked page directly, which relies on both being filled in
    // PeriodKind order.
    connect(m_periodKind, &QComboBox::currentIndexChanged, m_periodPages, &QStackedWidget::setCurrentIndex);
}

void AlbumDialog::buildParts(QFormLayout *form)
{
    auto *box = new QWidget(this);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    int index = 0;
    for (const char *caption : kPartCaptions) {
        auto *check = new QCheckBox(QString::fromUtf8(caption), box);
        check->setObjectName(QStringLiteral("albumPart%1").arg(index++));
        check->setChecked(true);
        layout->addWidget(check);
        m_parts.append(check);
    }
    form->addRow(QStringLiteral("内容："), box);
}

void AlbumDialog::fillBabies(int babyId)
{
    // If babyId is not among the listed babies, the first item stays current.
    for (const auto &[id, name] : m_context.dm.Babies()) {
        m_baby->addItem(name, id);
        if (id == babyId)
            m_baby->setCurrentIndex(m_baby->count() - 1);
    }
    // Connected after filling so that adding items doesn't call babyChanged once per item. It is
    // then called once directly.
    connect(m_baby, &QComboBox::currentIndexChanged, this, Guarded(this, &AlbumDialog::babyChanged));
    babyChanged();
}

/// A baby with a birth date starts at its latest year of age, one without at the year.
void AlbumDialog::babyChanged()
{
    const QDate birth = birthOfBaby();
    if (!birth.isValid()) {
        m_periodKind->setCurrentIndex(ByYear);
        return;
    }
    const QDate today = appClock().today();
    int years = 0;
    // Counts the birthdays reached by today, so one on today counts. Born two years and three
    // months ago gives years 2 and year of age 3. The spin box caps the value at 30.
    while (birth.addYears(years + 1) <= today)
        ++years;
    m_yearOfAge->setValue(years + 1);
    m_periodKind->setCurrentIndex(ByAge);
}

int AlbumDialog::babyId() const
{
    return m_baby->currentData().toInt();
}

QDate AlbumDialog::birthOfBaby() const
{
    // With no baby chosen (id 0 or less) this returns an invalid date without reading the
    // database.
    return babyId() > 0 ? ReadBabyFacts(m_context.dm, babyId()).birth : QDate();
}

AlbumPeriod AlbumDialog::period() const
{
    switch (m_periodKind->currentIndex()) {
    case ByAge:
        // The spin box counts years of age from 1, while YearOfAge takes years passed, counted
        // from 0.
        return YearOfAge(birthOfBaby(), m_yearOfAge->value() - 1);
    case ByYear:
        return CalendarYear(m_year->value());
    default:
        // Custom dates pass through unchecked here; collect rejects a bad period through
        // AlbumPeriodProblem.
        return {m_from->date(), m_to->date()};
    }
}

AlbumParts AlbumDialog::parts() const
{
    auto on = [this](int i) { return m_parts[i]->isChecked(); };
    // The positions follow kPartCaptions, so a new caption needs a matching AlbumParts field here.
    return {on(0), on(1), on(2), on(3), on(4), on(5), on(6)};
}

AlbumPageSize AlbumDialog::pageSize() const
{
    // Index 1 means A5; any other index, including -1, means A4.
    return m_pageSize->currentIndex() == 1 ? AlbumPageSize::A5 : AlbumPageSize::A4;
}

QString AlbumDialog::suggestedFileName() const
{
    const AlbumPeriod p = period();
    return QStringLiteral("%1成长纪念册_%2-%3.pdf")
        .arg(m_baby->currentText(), p.from.toString(QStringLiteral("yyyyMMdd")), p.to.toString(QStringLiteral("yyyyMMdd")));
}

std::optional<AlbumMaterial> AlbumDialog::collect()
{
    // The checks run in this order, and the first that fails shows its warning and returns no
    // material.
    if (babyId() <= 0) {
        m_context.prompter().show(this, QStringLiteral("请先选择宝宝。"), Prompter::Icon::Warning);
        return std::nullopt;
    }
    if (m_periodKind->currentIndex() == ByAge && !birthOfBaby().isValid()) {
        m_context.prompter().show(this, QStringLiteral("宝宝资料中没有出生日期，请按年份或自定义时间制作纪念册。"),
                                  Prompter::Icon::Warning);
        return std::nullopt;
    }
    if (const QString problem = AlbumPeriodProblem(period()); !problem.isEmpty()) {
        m_context.prompter().show(this, problem, Prompter::Icon::Warning);
        return std::nullopt;
    }
    const AlbumParts chosen = parts();
    if (!(chosen.cover || chosen.calendars || chosen.themes || chosen.sayings || chosen.firsts || chosen.growth
          || chosen.school)) {
        m_context.prompter().show(this, QStringLiteral("请至少选择一项内容。"), Prompter::Icon::Warning);
        return std::nullopt;
    }
    return CollectAlbumMaterial(m_context.dm, babyId(), period(), chosen);
}

AlbumDrawResult AlbumDialog::runDrawing(const std::function<AlbumDrawResult(AlbumJob &)> &draw)
{
    // Application-modal, so no other action can start while the local event loop below runs.
    TForm13 busy(this);
    busy.setWindowModality(Qt::ApplicationModal);
    AlbumJob job;
    // The busy window update is queued to the window's thread, so a report from the drawing thread
    // never touches the widget directly. workerHook runs right away in the reporting thread.
    job.onProgress = [this, &busy](const AlbumProgress &progress) {
        QMetaObject::invokeMethod(&busy, [&busy, progress] {
            busy.setJobProgress(progress.step, progress.steps, pageText(progress));
        }, Qt::QueuedConnection);
        if (workerHook)
            workerHook(progress);
    };
    // The button is disabled after the first press so cancel is asked for once. Drawing stops when
    // the job is next checked.
    connect(&busy, &TForm13::cancelRequested, &busy, [&job, &busy] {
        job.cancel();
        busy.cancelButton()->setEnabled(false);
    });
    busy.showJob(QStringLiteral("正在制作纪念册"), 1);
    QEventLoop loop;
    QFutureWatcher<AlbumDrawResult> watcher;
    // Connected before setFuture so the finished signal can't be missed. loop.exec keeps the
    // interface painting until drawing ends.
    connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    // draw and job are captured by reference. That holds because runDrawing doesn't return until
    // the future has finished.
    watcher.setFuture(QtConcurrent::run(LongJobPool(), [&draw, &job] { return draw(job); }));
    loop.exec();
    busy.closeBusy();
    return watcher.result();
}

void AlbumDialog::savePdf()
{
    const std::optional<AlbumMaterial> material = collect();
    if (!material)
        return;
    QString path = m_context.files().saveFile(this, QStringLiteral("保存纪念册"), suggestedFileName(),
                                               QStringLiteral("PDF 文件 (*.pdf)"));
    if (path.isEmpty())
        return;
    // Adds .pdf unless the name already ends in pdf in any case: "album.PDF" is kept, and "album"
    // becomes "album.pdf".
    if (QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".pdf");
    const AlbumPageSize size = pageSize();
    AlbumWriteResult written;
    // The value runDrawing returns is ignored. written is filled on the worker and read only after
    // runDrawing has returned.
    runDrawing([&](AlbumJob &job) {
        written = WriteAlbumPdf(*material, path, size, job);
        return AlbumDrawResult{written.outcome == AlbumWriteResult::Outcome::Written, written.pages, written.unreadable};
    });
    const bool complete = written.outcome == AlbumWriteResult::Outcome::Written && written.unreadable.isEmpty();
    m_context.prompter().show(this, AlbumResultText(written, path),
                              complete ? Prompter::Icon::Information : Prompter::Icon::Warning);
}

void AlbumDialog::print()
{
    const std::optional<AlbumMaterial> material = collect();
    if (!material)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(AlbumQPageSize(pageSize()));
    // Full page puts the painter's origin at the paper's corner, so the drawing itself places the
    // margins.
    printer.setFullPage(true);
    printer.setDocName(QStringLiteral("%1的成长纪念册").arg(m_baby->currentText()));
    // Closing the printer chooser without a choice ends the action quietly.
    if (!printers->choose(&printer, this))
        return;
    const AlbumDrawResult result = runDrawing([&](AlbumJob &job) { 
        return DrawAlbum(*material, &printer, job, [&printer] { printer.abort(); });
    });
    sayPrinted(result);
}

void AlbumDialog::sayPrinted(const AlbumDrawResult &result)
{
    // An unfinished job was cancelled or refused a page. The count reports the pages already sent.
    if (!result.finished) {
        m_context.prompter().show(this, QStringLiteral("纪念册没有打印完：已送出 %1 页。").arg(result.pages),
                                  Prompter::Icon::Warning);
        return;
    }
    // Builds a write result only to reuse AlbumResultText's lines about unreadable pictures.
    // section(u'\n', 1) keeps everything after the first line, and the printer message takes that
    // line's place.
    AlbumWriteResult written;
    written.outcome = AlbumWriteResult::Outcome::Written;
    written.pages = result.pages;
    written.unreadable = result.unreadable;
    if (result.unreadable.isEmpty())
        m_context.prompter().show(this, QStringLiteral("纪念册已送往打印机，共%1页。").arg(result.pages),
                                  Prompter::Icon::Information);
    else
        m_context.prompter().show(this, QStringLiteral("纪念册已送往打印机，共%1页。").arg(result.pages) + u'\n'
                                            + AlbumResultText(written, {}).section(u'\n', 1),
                                  Prompter::Icon::Warning);
}
