#pragma once

#include <QDate>
#include <QWidget>

#include <functional>

struct AppContext;
class QAction;
class QBoxLayout;
class QCheckBox;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The entry window of a ledger page (expenses, lucky money): a date set once, an
// amount and a remark with boxes that keep them for the next entry, the options to ask
// before saving and to report the save, and "保存" (Ctrl+S), which checks the entry,
// adds the row for the baby the page shows and clears the fields for the next one.
// The window stays open above the main window; its check boxes are settings.
class LedgerEntryWindow : public QWidget
{
    Q_OBJECT

public:
    struct Setup
    {
        QString objectName;
        QString caption;
        Qt::WindowFlags extraFlags;
        double smallestAmount;
        QString settingPrefix; // the settings rows of this window's check boxes
        QString saveActionName;
        // Object names of the boxes: keep amount, keep remark, ask, report, keep all.
        QString keepAmountName;
        QString keepRemarkName;
        QString askName;
        QString reportName;
        QString keepAllName;
        QString keepAllHint;
        // Messages: a zero amount, the question before saving, the report after it.
        QString zeroAmount;
        QString question;
        QString saved;
    };

    /// babyId names the baby the page's selector shows.
    LedgerEntryWindow(AppContext &context, std::function<int()> babyId, const Setup &setup);
    ~LedgerEntryWindow() override;

Q_SIGNALS:
    /// A row was added: its id and its date.
    void entrySaved(qint64 id, const QDate &date);

protected:
    void showEvent(QShowEvent *event) override;

    /// The fields from the date down to the save button, to which a window adds its own.
    QVBoxLayout *entryColumn() const { return m_column; }
    /// The window's layout, the entry column in it.
    QBoxLayout *windowLayout() const { return m_layout; }
    QAction *saveAction() const { return m_saveAction; }
    /// A group box titled title with widgets side by side, the first stretching.
    QGroupBox *group(const QString &title, const QList<QWidget *> &widgets);
    /// A captionless check box beside a field, or an option with a caption.
    QCheckBox *optionBox(const QString &name, const QString &text, const QString &hint);
    /// The boxes "keep all" sets, in the order their settings are written.
    void setKeepBoxes(const QList<QCheckBox *> &boxes) { m_keepBoxes = boxes; }

    /// Runs on the first showing: loads the check boxes from their settings.
    virtual void FormShow();
    /// Checks what the window adds to the entry; false after saying what is missing.
    virtual bool entryComplete() { return true; }
    /// Adds the row; returns its id.
    virtual qint64 insertEntry(int baby, const QDate &date, double amount, const QString &remark) = 0;
    /// Clears the fields the boxes do not keep.
    virtual void clearForNext();
    /// Where the cursor goes for the next entry.
    virtual void focusForNext() = 0;
    /// Checks and saves the entry (Ctrl+S, "保存").
    void saveEntry();
    void CheckBox6Click(bool checked);

    AppContext &m_context;
    QDateEdit *m_date;             // DateTimePicker1
    QDoubleSpinBox *m_amount;      // cxCalcEdit1
    QLineEdit *m_remark;           // Edit1
    QCheckBox *m_keepAmount;
    QCheckBox *m_keepRemark;
    QCheckBox *m_askBeforeSaving;
    QCheckBox *m_reportSaved;
    QCheckBox *m_keepAll;          // CheckBox6
    QPushButton *m_save;           // RzBitBtn1

private:
    Setup m_setup;
    std::function<int()> m_babyId;
    bool m_loaded = false;
    QAction *m_saveAction;
    QVBoxLayout *m_column;
    QBoxLayout *m_layout;
    QList<QCheckBox *> m_keepBoxes;
};
