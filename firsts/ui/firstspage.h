#pragma once

#include "firsts/firsts.h"
#include "widgets/babyrecordpage.h"

#include <memory>

struct BabyFacts;

class FirstEntryDialog;
class FirstPictures;
class MilestoneChart;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QTimeEdit;
class QTreeWidget;

// The page "BB第一次" (tsNev6): the baby's firsts in date order with the age on each day,
// the detail of the first chosen (what, day, time, note, three pictures) that 保存
// stores, and the chart "大运动发育" of the WHO gross motor milestones. For a baby born
// early the ages are corrected ages until the second birthday, which the parent can
// switch off for that baby.
class FirstsPage : public BabyRecordPage
{
    Q_OBJECT

public:
    FirstsPage(AppContext &context, Shell &shell, QWidget *parent = nullptr);
    ~FirstsPage() override;

    void pageShown() override { tsNev6Show(); }
    bool mayQuit() override { return settleChanges(); }

    QTreeWidget *list() const { return m_list; }
    FirstPictures *pictures() const { return m_pictures; }
    MilestoneChart *chart() const { return m_chart; }
    FirstEntryDialog *entryDialog() const { return m_entry; }
    /// The id of the first shown in the detail; 0 when none.
    int currentId() const { return m_current.id; }
    /// Selects the first with id in the list (and shows it).
    void selectFirst(int id);

private:
    QWidget *buildDetail();
    void tsNev6Show();
    void babySelected() override;
    void reload(int selectId = 0);
    void showFacts();
    void fillList(int selectId);
    void showCurrent();
    void listChosen();
    QString unsavedQuestion() const;
    bool settleChanges();
    bool saveDetail();
    bool detailChanged() const;
    void RzBitBtn31Click(); // 新增
    void RzBitBtn32Click(); // 删除
    void RzBitBtn33Click(); // 保存
    void correctedAgeToggled(bool on);

    QList<FirstRecord> m_records;
    std::unique_ptr<BabyFacts> m_facts; // of the baby shown
    FirstRecord m_current;
    bool m_filling = false;
    QCheckBox *m_correctedSwitch = nullptr;
    QLabel *m_correctedNote = nullptr;
    QTabWidget *m_tabs = nullptr;
    QTreeWidget *m_list = nullptr;
    QComboBox *m_what = nullptr;
    QDateEdit *m_date = nullptr;
    QCheckBox *m_timeKnown = nullptr;
    QTimeEdit *m_time = nullptr;
    QLabel *m_age = nullptr;
    QPlainTextEdit *m_note = nullptr;
    FirstPictures *m_pictures = nullptr;
    MilestoneChart *m_chart = nullptr;
    FirstEntryDialog *m_entry = nullptr;
};
