#pragma once

#include <QFrame>
#include <QImage>

class QLabel;

// One slot of the award bar: the caption panel (RzPanel199..RzPanel203) holding the
// award's picture (jiangzhuang1..jiangzhuang5, 65 × 42) above the award's name. An empty
// slot shows nothing but a white panel; while the pointer is over it, it shows the
// placeholder and the caption "奖状", so that it can be double-clicked. Only a filled
// slot has a context menu.
class AwardSlot : public QFrame
{
    Q_OBJECT

public:
    AwardSlot(int number, QWidget *parent = nullptr);

    int number() const { return m_number; }
    QLabel *picture() const { return m_picture; }
    QString caption() const;
    bool isFilled() const { return m_filled; }
    /// Whether the picture shown is the award's own (not a placeholder).
    bool showsAwardPicture() const { return m_ownPicture; }
    QColor background() const;

    /// Empty: the placeholder, hidden; no caption; white.
    void clear();
    /// Filled with the award called name; its picture follows with setPicture.
    void showAward(const QString &name);
    void setCaption(const QString &name);
    /// The award's picture; a null image shows the picture as lost.
    void setPicture(const QImage &image);

    static QImage placeholder();
    static QImage lostPicture();

Q_SIGNALS:
    void doubleClicked();
    void menuRequested(const QPoint &globalPos);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setLook(const QColor &background);

    int m_number;
    QLabel *m_picture;
    QLabel *m_caption;
    bool m_filled = false;
    bool m_ownPicture = false;
};
