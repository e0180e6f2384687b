/*
 * Changes a theme through the shared ThemeDialog layout. When the dialog is shown, it takes the
 * theme dataset's current row, keeps its id and fills the date, title and category from it. The
 * save button writes these fields back under the kept id. If saving added a category the table
 * lacked, that category is put in the box and announced. The theme's new display text is emitted
 * for the list.
 */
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

void TForm16::FormShow()
{
    // With false the box text is cleared; the theme's own category is set a few lines below.
    reloadCategories(false);
    const ThemeRow theme = CurrentThemeRow(m_context.dm.ADOQtupianrji);
    m_themeId = theme.id;
    // A row without a valid date shows today at midnight instead of an invalid date.
    datePicker()->setDateTime(theme.date.isValid() ? theme.date : QDateTime(appClock().today(), QTime(0, 0)));
    titleEdit()->setText(theme.title);
    categoryBox()->setEditText(theme.category);
    titleEdit()->setFocus();
}

bool TForm16::themeListed() const
{
    const Dataset &themes = m_context.dm.ADOQtupianrji;
    // Scans every loaded row of the dataset for the kept id; the result only chooses the message
    // shown after saving.
    for (int row = 0; row < themes.recordCount(); ++row) {
        if (themes.value(row, QStringLiteral("id")).toInt() == m_themeId)
            return true;
    }
    return false;
}

void TForm16::RzBitBtn1Click()
{
    Prompter &prompter = m_context.prompter();
    // An id of 0, whether from no showing yet or from a row with id 0, saves nothing.
    if (m_themeId == 0)
        return;
    QString title;
    QString category;
    if (!checkedTexts(&title, &category))
        return;
    if (!prompter.ask(this, QStringLiteral("真的要修改该主题吗？"), Prompter::Icon::Question))
        return;
    const QDate date = datePicker()->date();
    const ThemeChange change = ModifyTheme(m_context.dm, m_themeId, title, date, category);
    if (!change.found) {
        prompter.show(this, QStringLiteral("该主题已不存在"), Prompter::Icon::Warning);
        return;
    }
    if (change.categoryAdded) {
        categoryBox()->addItem(category);
        Q_EMIT categoryCreated(category);
    }
    Q_EMIT themeModified(m_themeId, ThemeShowText(title, category, QDateTime(date, QTime(0, 0))));
    prompter.show(this,
                  themeListed() ? QStringLiteral("成功修改主题")
                                : QStringLiteral("主题已修改，但它不在当前列出的范围内"),
                  Prompter::Icon::Information);
}
