/*
 * Shows one baby's profile: a baby selector with new-baby and save buttons, a form of the fixed
 * values with a lunar-date label and an avatar frame, and a grid of custom fields bound to the
 * data module's shared ADOQxinxi dataset. Showing a baby closes the custom fields, clears the
 * form, applies each stored row and then reopens the custom fields. The flag m_profileLoaded and
 * the list m_unreadDates block 保存 while a profile is half read or a stored date could not be read,
 * so stored text is never overwritten by defaults. Saving goes through SaveProfile, and the
 * selector is then updated in place; the list of babies is read only on the first show. The
 * custom-field grid commits an open cell editor before its dataset is posted or closed.
 */
#include "profile/ui/profilepage.h"

#include "base/clock.h"
#include "base/dateformats.h"
#include "base/toplevel.h"
#include "profile/babyprofile.h"
#include "profile/lunarcalendar.h"
#include "storage/datamodule.h"
#include "storage/mediafolders.h"
#include "storage/picturereader.h"
#include "widgets/appcontext.h"
#include "widgets/clickpanel.h"
#include "widgets/datagrid.h"
#include "widgets/gridactions.h"
#include "widgets/icons.h"
#include "widgets/modepair.h"
#include "widgets/namededit.h"
#include "widgets/uistate.h"

#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The message shown by both save buttons.
const QString kSaved = QStringLiteral("数据保存成功");

// The avatar is decoded at the pixels its frame shows, never larger.
QSize avatarBound(const QLabel *avatar)
{
    // The bound is in device pixels: the 150x180 frame at a ratio of 2 gives 300x360.
    return avatar->size() * avatar->devicePixelRatioF();
}

QToolButton *makeButton(const QString &objectName, const QString &text, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setText(text);
    // StrongFocus lets the tool buttons be reached with Tab as well as clicked.
    button->setFocusPolicy(Qt::StrongFocus);
    button->setMinimumWidth(72);
    return button;
}

QLabel *makeLabel(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// A value box with its unit after it ("kg", "cm").
QWidget *withUnit(QLineEdit *edit, const QString &unit, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit);
    layout->addWidget(new QLabel(unit, box));
    layout->addStretch();
    edit->setMaximumWidth(120);
    return box;
}

} // namespace

// The controls must exist before the handlers connect and before clearProfileControls fills them.
// No baby is read here; that waits for tsNev2Show.
ProfilePage::ProfilePage(AppContext &context, Shell &, QWidget *parent)
    : RecordPage(parent)
    , m_dm(context.dm)
    , m_context(context)
{
    setObjectName(QStringLiteral("babyProfilePage"));
    setAccessibleName(QStringLiteral("宝宝信息"));
    buildControls();
    connectHandlers();
    // The empty design state: today's dates and the default picture, if there is one.
    clearProfileControls(appClock().now());
    showDefaultAvatar();
}

// ---- Building ----

void ProfilePage::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildSelectorBar());
    auto *middle = new QHBoxLayout;
    // The form and the custom fields share the width 3 to 2.
    middle->addWidget(buildProfileForm(), 3);
    middle->addWidget(buildCustomFields(), 2);
    layout->addLayout(middle, 1);
}

QWidget *ProfilePage::buildSelectorBar()
{
    auto *bar = new QWidget(this);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    m_selector = new QComboBox(bar);
    m_selector->setObjectName(QStringLiteral("RzComboBox1"));
    m_selector->setAccessibleName(QStringLiteral("宝宝"));
    m_selector->setMinimumWidth(160);
    // The selector changes only through its list: a stray wheel turn would load another baby.
    IgnoreMouseWheel(m_selector);
    m_newBaby = makeButton(QStringLiteral("SpeedButton1"), QStringLiteral("新增宝宝"), bar);
    m_save = makeButton(QStringLiteral("SpeedButton2"), QStringLiteral("保存"), bar);
    layout->addWidget(makeLabel(QStringLiteral("宝宝"), m_selector, bar));
    layout->addWidget(m_selector);
    layout->addWidget(m_newBaby);
    layout->addWidget(m_save);
    layout->addStretch();
    return bar;
}

