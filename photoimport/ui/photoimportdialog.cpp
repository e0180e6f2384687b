/*
 * Shows a scan's days before import and lets the user shape the ImportPlan that the caller reads
 * through plan() once the dialog closes. The constructor builds the widgets, queues thumbnails for
 * each day's proposed photo and calls babyChanged, which rebuilds the plan for the chosen baby and
 * refills every row through fillDays and fillDay. Table rows, m_plan.days, m_scan.days and
 * m_hasDailyPhoto share one row index. User edits go through dailyPhotoToggled, photoClicked and
 * themeChosen, which change m_plan and redraw one row. Thumbnails arrive from the engine later and
 * are cached in m_thumbnails by file index.
 */
#include "photoimport/ui/photoimportdialog.h"

#include "base/toplevel.h"
#include "diary/thumbnailengine.h"
#include "diary/thumbnails.h"
#include "growth/growthcurves.h"
#include "profile/babyprofile.h"
#include "storage/datamodule.h"
#include "widgets/appcontext.h"
#include "widgets/babyselector.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Rows are a little taller than the 56-pixel-high icon shown in the daily-photo cell.
constexpr int kRowHeight = 60;
constexpr QSize kRowIcon(72, 56);

// The theme choices of a day's list: their data.
constexpr int kNoTheme = -1;
// Existing themes use their own id as item data; 0 matches the existingId of the ThemeTarget that
// themeChosen builds for a new theme, so fillDay's findData selects the new-theme item for it.
constexpr int kNewTheme = 0;
// A request rather than a theme id: themeChosen answers it by joining the previous day's theme.
constexpr int kDayBefore = -2;

QString weekday(const QDate &day)
{
    static const QStringList names{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                                   QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六"),
                                   QStringLiteral("日")};
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so Sunday's 7 picks index 6, the last
    // name.
    return QStringLiteral("星期") + names.at(day.dayOfWeek() - 1);
}

} // namespace

PhotoImportDialog::PhotoImportDialog(AppContext &context, const ScanResult &scan, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_scan(scan)
    , m_baby(new QComboBox(this))
    , m_summary(new QLabel(this))
    , m_days(new QTableWidget(this))
    , m_photos(new QListWidget(this))
    , m_engine(new ThumbnailEngine(this))
{
    setObjectName(QStringLiteral("PhotoImportDialog"));
    setWindowTitle(QStringLiteral("导入照片"));
    resize(860, 640);

    m_baby->setObjectName(QStringLiteral("BabySelector"));
    FillBabySelector(m_baby, context.dm);
    m_summary->setObjectName(QStringLiteral("ScanSummary"));
    m_summary->setWordWrap(true);
    m_summary->setText(scanSummary());

    m_days->setObjectName(QStringLiteral("DayTable"));
    m_days->setColumnCount(ColumnCount);
    m_days->setHorizontalHeaderLabels({QStringLiteral("日期"), QStringLiteral("宝宝年龄"), QStringLiteral("照片"),
                                       QStringLiteral("每日一相"), QStringLiteral("主题")});
    m_days->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_days->verticalHeader()->hide();
    m_days->setIconSize(kRowIcon);
    m_days->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_days->setSelectionMode(QAbstractItemView::SingleSelection);
    m_days->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_days->horizontalHeader()->setSectionResizeMode(ThemeColumn, QHeaderView::Stretch);
    m_days->setColumnWidth(DateColumn, 150);
    m_days->setColumnWidth(DailyPhotoColumn, 240);

    m_photos->setObjectName(QStringLiteral("DayPhotos"));
    m_photos->setViewMode(QListView::IconMode);
    m_photos->setIconSize(kThumbnailCellSize);
    m_photos->setMovement(QListView::Static);
    m_photos->setResizeMode(QListView::Adjust);
    m_photos->setFixedHeight(kThumbnailCellSize.height() + 48);
    m_photos->setToolTip(QStringLiteral("单击一张照片，把它选为这一天的每日一相"));

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *import = buttons->addButton(QStringLiteral("导入"), QDialogButtonBox::AcceptRole);
    import->setObjectName(QStringLiteral("ImportButton"));
    QPushButton *cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("宝宝："), this));
    top->addWidget(m_baby);
    top->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_summary);
    layout->addWidget(m_days, 1);
    layout->addWidget(m_photos);
    layout->addWidget(buttons);

    m_engine->setRenderer([](const QString &path, QString *error) { return RenderThumbnail(path, error); });
    m_engine->setCache(nullptr);
    connect(m_engine, &ThumbnailEngine::thumbnailReady, this,
            [this](quint64 file, const QImage &cell, bool) { thumbnailReady(file, cell); });
    connect(m_baby, &QComboBox::currentIndexChanged, this, Guarded(this, &PhotoImportDialog::babyChanged));
    connect(m_days, &QTableWidget::currentCellChanged, this,
            Guarded([this](int row, int, int, int) { showDayPhotos(row); }));
    // Items set or checked in code also emit itemChanged; m_filling screens out those made while
    // rows are rebuilt, so only a user's tick reaches dailyPhotoToggled.
    connect(m_days, &QTableWidget::itemChanged, this, Guarded([this](QTableWidgetItem *item) {
                if (!m_filling && item->column() == DailyPhotoColumn)
                    dailyPhotoToggled(item->row(), item->checkState() == Qt::Checked);
            }));
    // The item data is the file's index in m_scan.files, set by showDayPhotos.
    connect(m_photos, &QListWidget::itemClicked, this,
            Guarded([this](QListWidgetItem *item) { photoClicked(item->data(Qt::UserRole).toInt()); }));

    // The days' own photos first: they fill the first screen.
    QList<ThumbnailEngine::Request> requests;
    // Request ids are file indexes into m_scan.files, which thumbnailReady matches against the
    // table and list items.
    for (const ScanDay &day : std::as_const(m_scan.days))
        if (day.proposed >= 0)
            requests.append({m_scan.files[day.proposed].path, quint64(day.proposed)});
    m_engine->request(requests);
    // Builds the plan for the baby the selector already shows; the connection above only covers
    // later changes.
    babyChanged();
}

