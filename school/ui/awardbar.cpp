/*
 * Runs the award bar: five AwardSlot widgets, one context menu that they share, a picture loader
 * whose results arrive through pictureLoaded, and two dialogs, one for names and one for viewing.
 * Each action first gets the shown record's key from the recordKey callback. It then reads or
 * writes one jiangzhuangN column through the school records functions. The menu handlers act on
 * m_menuSlot, which showMenu sets just before the menu pops up, so they must only run after a slot
 * has asked for the menu. An action that finds the record missing calls recordLost, which emits
 * recordGone.
 */
#include "school/ui/awardbar.h"

#include "base/dberror.h"
#include "base/toplevel.h"
#include "widgets/viewers/tform10.h"
#include "school/awardpictureloader.h"
#include "school/awards.h"
#include "school/ui/awardslot.h"
#include "school/ui/tform9.h"
#include "storage/datamodule.h"
#include "storage/mediafolders.h"
#include "storage/picturereader.h"
#include "widgets/appcontext.h"
#include "widgets/uistate.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>

namespace {
const QString kNoSchool = QStringLiteral("请先点击【编辑学校】添加新的学校！");
const QString kNotSaved = QStringLiteral("请先保存本学期记录");
const QString kLost = QStringLiteral("奖状已丢失，请重新上传");
// Kept apart from kPictureFolderKey, so the folder a picture was opened from and the folder one
// was saved to are remembered separately.
const QString kSaveFolderKey = QStringLiteral("award/folder");

// Award slot 3 reads and writes column jiangzhuang3.
QString awardColumn(int number)
{
    return QStringLiteral("jiangzhuang%1").arg(number);
}

// Every picture format this installation reads.
QString pictureFilter()
{
    // With the suffixes png and jpg the filter becomes "图片文件 (*.png *.jpg);;所有文件 (*)".
    QStringList patterns;
    for (const QString &suffix : ReadablePictureSuffixes())
        patterns.append(QStringLiteral("*.") + suffix);
    return QStringLiteral("图片文件 (%1);;所有文件 (*)").arg(patterns.join(u' '));
}
} // namespace

AwardBar::AwardBar(AppContext &context, std::function<GradeKey()> recordKey, QWidget *parent)
    : QGroupBox(QStringLiteral("奖状栏"), parent)
    , m_context(context)
    , m_recordKey(std::move(recordKey))
    , m_menu(new QMenu(this))
    , m_loader(new AwardPictureLoader(kAwardSlotSize, this))
    , m_form9(std::make_unique<TForm9>(context))
    , m_viewer(std::make_unique<TForm10>(context.prompter()))
{
    setObjectName(QStringLiteral("AwardBar"));
    auto *layout = new QHBoxLayout(this);
    // k is captured by value, so the signals of each slot act on that slot's own number,
    // 1..kAwards.
    for (int k = 1; k <= kAwards; ++k) {
        auto *s = new AwardSlot(k, this);
        layout->addWidget(s);
        m_slots.append(s);
        connect(s, &AwardSlot::doubleClicked, this, Guarded([this, k] { jiangzhuang1DblClick(k); }));
        connect(s, &AwardSlot::menuRequested, this, [this, k](const QPoint &pos) { showMenu(k, pos); });
    }
    layout->addStretch();

    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    const struct
    {
        const char *name;
        const char *text;
        void (AwardBar::*handler)();
    } entries[] = {{"N1", "浏览", &AwardBar::N1Click},
                   {"N2", "改名", &AwardBar::N2Click},
                   {"N3", "删除", &AwardBar::N3Click},
                   {"N4", "另存为...", &AwardBar::N4Click}};
    // The separator goes in just before 另存为..., which sets it apart from the three entries above
    // it.
    for (const auto &e : entries) {
        if (e.handler == &AwardBar::N4Click)
            m_menu->addSeparator();
        QAction *action = m_menu->addAction(QString::fromUtf8(e.text));
        action->setObjectName(QString::fromLatin1(e.name));
        connect(action, &QAction::triggered, this, Guarded(this, e.handler));
    }
    connect(m_loader, &AwardPictureLoader::loaded, this,
            [this](int number, const QImage &image) { pictureLoaded(number, image); });
}

AwardBar::~AwardBar() = default;

void AwardBar::clear()
{
    // A new load starts before the slots change, so a picture requested for the previously shown
    // record cannot arrive in a cleared slot.
    m_loader->startLoad();
    for (AwardSlot *s : std::as_const(m_slots))
        s->clear();
}

void AwardBar::showAwards(const QStringList &values)
{
    m_loader->startLoad();
    // values.value gives an empty string past the end of the list, so a list of three values
    // leaves slots 4 and 5 empty.
    for (int k = 1; k <= kAwards; ++k)
        showAward(k, values.value(k - 1));
}

void AwardBar::showAward(int number, const QString &value)
{
    AwardSlot *s = slot(number);
    if (value.trimmed().isEmpty()) {
        s->clear();
        return;
    }
    // The slot takes field 1 of the stored value as its caption and shows the placeholder until
    // the loader reports the picture.
    s->showAward(AwardField(1, value));
    // A missing or unreadable picture shows as lost in its own slot only.
    m_loader->request(number, AwardPicturePath(value));
}

void AwardBar::pictureLoaded(int number, const QImage &image)
{
    AwardSlot *s = slot(number);
    // A slot that was emptied after its request was made ignores the late picture; a null image
    // shows as lost.
    if (s->isFilled())
        s->setPicture(image);
}

void AwardBar::warn(const QString &text)
{
    m_context.prompter().show(this, text, Prompter::Icon::Warning);
}

