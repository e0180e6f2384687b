// TForm9 "奖状名称" — name of an award certificate.
#pragma once

#include "widgets/entrydialog.h"

// TForm9, "奖状名称": asks for the name of an award certificate. Without a close button
// (a new award must get a name) it ends only with a name; with one it can be cancelled.
class TForm9 : public EntryDialog
{
    Q_OBJECT

public:
    explicit TForm9(AppContext &context);

    /// Shows the dialog modally; closable gives it its close button (Escape then cancels
    /// too). The box starts with current (the name a rename changes). Returns AwardName:
    /// the name, or an empty text when cancelled.
    QString askAwardName(bool closable, const QString &current = QString());
    QString AwardName() const { return m_awardName; }
    bool isClosable() const { return m_closable; }

    QLineEdit *nameEdit() const { return m_edit; }
    QPushButton *okButton() const { return m_button; }

public Q_SLOTS:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormShow() override;
    void RzBitBtn1Click();

    QString m_awardName;
    QString m_current;
    bool m_closable = true;
};
