#include "diary/ui/tform16.h"

#include "base/clock.h"
#include "base/toplevel.h"
#include "diary/themes.h"
#include "storage/datamodule.h"
#include "widgets/appcontext.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>

TForm16::TForm16(AppContext &context)
    : ThemeDialog(context, QStringLiteral("Form16"), QStringLiteral("修改主题"))
{
    connect(saveButton(), &QPushButton::clicked, this, Guarded(this, &TForm16::RzBitBtn1Click));
}

void TForm16::showEvent(QShowEvent *event)
{
    ThemeDialog::showEvent(event);
    FormShow();
}

void TForm16::FormShow()
{
    reloadCategories(false);
    const ThemeRow theme = CurrentThemeRow(m_context.dm.ADOQtupianrji);
    datePicker()->setDateTime(theme.date.isValid() ? theme.date : QDateTime(appClock().today(), QTime(0, 0)));
    titleEdit()->setText(theme.title);
    categoryBox()->setEditText(theme.category);
    titleEdit()->setFocus();
}

void TForm16::RzBitBtn1Click()
{
    Prompter &prompter = m_context.prompter();
    const ThemeRow theme = CurrentThemeRow(m_context.dm.ADOQtupianrji);
    if (theme.id == 0)
        return;
    QString title;
    QString category;
    if (!checkedTexts(&title, &category))
        return;
    if (!prompter.ask(this, QStringLiteral("真的要修改该主题吗？"), Prompter::Icon::Question))
        return;
    if (ModifyCurrentTheme(m_context.dm, title, datePicker()->date(), category)) {
        categoryBox()->addItem(category);
        Q_EMIT categoryCreated(category);
    }
    Q_EMIT themeModified(theme.id, CurrentThemeRow(m_context.dm.ADOQtupianrji).shows);
    prompter.show(this, QStringLiteral("成功修改主题"), Prompter::Icon::Information);
}
