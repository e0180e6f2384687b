/*
 * A top-level window that stays on top and edits one baby's schools. It holds a list of the baby's
 * schools; fields for the name, grade count, dates and per-grade captions; and buttons to delete,
 * change and add. FormShow fills it from the page's choice, read through the callback. It runs
 * when the window is shown from code or when the page's baby changes while the window is visible.
 * Picking a school in the list loads that school into the fields. Each edit emits schoolsChanged
 * with the name the page should select, or an empty name to keep the page's own choice. Closing
 * the window emits closed. Deletion goes through TForm8, which demands typed confirmation.
 */
#include "school/ui/tform7.h"

#include "base/clock.h"
#include "base/dateformats.h"
#include "base/toplevel.h"
#include "school/ui/tform8.h"
#include "storage/datamodule.h"
#include "widgets/appcontext.h"
#include "widgets/babyselector.h"
#include "widgets/dialogplacement.h"
#include "widgets/fixeddialog.h"
#include "widgets/icons.h"
#include "widgets/namededit.h"
#include "widgets/recordpage.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Caps the school name and each grade caption at 255 characters.
constexpr int kTextLength = 255;

// Wraps one widget in a titled group box so each field carries its caption.
QGroupBox *group(const QString &title, QWidget *content, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    auto *layout = new QHBoxLayout(box);
    layout->addWidget(content);
    return box;
}

QDateEdit *datePicker(const QString &name, const QString &accessibleName, QWidget *parent)
{
    auto *picker = new QDateEdit(parent);
    picker->setObjectName(name);
    picker->setAccessibleName(accessibleName);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(DateFormats::shortDate());
    // Room for the longest date of the format beside the drop-down button.
    const QString longest = DateFormats::formatShortDate(QDate(2088, 12, 28));
    // The width is the text width of a long formatted date plus three line heights and 12 pixels,
    // leaving room for the drop-down button.
    picker->setMinimumWidth(picker->fontMetrics().horizontalAdvance(longest) + 3 * picker->fontMetrics().height() + 12);
    return picker;
}
} // namespace

// No parent is given, so this is a separate window. The flags keep it above others and give it
// only a title, a system menu and a close button.
TForm7::TForm7(AppContext &context, QWidget *page, std::function<SchoolPageChoice()> pageChoice)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint)
    , m_context(context)
    , m_page(page)
    , m_pageChoice(std::move(pageChoice))
    , m_baby(new QLabel(this))
    , m_list(new QComboBox(this))
    , m_name(NamedEdit(QStringLiteral("xuexiao"), QStringLiteral("学校"), this))
    , m_count(new QComboBox(this))
    , m_enrolled(datePicker(QStringLiteral("inDatee"), QStringLiteral("入学时间"), this))
    , m_graduated(datePicker(QStringLiteral("outDatee"), QStringLiteral("毕业时间"), this))
    , m_form8(std::make_unique<TForm8>(context))
{
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("编辑学校"));
    m_baby->setObjectName(QStringLiteral("BabyName"));
    m_list->setObjectName(QStringLiteral("ComboBox1"));
    m_list->setAccessibleName(QStringLiteral("学校列表"));
    m_name->setMaxLength(kTextLength);
    m_count->setObjectName(QStringLiteral("njCount"));
    m_count->setAccessibleName(QStringLiteral("几年制"));
    // Item n-1 holds the text "n", so the index plus one is the grade count. chosenCount and
    // loadSchool rely on this offset.
    for (int n = 1; n <= kMaxGrades; ++n)
        m_count->addItem(QString::number(n));
    m_count->setCurrentIndex(0);
    const QDate today = appClock().today();
    m_enrolled->setDate(today);
    m_graduated->setDate(today);

    auto *top = new QHBoxLayout;
    top->addWidget(m_baby);
    top->addWidget(m_list, 1);
    auto *fields = new QGridLayout;
    fields->addWidget(group(QStringLiteral("学校"), m_name, this), 0, 0, 1, 2);
    fields->addWidget(group(QStringLiteral("几年制"), m_count, this), 0, 2);
    fields->addWidget(group(QStringLiteral("入学时间"), m_enrolled, this), 1, 0);
    fields->addWidget(group(QStringLiteral("毕业时间"), m_graduated, this), 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(addButton(QStringLiteral("SpeedButton11"), QStringLiteral("删除"), &TForm7::SpeedButton11Click));
    buttons->addWidget(addButton(QStringLiteral("SpeedButton1"), QStringLiteral("修改"), &TForm7::SpeedButton1Click));
    buttons->addWidget(addButton(QStringLiteral("SpeedButton2"), QStringLiteral("添加"), &TForm7::SpeedButton2Click));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(fields);
    layout->addWidget(buildCaptions());
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    m_name->setMinimumWidth(ChineseCharsWidth(m_name, 16));
    // Only the first caption is visible until a school with more grades is loaded or chosen.
    showCaptionEdits(1);

    connect(m_list, &QComboBox::activated, this, Guarded(this, &TForm7::ComboBox1Select));
    connect(m_count, &QComboBox::activated, this, Guarded(this, &TForm7::njCountSelect));
    ClearImeNames(this);
}