QWidget *ProfilePage::buildProfileForm()
{
    auto *box = new QGroupBox(QStringLiteral("宝宝信息"), this);
    auto *grid = new QGridLayout(box);

    m_name = NamedEdit(QStringLiteral("RzEdit1"), QStringLiteral("姓名"), box);
    m_reason = new QPlainTextEdit(box);
    m_reason->setObjectName(QStringLiteral("RichEdit1"));
    m_reason->setAccessibleName(QStringLiteral("起名缘由"));
    m_reason->setMaximumHeight(90);
    m_dueDate = new QDateEdit(box);
    m_dueDate->setObjectName(QStringLiteral("DateTimePicker1"));
    m_birthDate = new QDateEdit(box);
    m_birthDate->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QDateEdit *picker : {m_dueDate, m_birthDate}) {
        picker->setCalendarPopup(true);
        // Both pickers use the user's short date format, the same format the stored dates are
        // written in.
        picker->setDisplayFormat(DateFormats::shortDate());
    }
    m_birthTime = new QTimeEdit(box);
    m_birthTime->setObjectName(QStringLiteral("DateTimePicker3"));
    m_birthTime->setDisplayFormat(DateFormats::longTime());
    m_lunar = new QLabel(box);
    m_lunar->setObjectName(QStringLiteral("RzPanel79"));
    m_lunar->setFrameShape(QFrame::StyledPanel);
    m_lunar->setMinimumWidth(260);
    m_hospital = NamedEdit(QStringLiteral("RzEdit2"), QStringLiteral("出生医院"), box);
    m_delivery = new QComboBox(box);
    m_delivery->setObjectName(QStringLiteral("ComboBox1"));
    m_delivery->addItems({QStringLiteral("自然分娩"), QStringLiteral("刨腹产")});
    m_sex = new QComboBox(box);
    m_sex->setObjectName(QStringLiteral("xbComboBox1"));
    m_sex->setAccessibleName(QStringLiteral("性别"));
    m_sex->addItems({ProfileFields::Boy, ProfileFields::Girl});
    // With the placeholder, index -1 is "not chosen". currentText() is then empty, so shownValues
    // passes an empty sex and no sex row is written.
    m_sex->setPlaceholderText(QStringLiteral("未选择"));
    m_sex->setToolTip(QStringLiteral("生长曲线按性别对照WHO儿童生长标准"));
    m_weight = NamedEdit(QStringLiteral("RzEdit3"), QStringLiteral("出生体重"), box);
    m_length = NamedEdit(QStringLiteral("RzEdit4"), QStringLiteral("出生身高"), box);
    m_avatar = new QLabel(box);
    m_avatar->setObjectName(QStringLiteral("Image10"));
    m_avatar->setToolTip(QStringLiteral("双击更换图片"));
    // The fixed size is what avatarBound scales.
    m_avatar->setFixedSize(150, 180);
    m_avatar->setScaledContents(true); // the picture is stretched to the control
    m_avatar->setAlignment(Qt::AlignCenter);
    m_avatar->setFrameShape(QFrame::StyledPanel);
    // Double-clicks reach Image10DblClick through eventFilter.
    m_avatar->installEventFilter(this);

    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(m_name, 1);
    nameRow->addWidget(makeLabel(QStringLiteral("性别"), m_sex, box));
    nameRow->addWidget(m_sex);

    auto *birth = new QHBoxLayout;
    birth->addWidget(m_birthDate);
    birth->addWidget(m_birthTime);
    birth->addWidget(m_lunar, 1);

    int row = 0;
    grid->addWidget(makeLabel(QStringLiteral("姓名"), m_name, box), row, 0);
    grid->addLayout(nameRow, row++, 1);
    grid->addWidget(makeLabel(QStringLiteral("起名缘由"), m_reason, box), row, 0, Qt::AlignTop);
    grid->addWidget(m_reason, row++, 1);
    grid->addWidget(makeLabel(QStringLiteral("预产期"), m_dueDate, box), row, 0);
    grid->addWidget(m_dueDate, row++, 1, Qt::AlignLeft);
    grid->addWidget(makeLabel(QStringLiteral("出生日期"), m_birthDate, box), row, 0);
    grid->addLayout(birth, row++, 1);
    grid->addWidget(makeLabel(QStringLiteral("出生医院"), m_hospital, box), row, 0);
    grid->addWidget(m_hospital, row++, 1);
    grid->addWidget(makeLabel(QStringLiteral("分娩方式"), m_delivery, box), row, 0);
    grid->addWidget(m_delivery, row++, 1, Qt::AlignLeft);
    grid->addWidget(makeLabel(QStringLiteral("出生体重"), m_weight, box), row, 0);
    grid->addWidget(withUnit(m_weight, QStringLiteral("kg"), box), row++, 1);
    grid->addWidget(makeLabel(QStringLiteral("出生身高"), m_length, box), row, 0);
    grid->addWidget(withUnit(m_length, QStringLiteral("cm"), box), row++, 1);
    // The avatar spans rows 0 to 3 of column 2.
    grid->addWidget(m_avatar, 0, 2, 4, 1, Qt::AlignTop | Qt::AlignHCenter);
    // The row after the last one takes the spare height, which keeps the fields at the top.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    return box;
}

