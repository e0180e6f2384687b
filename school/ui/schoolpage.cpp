/*
 * Builds the school page for the selected baby. A top bar picks one of the baby's schools. A
 * header shows that school's name and dates. A column of grade entries sits beside a semester tab
 * bar, which sits above the record fields and the award bar. FullReload runs four steps in order:
 * LoadSchoolList fills the school combo, ResetGradeList hides every grade entry and returns to
 * grade 1, ShowSchoolHeader reads the chosen school and reveals its grades, and LoadGradeRecord
 * shows the record for recordKey(). Each handler reruns this chain from the first step its change
 * affects. The page owns TForm7, which reads the page's current choice through a callback and
 * reports edits back through schoolsChanged and closed.
 */
#include "school/ui/schoolpage.h"

#include "base/dateformats.h"
#include "base/toplevel.h"
#include "school/ui/awardbar.h"
#include "school/ui/gradefields.h"
#include "school/ui/tform7.h"
#include "storage/datamodule.h"
#include "widgets/appcontext.h"
#include "widgets/captionedrow.h"
#include "widgets/clickpanel.h"
#include "widgets/icons.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kNoSchool = QStringLiteral("请先点击【编辑学校】添加新的学校！");
const QString kNoName = QStringLiteral("xxxx");
const QString kNoDate = QStringLiteral("xxxx-xx-xx");
const QColor kGradeGlyph(40, 110, 180);

// Makes one read-only header box whose text can be selected and copied but not edited.
QLabel *headerPanel(const QString &name, QWidget *parent)
{
    auto *panel = new QLabel(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setMinimumWidth(120);
    panel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return panel;
}

// An invalid date becomes an empty string, so a school without that date shows a blank box instead
// of the placeholder.
QString dateText(const QDate &date)
{
    return date.isValid() ? DateFormats::formatShortDate(date) : QString();
}
} // namespace

// The order matters. buildRecord creates m_fields and m_awards before ClearGradeRecord uses them
// at the end. ResetGradeList leaves every grade entry hidden until ShowSchoolHeader reveals the
// ones the chosen school has.
SchoolPage::SchoolPage(AppContext &context, Shell &shell, QWidget *parent)
    : BabyRecordPage(context, shell, QStringLiteral("RzComboBox4"), parent)
{
    setObjectName(QStringLiteral("SchoolPage"));
    buildTopBar();
    QWidget *header = buildHeader();
    auto *body = new QHBoxLayout;
    body->addWidget(buildGradeList());
    body->addWidget(buildRecord(), 1);
    QVBoxLayout *layout = layOutPage();
    layout->addWidget(header);
    layout->addLayout(body, 1);

    // A window of its own, outside the main window's tree of controls.
    m_form7 = std::make_unique<TForm7>(context, this, [this] {
        // Evaluated each time the dialog refills, so it always sees the baby and the school index
        // the page shows at that moment.
        return SchoolPageChoice{babyId(), babySelector()->currentText(), m_school->currentIndex()};
    });
    // Closing the dialog reloads the whole page, picking up anything the dialog added, changed or
    // deleted.
    connect(m_form7.get(), &TForm7::closed, this, Guarded(this, &SchoolPage::FullReload));
    connect(m_form7.get(), &TForm7::schoolsChanged, this,
            Guarded([this](const QString &name) { schoolsChanged(name); }));
    ClearGradeRecord();
    ResetGradeList();
}

SchoolPage::~SchoolPage() = default;

