#pragma once

#include <QWidget>

// A borderless window of the picture diary's viewers: its show handler runs each time
// the program shows it, its close handler each time it goes away, and Escape closes it,
// since it has no border to close it by.
class ViewerWindow : public QWidget
{
    Q_OBJECT

protected:
    ViewerWindow(const QString &objectName, Qt::WindowFlags extraFlags, QWidget *parent);

    virtual void FormShow() = 0;
    virtual void FormClose() = 0;
    /// Shows the window maximised, or runs its show handler again when it is showing.
    void open();

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