TForm7::~TForm7() = default;

QWidget *TForm7::buildCaptions()
{
    auto *box = new QGroupBox(QStringLiteral("年级名称"), this);
    auto *grid = new QGridLayout(box);
    for (int k = 1; k <= kMaxGrades; ++k) {
        auto *marker = new QLabel(box);
        marker->setObjectName(QStringLiteral("Image%1").arg(k));
        marker->setPixmap(Icons::glyph(QString::number(k), QColor(40, 110, 180)).pixmap(16, 16));
        QLineEdit *edit = NamedEdit(QStringLiteral("nianji%1").arg(k), QStringLiteral("第%1年级名称").arg(k), box);
        edit->setText(DefaultGradeCaption(k));
        edit->setMaxLength(kTextLength);
        // Three grades per row, each taking a marker column and an edit column. For k=5: row
        // (4/3)=1, column (4%3)*2=2, so the marker goes to (1,2) and the edit to (1,3).
        const int row = (k - 1) / 3;
        const int column = (k - 1) % 3 * 2;
        grid->addWidget(marker, row, column);
        grid->addWidget(edit, row, column + 1);
        m_markers.append(marker);
        m_captions.append(edit);
    }
    return box;
}

QToolButton *TForm7::addButton(const QString &name, const QString &text, void (TForm7::*handler)())
{
    // The button's icon text is the first character of its caption.
    QToolButton *button = PageToolButton(this, name, text, text.left(1));
    connect(button, &QToolButton::clicked, this, Guarded(this, handler));
    return button;
}

void TForm7::open()
{
    // A visible window refills for the page's current choice. A hidden one refills through
    // showEvent when show() runs.
    if (isVisible()) {
        FormShow();
    } else {
        // The window is centred over the page only the first time it opens.
        if (!m_placed)
            CentreOver(this, m_page); // later openings keep where the user left it
        m_placed = true;
        show();
    }
    raise();
    activateWindow();
}

void TForm7::babyChanged()
{
    if (isVisible())
        FormShow();
}

void TForm7::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, for example restoring a minimised window.
    // Those keep whatever the user has typed, and only shows from code refill the fields.
    if (!event->spontaneous())
        FormShow();
}

void TForm7::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    Q_EMIT closed();
}

void TForm7::FormShow()
{
    // The choice is read at this moment, so the window follows whatever the page currently shows.
    const SchoolPageChoice choice = m_pageChoice();
    m_babyId = choice.babyId;
    m_baby->setText(QStringLiteral("宝宝：") + choice.babyName);
    const QStringList schools = SchoolNames(m_context.dm, m_babyId);
    m_list->clear();
    // With no schools, the fields go back to defaults: empty name, one grade, today's dates and a
    // single caption edit.
    if (schools.isEmpty()) {
        m_name->clear();
        m_count->setCurrentIndex(0);
        m_enrolled->setDate(appClock().today());
        m_graduated->setDate(appClock().today());
        showCaptionEdits(1);
        return;
    }
    m_list->addItems(schools);
    // Clamps the page's index into the list. An index of -1 gives 0, and an index of 5 with three
    // schools gives 2.
    m_list->setCurrentIndex(std::clamp(choice.schoolIndex, 0, int(schools.size()) - 1));
    if (const auto school = ReadSchool(m_context.dm, m_babyId, m_list->currentText()))
        loadSchool(*school, school->gradeCount);
}

void TForm7::ComboBox1Select()
{
    if (const auto school = ReadSchool(m_context.dm, m_babyId, m_list->currentText()))
        loadSchool(*school, kMaxGrades);
}

void TForm7::loadSchool(const School &school, int captionCount)
{
    m_name->setText(school.name);
    // The grade count maps back to its combo index, for example 6 grades to index 5.
    m_count->setCurrentIndex(school.gradeCount - 1);
    // A school without a date shows today's date instead.
    m_enrolled->setDate(school.enrolled.isValid() ? school.enrolled : appClock().today());
    m_graduated->setDate(school.graduated.isValid() ? school.graduated : appClock().today());
    for (int k = 0; k < captionCount; ++k)
        m_captions[k]->setText(school.gradeCaptions.value(k));
    showCaptionEdits(school.gradeCount);
}

