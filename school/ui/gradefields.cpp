/*
 * Builds the semester form: two optional dates and the position field at the top, a ranking box,
 * and a courses grid beside a column of event fields. Every line edit is made by newEdit. The
 * widget filters Enter and Leave for each field it watches, giving the field focus and toggling
 * the hot property that the constructor's style sheet matches. showRecord and entered map between
 * the widgets and a GradeRecord by index, so m_courses, m_scores and m_events must stay in the
 * order of their numbers.
 */
#include "school/ui/gradefields.h"

#include "school/ui/optionaldateedit.h"
#include "widgets/captionedrow.h"
#include "widgets/namededit.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// The text columns of a record hold at most 255 characters.
constexpr int kTextLength = 255;
// The name of the dynamic property that the style sheet selects on.
const char *const kHot = "hot";

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}
} // namespace

GradeFields::GradeFields(QWidget *parent)
    : QWidget(parent)
    , m_start(new OptionalDateEdit(QStringLiteral("inDatee"), this))
    , m_end(new OptionalDateEdit(QStringLiteral("outDatee"), this))
    , m_position(newEdit(QStringLiteral("zhiwei"), QStringLiteral("职位")))
    , m_classRank(newEdit(QStringLiteral("quanban"), QStringLiteral("全班排名")))
    , m_gradeRank(newEdit(QStringLiteral("quanji"), QStringLiteral("全级排名")))
{
    setObjectName(QStringLiteral("GradeFields"));
    m_start->setAccessibleName(QStringLiteral("开学时间"));
    m_end->setAccessibleName(QStringLiteral("结束时间"));
    watchHover(m_start);
    watchHover(m_end);
    // The frame of the field under the pointer.
    setStyleSheet(QStringLiteral("QLineEdit[hot=\"true\"], QDateEdit[hot=\"true\"] "
                                 "{ border: 1px solid rgb(204, 0, 1); border-radius: 2px; padding: 1px; }"));

    QHBoxLayout *dates = CaptionedRow({{QStringLiteral("开学时间"), m_start},
                                       {QStringLiteral("结束时间"), m_end},
                                       {QStringLiteral("职位"), m_position, 1}},
                                      this);
    auto *ranking = new QGroupBox(QStringLiteral("排名"), this);
    ranking->setLayout(CaptionedRow({{QStringLiteral("全班"), m_classRank, 1}, {QStringLiteral("全级"), m_gradeRank, 1}},
                                    ranking));

    auto *columns = new QHBoxLayout;
    columns->addWidget(buildCourses(), 3);
    columns->addWidget(buildEvents(), 2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(dates);
    layout->addWidget(ranking);
    layout->addLayout(columns);
}

QLineEdit *GradeFields::newEdit(const QString &name, const QString &accessibleName)
{
    QLineEdit *edit = NamedEdit(name, accessibleName, this);
    // Every line edit of the form goes through here, so each one gets the same length limit.
    edit->setMaxLength(kTextLength);
    watchHover(edit);
    return edit;
}

QWidget *GradeFields::buildCourses()
{
    auto *box = new QGroupBox(QStringLiteral("课程与分数"), this);
    auto *grid = new QGridLayout(box);
    grid->addWidget(heading(QStringLiteral("课程"), box), 0, 0);
    grid->addWidget(heading(QStringLiteral("分数"), box), 0, 1);
    grid->addWidget(heading(QStringLiteral("课程"), box), 0, 2);
    grid->addWidget(heading(QStringLiteral("分数"), box), 0, 3);
    for (int k = 1; k <= kCourses; ++k) {
        QLineEdit *course = newEdit(QStringLiteral("kecheng%1").arg(k), QStringLiteral("课程%1").arg(k));
        QLineEdit *score = newEdit(QStringLiteral("fenshu%1").arg(k), QStringLiteral("分数%1").arg(k));
        // newEdit parents the edits to this widget; they are moved into the box that shows them.
        course->setParent(box);
        score->setParent(box);
        // Row r holds the pairs 2r-1 (left) and 2r (right).
        const int row = (k + 1) / 2;
        // Odd k goes left and even k right: k = 5 lands in row 3, columns 0 and 1; k = 6 in row 3,
        // columns 2 and 3. Row 0 holds the headings.
        const int column = k % 2 ? 0 : 2;
        grid->addWidget(course, row, column);
        grid->addWidget(score, row, column + 1);
        m_courses.append(course);
        m_scores.append(score);
    }
    // Course columns get 3 parts of the width and score columns 2.
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 3);
    grid->setColumnStretch(3, 2);
    return box;
}

QWidget *GradeFields::buildEvents()
{
    auto *box = new QGroupBox(QStringLiteral("大事件"), this);
    auto *layout = new QVBoxLayout(box);
    for (int k = 1; k <= kEvents; ++k) {
        QLineEdit *edit = newEdit(QStringLiteral("dashijian%1").arg(k), QStringLiteral("大事件%1").arg(k));
        edit->setParent(box);
        layout->addWidget(edit);
        m_events.append(edit);
    }
    layout->addStretch();
    return box;
}

void GradeFields::watchHover(QWidget *field)
{
    field->setAttribute(Qt::WA_Hover);
    field->installEventFilter(this);
}

bool GradeFields::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        auto *field = static_cast<QWidget *>(watched);
        const bool entering = event->type() == QEvent::Enter;
        // A disabled field gets the red frame but not the focus.
        if (entering && field->isEnabled())
            field->setFocus(Qt::MouseFocusReason);
        field->setProperty(kHot, entering);
        // Unpolish and polish make the style re-read the changed property; without them the frame
        // would not follow the pointer.
        field->style()->unpolish(field);
        field->style()->polish(field);
    }
    return QWidget::eventFilter(watched, event);
}

QLineEdit *GradeFields::edit(const QString &name) const
{
    // Looks up a line edit by object name, such as kecheng3; null when no line edit has that name.
    return findChild<QLineEdit *>(name);
}

void GradeFields::clear()
{
    m_start->clear();
    m_end->clear();
    // findChildren reaches the top fields and those inside the group boxes alike.
    for (QLineEdit *edit : findChildren<QLineEdit *>()) {
        // The date fields' own line edits belong to them.
        if (qobject_cast<QDateEdit *>(edit->parentWidget()) == nullptr)
            edit->clear();
    }
}

void GradeFields::showRecord(const GradeRecord &record)
{
    m_start->setNullableDate(record.start);
    m_end->setNullableDate(record.end);
    m_position->setText(record.position);
    m_classRank->setText(record.classRank);
    m_gradeRank->setText(record.gradeRank);
    for (int k = 0; k < kCourses; ++k) {
        // value gives an empty string for a missing index, so a shorter list empties the remaining
        // fields.
        m_courses[k]->setText(record.courses.value(k));
        m_scores[k]->setText(record.scores.value(k));
    }
    for (int k = 0; k < kEvents; ++k)
        m_events[k]->setText(record.events.value(k));
}

GradeRecord GradeFields::entered() const
{
    // Its awards stay at their defaults, five empty strings; the save does not write them.
    GradeRecord r;
    r.start = m_start->nullableDate();
    r.end = m_end->nullableDate();
    r.position = m_position->text().trimmed();
    r.classRank = m_classRank->text().trimmed();
    r.gradeRank = m_gradeRank->text().trimmed();
    for (int k = 0; k < kCourses; ++k) {
        r.courses[k] = m_courses[k]->text().trimmed();
        r.scores[k] = m_scores[k]->text().trimmed();
    }
    for (int k = 0; k < kEvents; ++k)
        r.events[k] = m_events[k]->text().trimmed();
    return r;
}
