#pragma once

#include <QWidget>

struct ThemeRow;
class QHBoxLayout;
class QVBoxLayout;

// One of the three sub-pages of the picture diary (tsTuPian1 pictures, tsTuPian2
// videos, tsTuPian3 diary): a header line with the display text of the theme it shows,
// over that theme's content. The theme list loads a sub-page through loadTheme() when
// the sub-page's timer fires after a click on a theme; the pictures, videos and diary
// pages derive from this class and load their content there.
class ThemeSubPage : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { Pictures, Videos, Diary };

    explicit ThemeSubPage(Kind kind, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    /// The theme shown; 0 while none is.
    int themeId() const { return m_themeId; }
    /// The theme's folder or page name as loaded (tupianDir, shipinDir or rijiName,
    /// trimmed); empty while the theme has none.
    QString storedName() const { return m_storedName; }
    QString headerText() const;
    void setHeaderText(const QString &text);

    /// Another theme is about to be selected. The diary asks here whether to save a
    /// changed page; false (its save failed) keeps every sub-page on the theme it shows.
    virtual bool themeAboutToChange() { return true; }
    /// Ends running loads at their next item (a thumbnail pass, a video listing).
    virtual void stopLoading() {}
    /// Shows theme (its timer fired). The base keeps the id and the name and shows the
    /// header; derived pages call it first, then load their content.
    virtual void loadTheme(const ThemeRow &theme);
    /// The theme shown no longer exists: show no theme (id 0, empty header, no content).
    virtual void clearTheme();

protected:
    /// The header's row: the header first; a page adds its buttons after it.
    QHBoxLayout *headerRow() const { return m_headerRow; }
    /// Where a page puts its content, below the header.
    QVBoxLayout *contentLayout() const { return m_content; }
    /// Lets a page remember a changed name (a first picture folder, a new diary page).
    void setStoredName(const QString &name) { m_storedName = name; }

private:
    Kind m_kind;
    int m_themeId = 0;
    QString m_storedName;
    QWidget *m_header = nullptr; // RzPanel230, RzPanel236 (labels) or RzEdit5 (a line)
    QHBoxLayout *m_headerRow = nullptr;
    QVBoxLayout *m_content = nullptr;
};