QWidget *ProfilePage::buildCustomFields()
{
    auto *box = new QGroupBox(QStringLiteral("自定义字段"), this);
    auto *layout = new QVBoxLayout(box);
    auto *bar = new QHBoxLayout;
    m_browsePanel = new ClickPanel(QStringLiteral("xxms1"), QStringLiteral("浏览模式 "),
                                   Icons::glyph(QStringLiteral("览"), QColor(60, 150, 220)), box);
    m_modifyPanel = new ClickPanel(QStringLiteral("xxms2"), QStringLiteral("修改模式 "),
                                   Icons::glyph(QStringLiteral("改"), QColor(255, 140, 0)), box);
    m_saveFields = makeButton(QStringLiteral("SpeedButton5"), QStringLiteral("保存"), box);
    bar->addWidget(m_browsePanel);
    bar->addWidget(m_modifyPanel);
    bar->addStretch();
    bar->addWidget(m_saveFields);
    layout->addLayout(bar);

    m_grid = new DataGrid(QStringLiteral("DBGridEh1"), box);
    m_grid->setColumns({{QStringLiteral("mingcheng"), QStringLiteral("字段名称"), 140},
                        {QStringLiteral("neirong"), QStringLiteral("内容"), 260}});
    // The grid shows whatever OpenCustomFields last opened in the shared dataset.
    m_grid->setDataset(&m_dm.ADOQxinxi);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    FollowCurrentRow(m_grid); // leaving a row writes it
    layout->addWidget(m_grid, 1);
    for (ClickPanel *panel : {m_browsePanel, m_modifyPanel})
        panel->setLook(Looks::kModeUnselectedBackground, Qt::black);
    m_modes = new ModePair(m_browsePanel, m_modifyPanel, m_grid, this); // starts in browse mode
    return box;
}

void ProfilePage::connectHandlers()
{
    // activated fires only on a user's choice, so the setCurrentIndex calls in the save and
    // new-baby handlers do not load a baby again.
    connect(m_selector, &QComboBox::activated, this, Guarded(this, &ProfilePage::RzComboBox1Select));
    connect(m_newBaby, &QToolButton::clicked, this, Guarded(this, &ProfilePage::SpeedButton1Click));
    connect(m_save, &QToolButton::clicked, this, Guarded(this, &ProfilePage::SpeedButton2Click));
    connect(m_saveFields, &QToolButton::clicked, this, Guarded(this, &ProfilePage::SpeedButton5Click));
    // A new birth date refreshes the lunar label.
    connect(m_birthDate, &QDateEdit::dateChanged, this, Guarded(this, &ProfilePage::DateTimePicker2Change));
    // A date chosen anew replaces the stored text that could not be read.
    connect(m_dueDate, &QDateEdit::dateChanged, this, [this] { m_unreadDates.removeAll(ProfileFields::DueDate); });
    connect(m_birthDate, &QDateEdit::dateChanged, this, [this] { m_unreadDates.removeAll(ProfileFields::Birth); });
    connect(m_birthTime, &QTimeEdit::timeChanged, this, [this] { m_unreadDates.removeAll(ProfileFields::Birth); });
}

bool ProfilePage::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true stops the double-click here.
    if (watched == m_avatar && event->type() == QEvent::MouseButtonDblClick) {
        Guarded(this, &ProfilePage::Image10DblClick)();
        return true;
    }
    return RecordPage::eventFilter(watched, event);
}