PhotoImportDialog::~PhotoImportDialog() = default;

QComboBox *PhotoImportDialog::themeChoice(int row) const
{
    // Null when the row has no widget in the theme column.
    return qobject_cast<QComboBox *>(m_days->cellWidget(row, ThemeColumn));
}

void PhotoImportDialog::waitForThumbnails()
{
    m_engine->waitForIdle();
}

QString PhotoImportDialog::scanSummary() const
{
    int videos = 0;
    for (const ScannedFile &f : m_scan.files)
        videos += f.kind == MediaKind::Video;
    // Photos are all files minus videos, duplicates included: 10 files with 3 videos read as 7
    // photos and 3 videos.
    QString text = QStringLiteral("共 %1 张照片、%2 个视频，分属 %3 天。")
                       .arg(m_scan.files.size() - videos)
                       .arg(videos)
                       .arg(m_scan.days.size());
    if (m_scan.duplicates() > 0)
        text += QStringLiteral("其中 %1 个文件已在 Pipalu 中（或在文件夹中重复），不再导入。").arg(m_scan.duplicates());
    if (m_scan.fallbacks() > 0) {
        QStringList parts;
        // bySource is indexed by the DateSource value; these three are the ones fallbacks() sums,
        // and a source with no files is left out of the list.
        for (DateSource source : {DateSource::CreateDate, DateSource::FileName, DateSource::FileTime})
            if (const int n = m_scan.bySource[size_t(source)]; n > 0)
                parts.append(QStringLiteral("%1 个按%2").arg(n).arg(DateSourceText(source)));
        text += QStringLiteral("%1 个文件没有拍摄时间：%2。").arg(m_scan.fallbacks()).arg(parts.join(QStringLiteral("，")));
    }
    return text;
}

void PhotoImportDialog::babyChanged()
{
    const int babyId = m_context.dm.BabyIdByName(m_baby->currentText());
    // Throws away every earlier choice: ticks, clicked photos and themes all return to this baby's
    // defaults.
    m_plan = DefaultImportPlan(m_context.dm, babyId, m_scan);
    // With an id of 0 no birth date is read, and the age column stays empty.
    m_birth = babyId ? ReadBabyFacts(m_context.dm, babyId).birth : QDate();
    m_hasDailyPhoto.clear();
    // A day whose default plan picks no photo although the scan proposes one is flagged as already
    // holding a daily photo; the flag is set only here, so later toggles never change it.
    for (qsizetype i = 0; i < m_plan.days.size(); ++i)
        m_hasDailyPhoto.append(m_plan.days[i].dailyPhoto < 0 && m_scan.days[i].proposed >= 0);
    fillDays();
}

void PhotoImportDialog::fillDays()
{
    m_filling = true;
    m_days->setRowCount(int(m_plan.days.size()));
    for (int row = 0; row < m_days->rowCount(); ++row)
        fillDay(row);
    m_filling = false;
    // Selecting row 0 emits currentCellChanged, which shows that day's photos; when a row was
    // already current no signal comes, so its photos are shown directly. With no rows, -1 is
    // passed and the list is only cleared.
    if (m_days->rowCount() > 0 && m_days->currentRow() < 0)
        m_days->setCurrentCell(0, DateColumn);
    else
        showDayPhotos(m_days->currentRow());
}

