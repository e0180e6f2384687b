/*
 * Dialog that makes a new theme. Showing it clears and focuses the title and reloads the
 * categories. The guarded save handler checks the texts, then creates the theme through
 * CreateTheme and signals a category it added.
 */
#include "diary/ui/tform14.h"

#include "base/clock.h"
#include "base/toplevel.h"
#include "diary/themes.h"
#include "widgets/appcontext.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>

TForm14::TForm14(AppContext &context)
    : ThemeDialog(context, QStringLiteral("Form14"), QStringLiteral("新建主题"))
{
    datePicker()->setDateTime(appClock().now()); // FormCreate: later openings keep the date last shown
    connect(saveButton(), &QPushButton::clicked, this, Guarded(this, &TForm14::RzBitBtn1Click));
}

void TForm14::FormShow()
{
    titleEdit()->clear();
    titleEdit()->setFocus();
    reloadCategories(true);
}

void TForm14::RzBitBtn1Click()
{
    QString title;
    QString category;
    if (!checkedTexts(&title, &category))
        return;
    bool categoryAdded = false;
    const int id = CreateTheme(m_context.dm, title, datePicker()->dateTime(), category, &categoryAdded);
    if (categoryAdded)
        Q_EMIT categoryCreated(category);
    // The dialog closes before themeCreated is emitted, so receivers of the signal run with it
    // already closed.
    close();
    Q_EMIT themeCreated(id);
}
