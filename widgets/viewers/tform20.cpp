/*
 * Browses a copied list of picture paths with previous and next buttons, starting again at the
 * clamped start index each time the window is shown. Stepping past either end shows a notice
 * instead of moving.
 */
#include "widgets/viewers/tform20.h"

#include "base/services.h"
#include "base/toplevel.h"

#include <QToolButton>

TForm20::TForm20(Prompter &prompter, QWidget *parent)
    : PictureViewer(prompter, QStringLiteral("Form20"), true, parent)
{
    connect(previousButton(), &QToolButton::clicked, this, Guarded(this, &TForm20::SpeedButton4Click));
    connect(nextButton(), &QToolButton::clicked, this, Guarded(this, &TForm20::SpeedButton5Click));
}

void TForm20::showPictures(const QStringList &paths, int startIndex)
{
    if (paths.isEmpty())
        return;
    m_paths = paths;
    // A start that is out of range, such as 5 in a three-entry list, falls back to 0.
    m_startIndex = startIndex >= 0 && startIndex < paths.size() ? startIndex : 0;
    open();
}

void TForm20::FormShow()
{
    m_index = m_startIndex;
    ShowPictureFile(m_paths.value(m_index));
}

void TForm20::SpeedButton4Click()
{
    // At index 0 there is no earlier entry, so the index stays and the user is told.
    if (m_index - 1 < 0) {
        prompter().show(this, QStringLiteral("已到最前一张"), Prompter::Icon::Information);
        return;
    }
    --m_index;
    ShowPictureFile(m_paths.at(m_index));
}

void TForm20::SpeedButton5Click()
{
    // With 3 entries, index 2 is the last: 2 + 1 >= 3 stops here.
    if (m_index + 1 >= m_paths.size()) {
        prompter().show(this, QStringLiteral("已到最后一张"), Prompter::Icon::Information);
        return;
    }
    ++m_index;
    ShowPictureFile(m_paths.at(m_index));
}