void TForm7::njCountSelect()
{
    showCaptionEdits(chosenCount());
}

void TForm7::showCaptionEdits(int count)
{
    for (int k = 0; k < kMaxGrades; ++k) {
        m_captions[k]->setVisible(k < count);
        m_markers[k]->setVisible(k < count);
    }
}

int TForm7::chosenCount() const
{
    return m_count->currentIndex() + 1;
}

School TForm7::enteredSchool(const QString &name) const
{
    School school;
    school.name = name;
    school.gradeCount = chosenCount();
    school.enrolled = m_enrolled->date();
    school.graduated = m_graduated->date();
    // All kMaxGrades captions are saved trimmed, including those hidden by a smaller grade count.
    for (int k = 0; k < kMaxGrades; ++k)
        school.gradeCaptions[k] = m_captions[k]->text().trimmed();
    return school;
}

void TForm7::refuseName(const QString &text)
{
    m_context.prompter().show(this, text, Prompter::Icon::Warning);
    m_name->setFocus();
}

void TForm7::SpeedButton1Click()
{
    // With no school selected, the click does nothing.
    if (m_list->count() == 0 || m_list->currentIndex() < 0)
        return;
    const QString oldName = m_list->currentText();
    const QString newName = m_name->text().trimmed();
    if (newName.isEmpty()) {
        refuseName(QStringLiteral("请先填写新的学校名称"));
        return;
    }
    // The id is taken under the old name before anything changes, and it is what ChangeSchool
    // later updates.
    const int id = SchoolIdOf(m_context.dm, m_babyId, oldName);
    // Only another school of the baby blocks the name: a change of letter case is fine.
    if (newName != oldName && SchoolExists(m_context.dm, m_babyId, newName, id)) {
        refuseName(QStringLiteral("已存在学校 [") + newName + QStringLiteral("]，不能将学校 [") + oldName
                   + QStringLiteral("] 修改成 [") + newName + QStringLiteral("]"));
        return;
    }
    if (!m_context.prompter().ask(this, QStringLiteral("真的要修改学校 [") + oldName + QStringLiteral("] 的各项参数吗？"),
                                  Prompter::Icon::Question))
        return;
    School school = enteredSchool(newName);
    school.id = id;
    // An id of 0 or a failed change means the school is gone. The window refills, and the page is
    // told to keep its own choice.
    if (id == 0 || !ChangeSchool(m_context.dm, school)) {
        // Gone meanwhile: show what the baby has now.
        FormShow();
        Q_EMIT schoolsChanged(QString());
        return;
    }
    // The list entry is renamed in place, so its position and the selection stay put.
    const int index = m_list->currentIndex();
    m_list->setItemText(index, newName);
    m_list->setCurrentIndex(index);
    Q_EMIT schoolsChanged(newName);
    m_context.prompter().show(this, QStringLiteral("数据修改成功"), Prompter::Icon::None);
}

void TForm7::SpeedButton2Click()
{
    const QString name = m_name->text().trimmed();
    // Nothing is added unless BabyChosen accepts the current baby id.
    if (!BabyChosen(m_babyId, m_context.prompter(), this))
        return;
    if (name.isEmpty()) {
        refuseName(QStringLiteral("请先填写新的学校名称"));
        return;
    }
    if (SchoolExists(m_context.dm, m_babyId, name)) {
        refuseName(QStringLiteral("该宝宝已有同名学校"));
        return;
    }
    AddSchool(m_context.dm, m_babyId, enteredSchool(name));
    // The newest school comes first, as on the page.
    m_list->insertItem(0, name);
    m_list->setCurrentIndex(0);
    m_name->setText(name);
    Q_EMIT schoolsChanged(name);
    m_context.prompter().show(this, QStringLiteral("数据添加成功"), Prompter::Icon::None);
}

void TForm7::SpeedButton11Click()
{
    // An empty list gives nothing to delete.
    if (m_list->count() == 0)
        return;
    const int index = m_list->currentIndex();
    // TForm8 asks for confirmation, performs the deletion itself, and returns true only when
    // accepted.
    if (index < 0 || !m_form8->confirmDelete(m_babyId, m_list->currentText()))
        return;
    // The list is left without a selection, and the fields are reset. The page, given an empty
    // name, keeps its current school if it still exists, or falls back to the first one.
    m_list->removeItem(index);
    m_list->setCurrentIndex(-1);
    m_name->clear();
    for (QLineEdit *caption : std::as_const(m_captions))
        caption->clear();
    m_enrolled->setDate(appClock().today());
    m_graduated->setDate(appClock().today());
    Q_EMIT schoolsChanged(QString());
}
