#pragma once

#include <QCheckBox>

// A check box that tells when the mouse is pressed on it and when it is released,
// after the release has toggled it. A toggle from the keyboard sends neither.
class MouseCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    using QCheckBox::QCheckBox;

Q_SIGNALS:
    void mousePressed();
    void mouseReleased();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
