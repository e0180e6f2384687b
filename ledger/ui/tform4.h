// TForm4 "修改删除" — rename or delete a project.
#pragma once

#include <QDialog>

struct AppContext;
class QLineEdit;
class QToolButton;
class TForm3;

// TForm4, "修改删除": renames or deletes the project selected in the entry dialog's
// list, or deletes every project. Expenses keep the names they were saved with.
class TForm4 : public QDialog
{
    Q_OBJECT

public:
    TForm4(AppContext &context, TForm3 &form3);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void SpeedButton17Click();
    void SpeedButton15Click();
    void SpeedButton16Click();
    QString selectedProject() const;

    AppContext &m_context;
    TForm3 &m_form3;
    QLineEdit *m_name;
};
