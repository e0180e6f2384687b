#include "widgets/busywindow.h"

#include <QApplication>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

TForm13::TForm13(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_bar(new QProgressBar(this))
{
    setObjectName(QStringLiteral("Form13"));
    m_bar->setObjectName(QStringLiteral("cxProgressBar1"));
    m_bar->setTextVisible(false);
    m_bar->setAccessibleName(QStringLiteral("进度"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(m_bar);
    resize(320, 44);
}

void TForm13::showBusy()
{
    m_bar->setRange(0, 0); // animated until a maximum is known
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    if (!m_cursorSet) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_cursorSet = true;
    }
}

void TForm13::setMaximum(int maximum)
{
    m_bar->setRange(0, maximum);
}

void TForm13::setPosition(int position)
{
    m_bar->setValue(position);
}

void TForm13::closeBusy()
{
    hide();
    if (m_cursorSet) {
        QApplication::restoreOverrideCursor();
        m_cursorSet = false;
    }
}