void SchoolPage::buildTopBar()
{
    QHBoxLayout *layout = startTopBar();
    QWidget *bar = topBar();
    babySelector()->setAccessibleName(QStringLiteral("宝宝"));
    m_school = new QComboBox(bar);
    m_school->setObjectName(QStringLiteral("RzComboBox21"));
    m_school->setAccessibleName(QStringLiteral("学校"));
    m_school->setMinimumWidth(200);
    m_school->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    IgnoreMouseWheel(m_school);
    QToolButton *edit = PageToolButton(bar, QStringLiteral("SpeedButton13"), QStringLiteral("编辑学校"), QStringLiteral("编"));
    QToolButton *save = PageToolButton(bar, QStringLiteral("SpeedButton33"), QStringLiteral("保存"), QStringLiteral("存"));
    save->setToolTip(QStringLiteral("保存本学期记录"));

    layout->addSpacing(12);
    layout->addWidget(new QLabel(QStringLiteral("学校"), bar));
    layout->addWidget(m_school);
    layout->addWidget(edit);
    layout->addWidget(save);
    layout->addStretch();
    // activated fires only on a choice by the user, not when LoadSchoolList sets the index in
    // code, so refilling the combo does not rerun this handler.
    connect(m_school, &QComboBox::activated, this, Guarded(this, &SchoolPage::RzComboBox21Select));
    connect(edit, &QToolButton::clicked, this, Guarded(this, &SchoolPage::SpeedButton13Click));
    connect(save, &QToolButton::clicked, this, Guarded(this, &SchoolPage::SpeedButton33Click));
}

QWidget *SchoolPage::buildHeader()
{
    auto *header = new QFrame(this);
    header->setObjectName(QStringLiteral("SchoolHeader"));
    header->setFrameShape(QFrame::StyledPanel);
    m_schoolName = headerPanel(QStringLiteral("RzPanel145"), header);
    m_enrolled = headerPanel(QStringLiteral("RzPanel146"), header);
    m_graduated = headerPanel(QStringLiteral("RzPanel147"), header);
    QFont bold = m_schoolName->font();
    bold.setBold(true);
    m_schoolName->setFont(bold);
    header->setLayout(CaptionedRow({{QStringLiteral("学校："), m_schoolName, 2},
                                    {QStringLiteral("入学时间："), m_enrolled, 1},
                                    {QStringLiteral("毕业时间："), m_graduated, 1}},
                                   header));
    return header;
}

QWidget *SchoolPage::buildGradeList()
{
    auto *list = new QFrame(this);
    list->setObjectName(QStringLiteral("GradeList"));
    list->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(list);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    // Entry k is stored at index k-1 of m_grades, which is the mapping gradeEntry(k) relies on.
    // Each lambda captures its own k by value.
    for (int k = 1; k <= kMaxGrades; ++k) {
        auto *entry = new ClickPanel(QStringLiteral("nianji%1").arg(k), DefaultGradeCaption(k),
                                     Icons::glyph(QString::number(k), kGradeGlyph), list);
        entry->setMinimumWidth(110);
        layout->addWidget(entry);
        m_grades.append(entry);
        connect(entry, &ClickPanel::clicked, this, Guarded([this, k] { nianji1Click(k); }));
        connect(entry, &ClickPanel::entered, this, [this, k] { nianji1MouseEnter(k); });
        connect(entry, &ClickPanel::left, this, [this, k] { nianji1MouseLeave(k); });
    }
    layout->addStretch();
    return list;
}

QWidget *SchoolPage::buildRecord()
{
    auto *record = new QWidget(this);
    // Tab index 0 is the first semester and index 1 the second. CurrentSemester turns this index
    // into the semester number used in the key.
    m_semesters = new QTabBar(record);
    m_semesters->setObjectName(QStringLiteral("cxPageControl5"));
    m_semesters->setAccessibleName(QStringLiteral("学期"));
    m_semesters->addTab(QStringLiteral("上学期"));
    m_semesters->addTab(QStringLiteral("下学期"));
    m_semesters->setTabData(0, QStringLiteral("cxTabSheet10"));
    m_semesters->setTabData(1, QStringLiteral("cxTabSheet11"));
    m_semesters->setCurrentIndex(0);
    m_semesters->setExpanding(false);
    // The filter marks a mouse press on the tab bar. The tab change that the press causes then
    // skips loading, and the release loads once through cxPageControl5MouseUp.
    m_semesters->installEventFilter(this);
    // A change by the keyboard loads the other semester too; the mouse loads on release.
    connect(m_semesters, &QTabBar::currentChanged, this, Guarded([this] {
                if (!m_tabPressed)
                    LoadGradeRecord();
            }));

    auto *pane = new QFrame(record);
    pane->setObjectName(QStringLiteral("SemesterPane"));
    pane->setFrameShape(QFrame::StyledPanel);
    m_fields = new GradeFields(pane);
    // The bar gets the key through a callback, so it always acts on the grade and semester
    // currently shown. When it reports its record gone, the page reloads.
    m_awards = new AwardBar(m_context, [this] { return recordKey(); }, pane);
    connect(m_awards, &AwardBar::recordGone, this, Guarded(this, &SchoolPage::LoadGradeRecord));
    auto *paneLayout = new QVBoxLayout(pane);
    paneLayout->addWidget(m_fields);
    paneLayout->addWidget(m_awards);
    paneLayout->addStretch(1);

    auto *layout = new QVBoxLayout(record);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_semesters);
    layout->addWidget(pane, 1);
    return record;
}

