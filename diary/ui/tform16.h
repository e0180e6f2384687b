// TForm16 "修改主题" — change a theme's date, category and title.
#pragma once

#include "diary/ui/themedialog.h"

// TForm16, "修改主题": changes the date, category and title of the theme that was the
// theme list's current row when it was shown. It stays open after a change and keeps
// acting on that theme, also when the list moves on or no longer shows it.
class TForm16 : public ThemeDialog
{
    Q_OBJECT

public:
    explicit TForm16(AppContext &context);

Q_SIGNALS:
    /// The theme id was changed; shows is its new display text.
    void themeModified(int id, const QString &shows);

private:
    void FormShow() override;
    void RzBitBtn1Click();
    bool themeListed() const;

    int m_themeId = 0;
};
