#pragma once

#include "widgets/viewers/viewerwindow.h"

class ImageBox;
class Prompter;
class QFrame;
class QSlider;
class QToolButton;

// What the picture browser TForm20 and the single-picture viewer TForm10 share: a
// borderless maximised window with the zoomable picture box over a bottom bar holding
// the zoom slider and the buttons. Every opening starts fitted to the window.
class PictureViewer : public ViewerWindow
{
    Q_OBJECT

public:
    ImageBox *box() const { return m_Box; }

protected:
    PictureViewer(Prompter &prompter, const QString &objectName, bool withSteps, QWidget *parent);

    /// Shows one file in the box, read on a worker; a file that cannot be read is
    /// reported and the box keeps the picture it held. The slider follows the box's scale.
    void ShowPictureFile(const QString &path);
    /// "Could not load image from …", above this window.
    void reportUnreadable(const QString &path);

    Prompter &prompter() const { return m_prompter; }
    QToolButton *previousButton() const { return m_SpeedButton4; }
    QToolButton *nextButton() const { return m_SpeedButton5; }

private:
    void FormCreate(bool withSteps);
    QToolButton *addButton(QFrame *panel, const QString &name, const QString &hint, const QIcon &icon);
    void RzTrackBar1Change(int position);
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void FormClose() override;
    void followBoxScale();

    Prompter &m_prompter;
    ImageBox *m_Box = nullptr;
    QFrame *m_RzPanel1 = nullptr;
    QFrame *m_RzPanel2 = nullptr;
    QSlider *m_RzTrackBar1 = nullptr;
    QToolButton *m_SpeedButton1 = nullptr;
    QToolButton *m_SpeedButton2 = nullptr;
    QToolButton *m_SpeedButton3 = nullptr;
    QToolButton *m_SpeedButton4 = nullptr;
    QToolButton *m_SpeedButton5 = nullptr;
};
