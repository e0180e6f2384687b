/*
 * Single-picture viewer that remembers a path and displays it each time the window is shown.
 */
#include "widgets/viewers/tform10.h"

TForm10::TForm10(Prompter &prompter, QWidget *parent)
    : PictureViewer(prompter, QStringLiteral("Form10"), false, parent)
{}

void TForm10::showPicture(const QString &path)
{
    m_path = path;
    open();
}

void TForm10::FormShow()
{
    ShowPictureFile(m_path);
}