bool AwardBar::recordReady(const GradeKey &key)
{
    // School id 0 means the page has no school; it is checked before the record, so the user is
    // told to add a school first.
    if (key.schoolId == 0) {
        warn(kNoSchool);
        return false;
    }
    if (!GradeRecordExists(m_context.dm, key)) {
        warn(kNotSaved);
        return false;
    }
    return true;
}

void AwardBar::jiangzhuang1DblClick(int number)
{
    const GradeKey key = m_recordKey();
    if (!recordReady(key))
        return;
    // The order matters: the record is checked before a file is chosen, and the file is probed and
    // copied into the images folder before the name is asked. Only then is the column written.
    const QString chosen = OpenFileRemembered(m_context.files(), this, QStringLiteral("选择奖状图片"), pictureFilter(),
                                              kPictureFolderKey);
    if (chosen.isEmpty())
        return;
    // A file that is no picture never becomes an award.
    const PictureInfo info = ProbePicture(chosen);
    if (!info.size.isValid()) {
        m_context.prompter().show(this, QStringLiteral("无法读取图片文件 %1：%2").arg(QDir::toNativeSeparators(chosen), info.error),
                                  Prompter::Icon::Error);
        return;
    }
    QString fileName;
    QString error;
    if (!CopyAwardPicture(m_context.dm, chosen, &fileName, &error)) {
        m_context.prompter().show(this, QStringLiteral("奖状没有添加：%1").arg(error), Prompter::Icon::Error);
        return;
    }
    // The slot is filled with no caption and its picture is requested from the copy, so the new
    // picture shows while the name dialog is open.
    AwardSlot *s = slot(number);
    s->showAward(QString());
    m_loader->request(number, QDir(Media::imagesDir()).filePath(fileName));
    const QString name = m_form9->askAwardName(false);
    s->setCaption(name);
    bool stored = false;
    try {
        stored = WriteAward(m_context.dm, key, number, AwardValue(name, fileName));
    } catch (const DbError &) {
        // Nothing names the copy: it goes, and the slot shows what is stored.
        DiscardAwardPicture(fileName);
        showAward(number, ReadGradeColumn(m_context.dm, key, awardColumn(number)));
        throw;
    }
    // False means the record vanished between the check and the write; the copy is removed, as in
    // the error case.
    if (!stored) {
        DiscardAwardPicture(fileName);
        recordLost();
    }
}

void AwardBar::recordLost()
{
    Q_EMIT recordGone();
    warn(kNotSaved);
}

void AwardBar::showMenu(int number, const QPoint &globalPos)
{
    // Stored for the menu handlers, which all act on this slot.
    m_menuSlot = number;
    m_menu->popup(globalPos);
}

QString AwardBar::menuSlotValue() const
{
    return ReadGradeColumn(m_context.dm, m_recordKey(), awardColumn(m_menuSlot));
}

void AwardBar::N1Click()
{
    const QString path = AwardPicturePath(menuSlotValue());
    // An empty path, or one that is not a regular file, counts as a lost picture.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        warn(kLost);
        return;
    }
    m_viewer->showPicture(path);
}

void AwardBar::N2Click()
{
    const int number = m_menuSlot;
    const GradeKey key = m_recordKey();
    // The dialog shows field 1 of the stored value, the award's name.
    const QString shown = AwardField(1, ReadGradeColumn(m_context.dm, key, awardColumn(number)));
    const QString name = m_form9->askAwardName(true, shown);
    if (name.isEmpty())
        return;
    // Read again after the dialog, so the file part written back (field 2) is what is stored now.
    // A slot emptied meanwhile, or a missing record, counts as lost.
    const QString old = ReadGradeColumn(m_context.dm, key, awardColumn(number));
    if (old.trimmed().isEmpty() || !WriteAward(m_context.dm, key, number, AwardValue(name, AwardField(2, old)))) {
        recordLost();
        return;
    }
    slot(number)->setCaption(name);
}

void AwardBar::N3Click()
{
    const int number = m_menuSlot;
    if (!m_context.prompter().ask(this, QStringLiteral("真的要删除该奖状吗？"), Prompter::Icon::Warning))
        return;
    // The picture file stays in images/.
    if (!WriteAward(m_context.dm, m_recordKey(), number, QString())) {
        recordLost();
        return;
    }
    slot(number)->clear();
}

void AwardBar::N4Click()
{
    const QString value = menuSlotValue();
    const QString source = AwardPicturePath(value);
    if (source.isEmpty() || !QFileInfo(source).isFile()) {
        warn(kLost);
        return;
    }
    const QString suffix = QFileInfo(source).suffix();
    // A source with the suffix jpg gives "图片文件 (*.jpg);;所有文件 (*)"; a file with no suffix gets only
    // 所有文件.
    const QString filter = suffix.isEmpty() ? QStringLiteral("所有文件 (*)")
                                            : QStringLiteral("图片文件 (*.%1);;所有文件 (*)").arg(suffix);
    const QString target = m_context.files().saveFile(
        this, QStringLiteral("另存为"), QDir(StartFolder(kSaveFolderKey)).filePath(ProposedAwardFileName(value)),
        filter);
    if (target.isEmpty())
        return;
    // The folder is remembered before the copy, so it is kept even when the copy fails.
    RememberFolder(kSaveFolderKey, target);
    QString error;
    if (!SaveAwardPictureAs(source, target, &error)) {
        m_context.prompter().show(this, QStringLiteral("图片没有另存：%1").arg(error), Prompter::Icon::Error);
        return;
    }
    m_context.prompter().show(this, QStringLiteral("图片已另存"), Prompter::Icon::None);
}
