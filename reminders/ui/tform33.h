// TForm33 "提醒" — reminder manager and the alarm check.
#pragma once

#include "reminders/reminderbook.h"
#include "reminders/reminderscheduler.h"

#include <QDialog>

struct AppContext;
class DataGrid;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QRadioButton;
class QStyleOptionViewItem;
class QTimeEdit;
class QTimer;
class QToolButton;

// TForm33, the reminder manager "提醒": adds, lists and deletes reminders, and owns the
// alarm check that runs every ten seconds from start-up.
class TForm33 : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kCheckInterval = 10000; // ms
    static constexpr int kClockInterval = 1000;  // ms

    explicit TForm33(AppContext &context, QWidget *parent = nullptr);
    ~TForm33() override;

    /// The alarm check the timer runs; a check still busy (its error still shown) is not
    /// entered again.
    void CheckDueReminders();
    ReminderScheduler &scheduler() { return m_scheduler; }

    /// The clock text for a moment: "当前时间：yyyy年mm月dd日 HH:MM:SS".
    static QString clockText(const QDateTime &moment);

Q_SIGNALS:
    /// One or more reminders went off; the alarm window shows them.
    void remindersFired();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildControls();
    void connectHandlers();

    void FormCreate();
    void FormShow();
    void FormHide();
    void Timer1Timer();
    void warnClockTimer();
    void RzBitBtn1Click();
    void SpeedButton2Click();
    void SpeedButton1Click();
    void ComboBox1Select();
    void RadioButton2Click();
    void DBGridEh4DrawColumnCell(QStyleOptionViewItem *option, const QModelIndex &index) const;

    QDateTime chosenMoment() const;
    QList<qint64> selectedReminderIds() const;

    AppContext &m_context;
    ReminderBook m_book;
    ReminderScheduler m_scheduler;

    QLabel *m_RzPanel1 = nullptr;
    QDateEdit *m_DateTimePicker1 = nullptr;
    QTimeEdit *m_DateTimePicker2 = nullptr;
    QComboBox *m_ComboBox1 = nullptr;
    QToolButton *m_SpeedButton1 = nullptr;
    QLineEdit *m_Edit1 = nullptr;
    QRadioButton *m_RadioButton1 = nullptr;
    QRadioButton *m_RadioButton2 = nullptr;
    QPushButton *m_RzBitBtn1 = nullptr;
    QToolButton *m_SpeedButton2 = nullptr;
    DataGrid *m_DBGridEh4 = nullptr;
    QTimer *m_Timer1 = nullptr;
    QTimer *m_warnClock = nullptr;

    bool m_firstShowDone = false;
    bool m_checking = false;
};
