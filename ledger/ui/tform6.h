// TForm6 "压岁钱录入" — lucky-money entry.
#pragma once

#include <QDate>
#include <QWidget>

#include <functional>

struct AppContext;
class QCheckBox;
class QDateEdit;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;

// TForm6, "压岁钱录入": enters the lucky money given to the baby chosen on the
// lucky-money page.
class TForm6 : public QWidget
{
    Q_OBJECT

public:
    /// babyId names the baby the lucky-money page's selector shows.
    TForm6(AppContext &context, std::function<int()> babyId);
    ~TForm6() override;

Q_SIGNALS:
    /// A row was added to yasuiqian: its id and its date.
    void giftSaved(qint64 id, const QDate &date);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void CheckBox6Click(bool checked);
    void Action1Execute();
    void afterSave(qint64 id, const QDate &date);

    AppContext &m_context;
    std::function<int()> m_babyId;
    bool m_loaded = false;

    QDateEdit *m_date;             // DateTimePicker1
    QDoubleSpinBox *m_amount;      // cxCalcEdit1
    QLineEdit *m_remark;           // Edit1
    QCheckBox *m_keepAmount;       // yCheckBox7
    QCheckBox *m_keepRemark;       // yCheckBox8
    QCheckBox *m_askBeforeSaving;  // yCheckBox9
    QCheckBox *m_reportSaved;      // yCheckBox10
    QCheckBox *m_keepBoth;         // CheckBox6
    QPushButton *m_save;           // RzBitBtn1
};
