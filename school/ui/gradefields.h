#pragma once

#include "school/schoolrecords.h"

#include <QWidget>

class OptionalDateEdit;
class QLineEdit;

// The text fields of a semester record on the school page: "开学时间" and "结束时间",
// "职位", the ranking "全班" and "全级", twelve courses with their scores in six rows of
// two pairs, and five major events. A field takes the keyboard focus when the pointer
// comes over it and shows a red frame while it is there.
class GradeFields : public QWidget
{
    Q_OBJECT

public:
    explicit GradeFields(QWidget *parent = nullptr);

    /// Empties every field.
    void clear();
    /// Shows the texts and dates of record (its awards are shown by the award bar).
    void showRecord(const GradeRecord &record);
    /// What the fields hold, without surrounding blanks; no awards.
    GradeRecord entered() const;

    OptionalDateEdit *startDate() const { return m_start; }
    OptionalDateEdit *endDate() const { return m_end; }
    QLineEdit *edit(const QString &name) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildCourses();
    QWidget *buildEvents();
    QLineEdit *newEdit(const QString &name, const QString &accessibleName);
    void watchHover(QWidget *field);

    OptionalDateEdit *m_start;
    OptionalDateEdit *m_end;
    QLineEdit *m_position;
    QLineEdit *m_classRank;
    QLineEdit *m_gradeRank;
    QList<QLineEdit *> m_courses;
    QList<QLineEdit *> m_scores;
    QList<QLineEdit *> m_events;
};
