#pragma once

#include <QWidget>

class QProgressBar;

// TForm13, the busy window: a borderless stay-on-top window centred on the screen with a
// progress bar and the hourglass cursor, shown while several files are copied.
class TForm13 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm13(QWidget *parent = nullptr);

    void showBusy();
    void setMaximum(int maximum);
    void setPosition(int position);
    void closeBusy();

private:
    QProgressBar *m_bar;
    bool m_cursorSet = false;
};