void PhotoImportDialog::fillDay(int row)
{
    // The earlier flag is restored at the end, so a call from fillDays stays in filling mode while
    // a lone call after a toggle or click returns to false.
    const bool filling = m_filling;
    m_filling = true;
    const DayChoice &choice = m_plan.days[row];
    const ScanDay &day = m_scan.days[row];
    m_days->setItem(row, DateColumn,
                    new QTableWidgetItem(choice.day.toString(QStringLiteral("yyyy-MM-dd ")) + weekday(choice.day)));
    // Days before the birth date get an empty age.
    const bool born = m_birth.isValid() && choice.day >= m_birth;
    m_days->setItem(row, AgeColumn, new QTableWidgetItem(born ? AgeText(m_birth, choice.day) : QString()));
    int photos = 0, videos = 0, duplicates = 0;
    for (int i : day.files) {
        (m_scan.files[i].kind == MediaKind::Video ? videos : photos) += 1;
        duplicates += m_scan.files[i].isDuplicate();
    }
    QString files = QStringLiteral("%1 张照片").arg(photos);
    if (videos > 0)
        files += QStringLiteral("，%1 个视频").arg(videos);
    if (duplicates > 0)
        files += QStringLiteral("\n%1 个已在 Pipalu 中").arg(duplicates);
    m_days->setItem(row, FilesColumn, new QTableWidgetItem(files));

    auto *photo = new QTableWidgetItem;
    // The cell shows the chosen photo, else the scan's proposal unticked; a day with neither gets
    // plain text that cannot be checked.
    const int shown = choice.dailyPhoto >= 0 ? choice.dailyPhoto : day.proposed;
    if (shown >= 0) {
        photo->setFlags(photo->flags() | Qt::ItemIsUserCheckable);
        photo->setCheckState(choice.dailyPhoto >= 0 ? Qt::Checked : Qt::Unchecked);
        QString text = QFileInfo(m_scan.files[shown].path).fileName();
        // On a day that already has a daily photo the text says whether the pick will replace it
        // or the existing one stays.
        if (m_hasDailyPhoto[row])
            text = (choice.dailyPhoto >= 0 ? QStringLiteral("替换已有的每日一相：") : QStringLiteral("已有每日一相\n"))
                   + text;
        photo->setText(text);
        // The shown file index is what dailyPhotoToggled takes when the box is ticked and what
        // thumbnailReady looks for.
        photo->setData(Qt::UserRole, shown);
        if (m_thumbnails.contains(shown))
            photo->setIcon(m_thumbnails.value(shown));
    } else {
        photo->setText(QStringLiteral("没有新照片"));
    }
    m_days->setItem(row, DailyPhotoColumn, photo);

    // A fresh combo replaces the row's previous one on every fill; QTableWidget deletes the
    // replaced cell widget, and its connection with the captured row goes with it.
    auto *theme = new QComboBox;
    theme->addItem(QStringLiteral("不建主题"), kNoTheme);
    theme->addItem(QStringLiteral("新建主题：%1").arg(ThemeTitleFor(choice.day, choice.day)), kNewTheme);
    for (const ExistingTheme &existing : ThemesOn(m_context.dm, choice.day))
        theme->addItem(QStringLiteral("放入主题：%1").arg(existing.title), existing.id);
    if (row > 0)
        theme->addItem(QStringLiteral("并入前一天的主题"), kDayBefore);
    const ThemeTarget *target = choice.theme >= 0 ? &m_plan.themes[choice.theme] : nullptr;
    const bool joined = row > 0 && choice.theme >= 0 && m_plan.days[row - 1].theme == choice.theme;
    // A day sharing its theme with the row above shows the join choice, otherwise the target's
    // existingId; when findData finds nothing it returns -1 and qMax falls back to index 0, no
    // theme.
    const int data = !target ? kNoTheme : joined ? kDayBefore : target->existingId;
    theme->setCurrentIndex(qMax(0, theme->findData(data)));
    theme->setToolTip(themeText(row));
    // Days with no files for a theme cannot take one.
    theme->setEnabled(!choice.themeFiles.isEmpty());
    // activated fires only on a user's choice, not on the setCurrentIndex above, so filling never
    // reaches themeChosen.
    connect(theme, &QComboBox::activated, this,
            Guarded([this, theme, row](int index) { themeChosen(row, theme->itemData(index).toInt()); }));
    m_days->setCellWidget(row, ThemeColumn, theme);
    m_filling = filling;
}

QString PhotoImportDialog::themeText(int row) const
{
    const int theme = m_plan.days[row].theme;
    return theme < 0 ? QStringLiteral("这一天的照片不放入主题") : m_plan.themes[theme].title;
}