bool SchoolPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_semesters) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_tabPressed = true;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_tabPressed = false;
            Guarded(this, &SchoolPage::cxPageControl5MouseUp)();
        }
    }
    // The event is never swallowed here, so the tab bar still handles presses and releases itself.
    return RecordPage::eventFilter(watched, event);
}

// ---- State of the page ----

int SchoolPage::CurrentSemester() const
{
    // Index 1 gives semester 2. Any other index, including -1 for no tab, gives semester 1.
    return m_semesters->currentIndex() == 1 ? 2 : 1;
}

GradeKey SchoolPage::recordKey()
{
    // An empty combo yields school id 0, the value LoadGradeRecord and SpeedButton33Click treat as
    // "no school", whether it comes from here or from SchoolIdOf.
    const int school = m_school->count() == 0 ? 0 : SchoolIdOf(m_context.dm, babyId(), m_school->currentText());
    return {school, m_currentGrade, CurrentSemester()};
}

// ---- Operations ----

void SchoolPage::FullReload()
{
    // Each step reads what the previous one set: the header needs the combo filled, and the record
    // key needs both the school and the grade reset to 1.
    LoadSchoolList();
    ResetGradeList();
    ShowSchoolHeader();
    LoadGradeRecord();
    // The school dialog works for the baby the page shows.
    const int baby = babyId();
    const QString name = babySelector()->currentText();
    // m_loadedBaby starts at -1, so the first reload always tells the dialog. Later reloads tell
    // it only when the baby's id or its shown name differs.
    if (baby != m_loadedBaby || name != m_loadedBabyName) {
        m_loadedBaby = baby;
        m_loadedBabyName = name;
        m_form7->babyChanged();
    }
}

void SchoolPage::LoadSchoolList(const QString &preferred)
{
    m_school->clear();
    m_school->addItems(SchoolNames(m_context.dm, babyId()));
    if (m_school->count() == 0)
        return;
    // MatchFixedString compares the whole text without regard to case. An empty or unmatched
    // preference gives -1, which qMax turns into 0, the first school.
    const int index = preferred.isEmpty() ? -1 : m_school->findText(preferred, Qt::MatchFixedString);
    m_school->setCurrentIndex(qMax(index, 0));
}

void SchoolPage::ResetGradeList()
{
    // The grade goes back to 1 before the looks are set, so entry 1 is painted selected and every
    // other entry unselected.
    m_currentGrade = 1;
    for (int k = 1; k <= kMaxGrades; ++k) {
        gradeEntry(k)->hide();
        setGradeLook(k);
    }
}

void SchoolPage::ShowSchoolHeader()
{
    // The placeholders go in first, so every early return below leaves them showing.
    m_schoolName->setText(kNoName);
    m_enrolled->setText(kNoDate);
    m_graduated->setText(kNoDate);
    if (m_school->count() == 0)
        return;
    const auto school = ReadSchool(m_context.dm, babyId(), m_school->currentText());
    if (!school)
        return;
    m_schoolName->setText(school->name);
    m_enrolled->setText(dateText(school->enrolled));
    m_graduated->setText(dateText(school->graduated));
    // Only the first gradeCount entries are shown. The rest stay hidden from ResetGradeList, which
    // must run before this.
    for (int k = 1; k <= school->gradeCount; ++k) {
        const QString caption = school->gradeCaptions.value(k - 1);
        // An empty caption would leave an entry nobody can find.
        gradeEntry(k)->setCaption(caption.isEmpty() ? DefaultGradeCaption(k) : caption);
        gradeEntry(k)->show();
    }
}