// ---- Handlers ----

void ProfilePage::tsNev2Show()
{
    // The list of babies is read once; later additions and renames on this page are
    // applied to it directly.
    if (m_shown)
        return;
    // Set before anything else, so even a page without babies is never filled again.
    m_shown = true;
    fillSelector();
    if (m_selector->count() == 0)
        return;
    m_selector->setCurrentIndex(0);
    // Separators are repaired before the first profile is read, so the dates apply in the current
    // format. This runs only when at least one baby exists.
    RepairStoredDates(m_dm);
    showBaby(0);
}

void ProfilePage::RzComboBox1Select()
{
    // The index is -1 when no item is current.
    const int index = m_selector->currentIndex();
    if (index >= 0)
        showBaby(index);
}

void ProfilePage::showBaby(int index)
{
    // The page switches to the baby before anything is read, so that selector, name and
    // the baby a save writes always agree; until every stored row has been read a save
    // is refused.
    m_profileLoaded = false;
    m_unreadDates.clear();
    // Commits a pending cell edit to the previous baby's rows before m_currentBaby changes.
    closeCustomFields();
    m_currentBaby = m_selector->itemData(index).toInt();
    clearProfileControls(appClock().now());
    // The name comes from the selector's text, not from a profile row.
    m_name->setText(m_selector->itemText(index));
    showDefaultAvatar();
    loadProfile();
    // Reached only when loadProfile returns normally; otherwise the flag stays false and
    // saveRefusal blocks 保存.
    m_profileLoaded = true;
    // applyDate sets the birth date with signals blocked, so the lunar label must be refreshed
    // here.
    showBirthDateText();
    openCustomFields();
}

void ProfilePage::SpeedButton1Click()
{
    // An id of 0 already means an unsaved new baby, so there is nothing to switch to.
    if (m_currentBaby == 0) {
        warnAboutName(QStringLiteral("无需新增，在界面直接填写信息并保存就行"));
        return;
    }
    const QString question = QStringLiteral("真的要新增宝宝吗？\r\r\n注意：当你要记录多个宝宝的信息时，才用【新增宝宝】功能。\r\n"
                                            "不然请不要新增，因为新增后的信息是不能删除的！");
    if (!m_context.prompter().ask(this, question, Prompter::Icon::Warning))
        return;
    closeCustomFields();
    m_currentBaby = 0;
    // A new baby has nothing to read, so saving is allowed at once. Index -1 leaves the selector
    // blank until the first save adds the baby.
    m_profileLoaded = true;
    m_unreadDates.clear();
    const QDateTime now = appClock().now();
    clearProfileControls(now);
    m_selector->setCurrentIndex(-1);
    showDefaultAvatar();
    m_name->setFocus();
}

void ProfilePage::SpeedButton2Click()
{
    // Checked before SaveProfile, so a refused save writes nothing.
    const QString refusal = saveRefusal();
    if (!refusal.isEmpty()) {
        m_context.prompter().show(this, refusal, Prompter::Icon::Warning);
        return;
    }
    const SaveResult result = SaveProfile(m_dm, m_currentBaby, m_name->text(), shownValues());
    if (result.outcome == SaveOutcome::NameMissing) {
        warnAboutName(QStringLiteral("请填写宝宝姓名！"));
        return;
    }
    if (result.outcome == SaveOutcome::NameTaken) {
        warnAboutName(QStringLiteral("已存在相同姓名的宝宝，不能保存"));
        return;
    }
    // Trimmed the same way SaveProfile stores it, so the selector matches the stored name.
    const QString name = m_name->text().trimmed();
    if (result.created) {
        m_currentBaby = result.babyId;
        // The id is kept as item data for showBaby. openCustomFields then shows the empty custom
        // rows just created.
        m_selector->addItem(name, result.babyId);
        m_selector->setCurrentIndex(m_selector->count() - 1);
        openCustomFields();
    } else {
        // An existing baby keeps its entry and only gets the new name.
        const int index = m_selector->findData(result.babyId);
        m_selector->setItemText(index, name);
        m_selector->setCurrentIndex(index);
    }
    m_context.prompter().show(this, kSaved, Prompter::Icon::None);
}

