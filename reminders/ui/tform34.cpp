/*
 * Builds the stay-on-top alarm window, whose heading and button sit over a grid that shows the str
 * column of the data module's ADOQtx dataset under the caption 提醒. showAlarm() brings the window
 * up centred on the primary screen, and the 添加提醒 button closes it before asking for the manager
 * through addReminderRequested(). The window keeps no state of its own: what it lists is whatever
 * ADOQtx holds when the grid reads it.
 */
#include "reminders/ui/tform34.h"

#include "base/toplevel.h"
#include "storage/datamodule.h"
#include "widgets/appcontext.h"
#include "widgets/datagrid.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TForm34::TForm34(AppContext &context)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint)
    , m_context(context)
{
    setObjectName(QStringLiteral("Form34"));
    setWindowTitle(QStringLiteral("闹钟提醒"));

    m_heading = new QLabel(QStringLiteral(" 以下提醒已到期"), this);
    m_heading->setObjectName(QStringLiteral("Label1"));
    QPalette red = m_heading->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_heading->setPalette(red);
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);

    m_SpeedButton1 = new QPushButton(QStringLiteral("添加提醒"), this);
    m_SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));

    m_DBGridEh4 = new DataGrid(QStringLiteral("DBGridEh4"), this);
    m_DBGridEh4->setColumns({{QStringLiteral("str"), QStringLiteral("提醒"), 400}});
    m_DBGridEh4->setDataset(&m_context.dm.ADOQtx);
    m_DBGridEh4->horizontalHeader()->setStretchLastSection(true);

    auto *top = new QHBoxLayout;
    top->addWidget(m_heading, 1);
    top->addWidget(m_SpeedButton1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_DBGridEh4, 1);
    resize(460, 300);

    connect(m_SpeedButton1, &QPushButton::clicked, this, Guarded(this, &TForm34::SpeedButton1Click));
}

TForm34::~TForm34() = default;

void TForm34::showAlarm()
{
    // A window already showing is neither moved nor raised again, so a window the user has dragged
    // elsewhere stays where it was when another alarm fires.
    if (isVisible())
        return;
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        // The frame rectangle, title bar included, is centred within the available area, which
        // leaves out task bars, so the whole window lands in the middle of the usable screen.
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
    raise();
}

void TForm34::SpeedButton1Click()
{
    // The window is closed first, so whatever answers the signal by showing the manager does so
    // with the alarm already out of the way.
    close();
    Q_EMIT addReminderRequested();
}