void SchoolPage::ClearGradeRecord()
{
    m_fields->clear();
    m_awards->clear();
}

void SchoolPage::LoadGradeRecord()
{
    // Clearing first means a missing school or record leaves empty fields rather than the previous
    // record.
    ClearGradeRecord();
    const GradeKey key = recordKey();
    if (key.schoolId == 0)
        return;
    const auto record = ReadGradeRecord(m_context.dm, key);
    if (!record)
        return;
    m_fields->showRecord(*record);
    m_awards->showAwards(record->awards);
}

// ---- Handlers ----

void SchoolPage::tsNev5Show()
{
    // FullReload runs only when showBabies() returns true.
    if (showBabies())
        FullReload();
}

void SchoolPage::RzComboBox4Select()
{
    FullReload();
}

void SchoolPage::RzComboBox21Select()
{
    // The baby is unchanged and the combo already holds the new pick, so the school list and the
    // dialog are left alone.
    ResetGradeList();
    ShowSchoolHeader();
    LoadGradeRecord();
}

void SchoolPage::nianji1Click(int grade)
{
    // Clicking the grade already chosen does nothing, so the record is not reloaded.
    if (grade == m_currentGrade)
        return;
    const int previous = m_currentGrade;
    m_currentGrade = grade;
    // Both entries are repainted. For example, going from grade 2 to grade 5 restyles entry 2 as
    // unselected and entry 5 as selected.
    setGradeLook(previous);
    setGradeLook(grade);
    LoadGradeRecord();
}

void SchoolPage::nianji1MouseEnter(int grade)
{
    setGradeLook(grade, true);
}

void SchoolPage::nianji1MouseLeave(int grade)
{
    setGradeLook(grade);
}

void SchoolPage::setGradeLook(int grade, bool hovered)
{
    ClickPanel *entry = gradeEntry(grade);
    // The selected look wins over hover, so moving the mouse over or off the current grade keeps
    // it marked as selected.
    if (grade == m_currentGrade)
        entry->setLook(Looks::kSelectedBackground, Qt::white);
    else if (hovered)
        entry->setLook(Looks::kModeHoverBackground, Qt::white);
    else
        entry->setLook(Looks::kNavUnselectedBackground, Qt::black);
}

void SchoolPage::cxPageControl5MouseUp()
{
    LoadGradeRecord();
}

void SchoolPage::SpeedButton13Click()
{
    if (babyListed())
        m_form7->open();
}

void SchoolPage::SpeedButton33Click()
{
    // With no school, the warning tells the user to add one through the edit dialog, and nothing
    // is saved.
    const GradeKey key = recordKey();
    if (key.schoolId == 0) {
        m_context.prompter().show(this, kNoSchool, Prompter::Icon::Warning);
        return;
    }
    // SchoolGone means the school vanished between the key lookup and the save, so the page warns
    // and rebuilds from what is stored.
    if (SaveGradeRecord(m_context.dm, key, m_fields->entered()) == SaveOutcome::SchoolGone) {
        m_context.prompter().show(this, kNoSchool, Prompter::Icon::Warning);
        FullReload();
        return;
    }
    m_context.prompter().show(this, QStringLiteral("数据保存成功"), Prompter::Icon::None);
}

void SchoolPage::schoolsChanged(const QString &name)
{
    // The page never shows a school the dialog has just renamed or deleted.
    LoadSchoolList(name.isEmpty() ? m_school->currentText() : name);
    // ResetGradeList runs after the list refill, because the refilled school may have fewer grades
    // than the previous one.
    ResetGradeList();
    ShowSchoolHeader();
    LoadGradeRecord();
}