void ProfilePage::SpeedButton5Click()
{
    // A cell still being typed reaches the dataset before the post; only a row in Edit or Insert
    // state is posted.
    commitGridEditor();
    Dataset &fields = m_dm.ADOQxinxi;
    if (fields.state() == Dataset::State::Edit || fields.state() == Dataset::State::Insert)
        fields.post();
    m_context.prompter().show(this, kSaved, Prompter::Icon::None);
}

void ProfilePage::Image10DblClick()
{
    // The avatar row is keyed by the baby's id, so an unsaved baby cannot take one.
    if (m_currentBaby == 0) {
        warnAboutName(QStringLiteral("请先填写姓名并保存"));
        return;
    }
    const QString chosen = OpenFileRemembered(
        m_context.files(), this, QStringLiteral("选择头像图片"),
        QStringLiteral("图片文件 (*.jpg *.jpeg *.png *.bmp *.gif *.heic *.heif);;所有文件 (*)"), kPictureFolderKey);
    if (chosen.isEmpty())
        return;
    // Decoded first, at the size it is shown at, so that a file that is no picture never
    // becomes a baby's avatar and a large photo is never held at full size.
    QString why;
    const QImage picture = ReadPicture(chosen, avatarBound(m_avatar), &why);
    if (picture.isNull()) {
        m_context.prompter().show(this, QStringLiteral("无法读取图片文件 %1：%2").arg(QDir::toNativeSeparators(chosen), why),
                                  Prompter::Icon::Error);
        return;
    }
    QString stored;
    QString error;
    if (!StoreAvatar(m_dm, m_currentBaby, chosen, &stored, &error)) {
        m_context.prompter().show(this, QStringLiteral("头像没有更换：%1").arg(error), Prompter::Icon::Error);
        return;
    }
    // Shown only after StoreAvatar succeeds, so the frame and the stored row agree.
    m_avatar->setPixmap(QPixmap::fromImage(picture));
}

void ProfilePage::DateTimePicker2Change()
{
    showBirthDateText();
}

// ---- Helpers ----

void ProfilePage::fillSelector()
{
    // Keeps the selector's signals quiet while it is refilled.
    const QSignalBlocker block(m_selector);
    m_selector->clear();
    // Each item's data is the baby's id, which showBaby and SpeedButton2Click read.
    for (const auto &[id, name] : m_dm.Babies())
        m_selector->addItem(name, id);
}

void ProfilePage::loadProfile()
{
    // Every row is applied; one that cannot be shown is reported and the rest still are.
    for (const ProfileRow &row : LoadProfileRows(m_dm, m_currentBaby))
        applyRow(row);
}

void ProfilePage::applyRow(const ProfileRow &row)
{
    using namespace ProfileFields;
    // Rows with any other name are ignored.
    if (row.name == Reason) {
        m_reason->setPlainText(row.value);
    } else if (row.name == DueDate || row.name == Birth) {
        applyDate(row);
    } else if (row.name == Hospital) {
        m_hospital->setText(row.value);
    } else if (row.name == Weight) {
        m_weight->setText(row.value);
    } else if (row.name == Length) {
        m_length->setText(row.value);
    } else if (row.name == Delivery) {
        // A stored text that is no item gives -1, which leaves the box blank.
        m_delivery->setCurrentIndex(m_delivery->findText(row.value));
    } else if (row.name == BabySex) {
        m_sex->setCurrentIndex(m_sex->findText(row.value.trimmed()));
    } else if (row.name == Avatar) {
        // The avatar is not written by 保存, so a missing picture is only reported.
        QString error;
        if (!showAvatar(AvatarPath(row.value), &error))
            ReportTopLevelError(error);
    }
}

void ProfilePage::applyDate(const ProfileRow &row)
{
    const QDateTime value = ReadProfileDate(row.value);
    if (!value.isValid()) {
        // The picker keeps the date clearProfileControls set. Saving now would store that date
        // instead of the old text, so the field name is kept for saveRefusal.
        m_unreadDates.append(row.name);
        ReportTopLevelError(UnreadableDateText(row.name, row.value));
        return;
    }
    // Set quietly: only a date the user chooses counts as a new one.
    const QSignalBlocker due(m_dueDate), date(m_birthDate), time(m_birthTime);
    if (row.name == ProfileFields::DueDate) {
        m_dueDate->setDate(value.date());
    } else {
        m_birthDate->setDate(value.date());
        m_birthTime->setTime(value.time());
    }
}

