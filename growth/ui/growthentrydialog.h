#pragma once

#include "growth/growthrecords.h"

#include <QDialog>
#include <QPair>
#include <QVariant>

#include <functional>

struct AppContext;
class Dataset;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

// What the four growth entry dialogs share: a date picker set once when the dialog is
// made, the inputs of one record, and "保存", which asks, appends the record to the
// kind's grid dataset for the baby the growth page shows, and clears the inputs for the
// next record while the dialog stays open.
class GrowthEntryDialog : public QDialog
{
    Q_OBJECT

public:
    using FieldValues = QList<QPair<QString, QVariant>>;

    struct Texts
    {
        QString caption;
        QString dateTitle; // the title of the date group
        QString question;  // asked before a record is saved
    };

    /// records: the grid dataset of the kind; babyId: the baby the page shows (0: none).
    GrowthEntryDialog(AppContext &context, Dataset &records, std::function<int()> babyId, const Texts &texts);

    QDateEdit *datePicker() const { return m_date; }

Q_SIGNALS:
    /// A record was added; the dataset shows it in its place.
    void recordSaved();

protected:
    /// Adds a group with title holding input, below the ones before.
    QGroupBox *addGroup(const QString &title, QWidget *input);
    /// The value columns of the record as the inputs hold them.
    virtual FieldValues values() const = 0;
    /// Empties the inputs for the next record (the date stays).
    virtual void clearInputs() = 0;

private:
    void RzBitBtn1Click();
    void appendRecord(const FieldValues &fields);

    AppContext &m_context;
    Dataset &m_records;
    std::function<int()> m_babyId;
    QString m_question;
    QDateEdit *m_date;
    QPushButton *m_save;
    QVBoxLayout *m_groups;
};

// The entry dialog of one measurement, a height or a weight: its value and a remark.
class MeasureEntryDialog : public GrowthEntryDialog
{
    Q_OBJECT

public:
    MeasureEntryDialog(AppContext &context, GrowthChart measure, std::function<int()> babyId);

    QDoubleSpinBox *measureEdit() const { return m_measure; }

protected:
    FieldValues values() const override;
    void clearInputs() override;

private:
    QString m_field;
    QDoubleSpinBox *m_measure; // cxCalcEdit1
    QPlainTextEdit *m_remark;  // Memo1
};

/// A memo of the entry dialogs.
QPlainTextEdit *NewMemo(const QString &objectName, QWidget *parent);
/// The calculator edit of a measurement, at 0.
QDoubleSpinBox *NewMeasureEdit(QWidget *parent);
/// A measurement as the user typed it, even before the edit took it in.
double MeasureValue(QDoubleSpinBox *edit);