void PhotoImportDialog::showDayPhotos(int row)
{
    // Kept for photoClicked, which takes the day from it.
    m_shownDay = row;
    m_photos->clear();
    if (row < 0 || row >= m_scan.days.size())
        return;
    QList<ThumbnailEngine::Request> requests;
    for (int i : m_scan.days[row].files) {
        const ScannedFile &f = m_scan.files[i];
        QString text = f.taken.when.toString(QStringLiteral("HH:mm"));
        if (f.kind == MediaKind::Video)
            text += QStringLiteral(" 视频");
        if (f.isDuplicate())
            text += QStringLiteral("（重复）");
        auto *item = new QListWidgetItem(text, m_photos);
        item->setData(Qt::UserRole, i);
        item->setToolTip(QFileInfo(f.path).fileName());
        // Duplicates and videos are disabled so they can't be picked as the day's photo;
        // photoClicked checks the same again.
        if (f.isDuplicate() || f.kind == MediaKind::Video)
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
        if (i == m_plan.days[row].dailyPhoto)
            item->setSelected(true);
        // Only photos missing from the cache are requested; videos never get a thumbnail here.
        if (m_thumbnails.contains(i))
            item->setIcon(m_thumbnails.value(i));
        else if (f.kind == MediaKind::Photo)
            requests.append({f.path, quint64(i)});
    }
    m_engine->request(requests);
}

void PhotoImportDialog::dailyPhotoToggled(int row, bool on)
{
    DayChoice &choice = m_plan.days[row];
    // Ticking takes the file the cell shows, the scan's proposal when nothing was chosen;
    // unticking leaves the day without a daily photo.
    choice.dailyPhoto = on ? m_days->item(row, DailyPhotoColumn)->data(Qt::UserRole).toInt() : -1;
    // Replacing is asked only on a day that already had a daily photo.
    choice.replaceDailyPhoto = on && m_hasDailyPhoto[row];
    // Redraws the row so the tick and text prefix follow the change; fillDay sets m_filling, so
    // its own item changes don't come back here.
    fillDay(row);
}

void PhotoImportDialog::photoClicked(int file)
{
    const int row = m_shownDay;
    // Clicks with no day shown, or on a duplicate or video, change nothing.
    if (row < 0 || m_scan.files[file].isDuplicate() || m_scan.files[file].kind != MediaKind::Photo)
        return;
    DayChoice &choice = m_plan.days[row];
    // The clicked photo becomes the choice even when it differs from the proposal, and the row's
    // cell then shows it ticked.
    choice.dailyPhoto = file;
    choice.replaceDailyPhoto = m_hasDailyPhoto[row];
    fillDay(row);
}

void PhotoImportDialog::themeChosen(int row, int choice)
{
    const QDate day = m_plan.days[row].day;
    if (choice == kDayBefore) {
        // When JoinWithDayBefore reports failure, the day gets a new theme titled with its own
        // date instead.
        if (!JoinWithDayBefore(m_plan, row))
            SetDayTheme(m_plan, row, ThemeTarget{0, ThemeTitleFor(day, day), day});
    } else if (choice == kNoTheme) {
        SetDayTheme(m_plan, row, std::nullopt);
    } else {
        // Any other value is a theme id: 0 keeps the date title for a new theme, an existing id
        // takes that theme's title from the data module.
        QString title = ThemeTitleFor(day, day);
        for (const ExistingTheme &existing : ThemesOn(m_context.dm, day))
            if (existing.id == choice)
                title = existing.title;
        SetDayTheme(m_plan, row, ThemeTarget{choice, title, day});
    }
    // Only the tooltips are refreshed; the combos keep their items and selection.
    for (int r = 0; r < m_days->rowCount(); ++r) // joined themes take new titles
        if (auto *combo = themeChoice(r))
            combo->setToolTip(themeText(r));
}

void PhotoImportDialog::thumbnailReady(quint64 file, const QImage &cell)
{
    const QPixmap pixmap = QPixmap::fromImage(cell);
    // Cached by file index, so rows and lists built later set the icon without a new request.
    m_thumbnails.insert(int(file), pixmap);
    for (int row = 0; row < m_days->rowCount(); ++row) {
        QTableWidgetItem *item = m_days->item(row, DailyPhotoColumn);
        // Only a checkable cell holds a file index; an uncheckable cell has no UserRole data,
        // which reads as 0 and would match file 0.
        if (item && item->data(Qt::UserRole).toInt() == int(file) && item->flags() & Qt::ItemIsUserCheckable) {
            // Setting the icon emits itemChanged; blocking the table's signals keeps that from
            // reaching dailyPhotoToggled outside filling mode.
            const QSignalBlocker block(m_days);
            item->setIcon(pixmap);
        }
    }
    for (int i = 0; i < m_photos->count(); ++i)
        if (m_photos->item(i)->data(Qt::UserRole).toInt() == int(file))
            m_photos->item(i)->setIcon(pixmap);
}
