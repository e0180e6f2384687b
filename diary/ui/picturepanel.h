#pragma once

#include "widgets/clickableframe.h"

class QLabel;

// A panel holding one picture that acts as a button: the new-theme picture and the
// initial-value and search buttons above the theme list. While the mouse is over the
// panel its picture is drawn centred, otherwise from the top-left corner.
class PicturePanel : public ClickableFrame
{
    Q_OBJECT

public:
    /// imageName names the picture ("Image36"); hint is the panel's tooltip and name.
    PicturePanel(const QString &panelName, const QString &imageName, const QPixmap &picture, const QString &hint,
                 QWidget *parent = nullptr);

    QLabel *image() const { return m_image; }
    bool drawsCentred() const;

private:
    QLabel *m_image;
};
