#pragma once

#include "school/schoolrecords.h"
#include "widgets/babyrecordpage.h"

#include <memory>

class AwardBar;
class ClickPanel;
class GradeFields;
class QComboBox;
class QLabel;
class QTabBar;
class TForm7;

// The page "入学记录" (tsNev5): one baby's schools, and for the school chosen its grades
// (one to nine), each with two semesters. For the grade and semester chosen it shows the
// record: dates, position, rankings, twelve courses with scores, five events and five
// award certificates. It owns the school dialog TForm7 and, through its award bar, the
// award-name dialog TForm9 and the picture viewer TForm10.
class SchoolPage : public BabyRecordPage
{
    Q_OBJECT

public:
    SchoolPage(AppContext &context, Shell &shell, QWidget *parent = nullptr);
    ~SchoolPage() override;

    void pageShown() override { tsNev5Show(); }

    /// The key of the record shown: the chosen school's id (0: none), grade, semester.
    GradeKey recordKey();
    int CurrentGrade() const { return m_currentGrade; }
    int CurrentSemester() const;

    /// LoadSchoolList, ResetGradeList, ShowSchoolHeader and LoadGradeRecord.
    void FullReload();
    void LoadSchoolList(const QString &preferred = QString());
    void ResetGradeList();
    void ShowSchoolHeader();
    void LoadGradeRecord();
    void ClearGradeRecord();

    QComboBox *schoolSelector() const { return m_school; }
    ClickPanel *gradeEntry(int grade) const { return m_grades.at(grade - 1); }
    QTabBar *semesterTabs() const { return m_semesters; }
    GradeFields *fields() const { return m_fields; }
    AwardBar *awardBar() const { return m_awards; }
    TForm7 &schoolDialog() const { return *m_form7; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildTopBar();
    QWidget *buildHeader();
    QWidget *buildGradeList();
    QWidget *buildRecord();

    void tsNev5Show();
    void babySelected() override { RzComboBox4Select(); }
    void RzComboBox4Select();
    void RzComboBox21Select();
    void nianji1Click(int grade);
    void nianji1MouseEnter(int grade);
    void nianji1MouseLeave(int grade);
    void cxPageControl5MouseUp();
    void SpeedButton13Click();
    void SpeedButton33Click();
    void schoolsChanged(const QString &name);
    void setGradeLook(int grade, bool hovered = false);

    bool m_tabPressed = false;
    int m_currentGrade = 1;
    int m_loadedBaby = -1;
    QString m_loadedBabyName;
    QComboBox *m_school = nullptr; // RzComboBox21
    QLabel *m_schoolName = nullptr; // RzPanel145
    QLabel *m_enrolled = nullptr;   // RzPanel146
    QLabel *m_graduated = nullptr;  // RzPanel147
    QList<ClickPanel *> m_grades;   // nianji1..nianji9
    QTabBar *m_semesters = nullptr; // cxPageControl5
    GradeFields *m_fields = nullptr;
    AwardBar *m_awards = nullptr;
    std::unique_ptr<TForm7> m_form7;
};
