// TForm20 — picture browser (zoom 1–500 %, previous/next).
#pragma once

#include "widgets/viewers/pictureviewer.h"

#include <QStringList>

// TForm20, the picture browser: a theme's pictures one at a time at any zoom, with
// previous and next. It steps through the list of paths it was opened with, so pictures
// deleted or another theme loaded meanwhile change nothing in it.
class TForm20 : public PictureViewer
{
    Q_OBJECT

public:
    explicit TForm20(Prompter &prompter, QWidget *parent = nullptr);

    /// Opens the window on paths[startIndex] (the first selected entry, 0 when none
    /// is selected); an empty list opens nothing.
    void showPictures(const QStringList &paths, int startIndex);
    /// The entry shown, as a position in the list.
    int index() const { return m_index; }

private:
    void FormShow() override;
    void SpeedButton4Click();
    void SpeedButton5Click();

    QStringList m_paths;
    int m_startIndex = 0;
    int m_index = 0;
};
