#pragma once

#include "growth/vaccineplan.h"

#include <QWidget>

struct AppContext;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

// "免疫计划": every dose of the national programme for one baby, with its due age, its
// due date from the birth date, its latest date and its state, read from the vaccination
// records and the parent's marks. From the dose chosen the parent records it ("登记接种",
// the entry window filled in), sets a reminder for its due date ("设置提醒") or marks it
// as given when the record's name is not recognised. The JE and HepA paths are chosen
// per baby.
class VaccinePlanView : public QWidget
{
    Q_OBJECT

public:
    explicit VaccinePlanView(AppContext &context, QWidget *parent = nullptr);

    /// Reads and shows the plan of a baby (0: none) as it stands today.
    void showPlan(int babyId, const QString &babyName);
    void reload() { showPlan(m_babyId, m_babyName); }

    const VaccinePlan &plan() const { return m_plan; }
    QTableWidget *table() const { return m_table; }
    QLabel *notice() const { return m_notice; }
    QLabel *summary() const { return m_summary; }
    /// Selects the row of the dose with this key; false when there is none.
    bool selectDose(const QString &key);

    /// The hour of day a vaccination reminder sounds.
    static constexpr int kReminderHour = 9;

Q_SIGNALS:
    /// "登记接种": the entry window is to open for this vaccine and date.
    void recordRequested(const QString &vaccine, const QDate &date);

private:
    QWidget *buildPathBar();
    QWidget *buildButtons();
    void fillTable();
    void updateButtons();
    const PlannedDose *selectedDose() const;

    void jhButton1Click(); // 登记接种
    void jhButton2Click(); // 设置提醒
    void jhButton3Click(); // 标记为已接种 / 取消标记
    void jhComboBox1Select();
    void jhComboBox2Select();
    void choosePath(VaccineSeries series, QComboBox *combo);

    AppContext &m_context;
    int m_babyId = 0;
    QString m_babyName;
    VaccinePlan m_plan;
    QLabel *m_notice;
    QLabel *m_summary;
    QComboBox *m_jePath = nullptr;   // jhComboBox1
    QComboBox *m_hepAPath = nullptr; // jhComboBox2
    QTableWidget *m_table;
    QPushButton *m_record = nullptr; // jhButton1
    QPushButton *m_remind = nullptr; // jhButton2
    QPushButton *m_mark = nullptr;   // jhButton3
};
