#pragma once

#include <QFrame>

class QLabel;

// A panel holding one picture that acts as a button: the new-theme picture and the
// initial-value and search buttons above the theme list. While the mouse is over the
// panel its picture is drawn centred, otherwise from the top-left corner.
class PicturePanel : public QFrame
{
    Q_OBJECT

public:
    /// imageName names the picture ("Image36"); hint is the panel's tooltip and name.
    PicturePanel(const QString &panelName, const QString &imageName, const QPixmap &picture, const QString &hint,
                 QWidget *parent = nullptr);

    QLabel *image() const { return m_image; }
    bool drawsCentred() const;

Q_SIGNALS:
    void clicked();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *m_image;
};