QString ProfilePage::saveRefusal() const
{
    const QString name = m_selector->currentText();
    if (!m_profileLoaded)
        return QStringLiteral("宝宝“%1”的资料没有完整读出，为了不覆盖已保存的内容，现在不能保存。请重新选择宝宝再试")
            .arg(name);
    if (!m_unreadDates.isEmpty())
        return QStringLiteral("宝宝“%1”保存的%2无法读出，为了不覆盖原来的内容，请先重新选择%2，再保存")
            .arg(name, m_unreadDates.join(QStringLiteral("和")));
    return {};
}

void ProfilePage::clearProfileControls(const QDateTime &now)
{
    m_name->clear();
    m_reason->clear();
    m_hospital->clear();
    m_weight->clear();
    m_length->clear();
    m_dueDate->setDate(now.date());
    m_birthDate->setDate(now.date());
    m_birthTime->setTime(now.time());
    // Index -1 gives an empty currentText, the value for "not chosen".
    m_delivery->setCurrentIndex(-1);
    m_sex->setCurrentIndex(-1);
    // Called explicitly because dateChanged does not fire when the date is already today.
    showBirthDateText();
}

ProfileValues ProfilePage::shownValues() const
{
    ProfileValues values;
    values.reason = m_reason->toPlainText();
    values.dueDate = m_dueDate->date();
    // The birth combines the date picker and the time picker.
    values.birth = QDateTime(m_birthDate->date(), m_birthTime->time());
    values.hospital = m_hospital->text();
    values.delivery = m_delivery->currentText();
    values.weight = m_weight->text();
    values.length = m_length->text();
    values.sex = m_sex->currentText();
    return values;
}

void ProfilePage::showBirthDateText()
{
    // Midnight, because only the day decides the lunar date.
    m_lunar->setText(BirthDateText(QDateTime(m_birthDate->date(), QTime(0, 0))));
}

bool ProfilePage::showAvatar(const QString &path, QString *error)
{
    const QString shown = QDir::toNativeSeparators(path);
    QString why;
    // A missing file skips decoding, so the error can say "not found" rather than "unreadable".
    const QImage picture = QFileInfo(path).isFile() ? ReadPicture(path, avatarBound(m_avatar), &why) : QImage();
    if (picture.isNull()) {
        // On failure the frame shows a text instead of the last picture.
        m_avatar->clear();
        m_avatar->setText(QStringLiteral("没有头像"));
        if (error)
            *error = QFileInfo(path).isFile() ? QStringLiteral("无法读取图片文件 %1：%2").arg(shown, why)
                                              : QStringLiteral("找不到图片文件 %1").arg(shown);
        return false;
    }
    m_avatar->setPixmap(QPixmap::fromImage(picture));
    return true;
}

void ProfilePage::showDefaultAvatar()
{
    // A missing default picture leaves the frame empty; it is no reason to stop.
    showAvatar(Media::defaultAvatarPath());
}

void ProfilePage::openCustomFields()
{
    OpenCustomFields(m_dm, m_currentBaby);
}

void ProfilePage::closeCustomFields()
{
    commitGridEditor();
    // Closed only after the open cell has been committed.
    m_dm.ADOQxinxi.close();
}

void ProfilePage::commitGridEditor()
{
    // A cell still being typed into is a pending edit: hand it to the dataset the way
    // the view does when the editor loses focus.
    const QModelIndex index = m_grid->currentIndex();
    QWidget *editor = index.isValid() ? m_grid->indexWidget(index) : nullptr; // its open editor
    QAbstractItemDelegate *delegate = m_grid->itemDelegateForIndex(index);
    if (!editor || !delegate)
        return;
    // commitData hands the typed text to the model, and closeEditor ends the edit without moving
    // to another cell.
    Q_EMIT delegate->commitData(editor);
    Q_EMIT delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void ProfilePage::warnAboutName(const QString &text)
{
    m_context.prompter().show(this, text, Prompter::Icon::Warning);
    // Focus returns to the name box, which most of these warnings concern.
    m_name->setFocus();
}
