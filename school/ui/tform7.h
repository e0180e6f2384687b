// TForm7 "编辑学校" — add, change and delete a baby's schools.
#pragma once

#include "school/schoolrecords.h"

#include <QWidget>

#include <memory>

struct AppContext;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;
class SchoolPage;
class TForm8;

// TForm7, "编辑学校": adds, changes and deletes the schools of the baby the school page
// shows. It stays on top without blocking the page, and it always works for one baby:
// when the page turns to another baby, it refills for that one.
class TForm7 : public QWidget
{
    Q_OBJECT

public:
    TForm7(AppContext &context, SchoolPage &page);
    ~TForm7() override;

    /// Shows the window (filled for the page's baby), or raises it when shown.
    void open();
    /// The page shows another baby: a shown window refills for it.
    void babyChanged();
    /// The baby whose schools the window shows.
    int babyId() const { return m_babyId; }

    QComboBox *schoolList() const { return m_list; }
    QLineEdit *nameEdit() const { return m_name; }
    QComboBox *gradeCountBox() const { return m_count; }
    QDateEdit *enrolledDate() const { return m_enrolled; }
    QDateEdit *graduatedDate() const { return m_graduated; }
    QLineEdit *captionEdit(int grade) const { return m_captions.at(grade - 1); }
    TForm8 &deleteDialog() const { return *m_form8; }

Q_SIGNALS:
    /// A school was added, changed or deleted; name is the school to show (empty: any).
    void schoolsChanged(const QString &name);
    /// The window was closed.
    void closed();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildCaptions();
    QToolButton *addButton(const QString &name, const QString &text, void (TForm7::*handler)());
    void FormShow();
    void ComboBox1Select();
    void njCountSelect();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton11Click();
    void loadSchool(const School &school, int captionCount);
    void showCaptionEdits(int count);
    int chosenCount() const;
    School enteredSchool(const QString &name) const;
    void refuseName(const QString &text);

    AppContext &m_context;
    SchoolPage &m_page;
    int m_babyId = 0;
    QLabel *m_baby;
    QComboBox *m_list;
    QLineEdit *m_name;
    QComboBox *m_count;
    QDateEdit *m_enrolled;
    QDateEdit *m_graduated;
    QList<QLineEdit *> m_captions;
    QList<QLabel *> m_markers;
    std::unique_ptr<TForm8> m_form8;
    bool m_placed = false;
};
