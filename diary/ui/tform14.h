// TForm14 "新建主题" — new theme.
#pragma once

#include "diary/ui/themedialog.h"

// TForm14, "新建主题": creates a theme with the date, category and title given. The
// new theme becomes the theme list's current row and the dialog closes, so that
// pictures can be added to it at once.
class TForm14 : public ThemeDialog
{
    Q_OBJECT

public:
    explicit TForm14(AppContext &context);

Q_SIGNALS:
    /// A theme was created; id is its key.
    void themeCreated(int id);

private:
    void FormShow() override;
    void RzBitBtn1Click();
};
