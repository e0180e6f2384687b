#include "accounts/ui/tform29.h"

#include "accounts/account.h"
#include "accounts/ui/accountwidgets.h"
#include "base/clock.h"
#include "base/dateformats.h"
#include "base/toplevel.h"
#include "storage/datamodule.h"
#include "widgets/appcontext.h"
#include "widgets/fixeddialog.h"
#include "widgets/recordpage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr QSize kWindowSize(420, 270);
constexpr int kHeaderHeight = 108;
const QColor kBrandRed(204, 0, 1);

// The background picture: a soft gradient with a few bubbles and the program's name
// across the top; drawn here so that no picture file has to ship with it.
QPixmap drawBackground(QSize size)
{
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0.0, QColor(255, 228, 236));
    sky.setColorAt(0.45, QColor(255, 246, 240));
    sky.setColorAt(1.0, QColor(222, 238, 252));
    p.fillRect(pixmap.rect(), sky);

    p.setPen(Qt::NoPen);
    const struct { int x, y, r, alpha; QColor colour; } bubbles[] = {
        {40, 30, 34, 70, QColor(255, 160, 180)},   {360, 70, 46, 60, QColor(150, 200, 255)},
        {300, 20, 18, 90, QColor(255, 210, 120)},  {80, 230, 40, 50, QColor(160, 220, 170)},
        {390, 235, 28, 70, QColor(255, 170, 190)}, {200, 95, 10, 110, QColor(150, 200, 255)},
    };
    for (const auto &b : bubbles) {
        QColor c = b.colour;
        c.setAlpha(b.alpha);
        p.setBrush(c);
        p.drawEllipse(QPoint(b.x, b.y), b.r, b.r);
    }

    QFont title;
    title.setPixelSize(36);
    title.setBold(true);
    p.setFont(title);
    p.setPen(kBrandRed);
    p.drawText(QRect(0, 18, size.width(), 48), Qt::AlignCenter, QStringLiteral("Pipalu"));
    QFont subtitle;
    subtitle.setPixelSize(15);
    p.setFont(subtitle);
    p.setPen(QColor(120, 70, 80));
    p.drawText(QRect(0, 66, size.width(), 24), Qt::AlignCenter, QStringLiteral("宝宝成长记录"));

    p.setPen(QPen(QColor(204, 0, 1, 120), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1));
    return pixmap;
}

QLabel *fieldLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("background: transparent; color: #503038;"));
    return label;
}

} // namespace

TForm29::TForm29(AppContext &context, Shell &shell)
    : GateDialog(context, shell, QStringLiteral("Form29"), QStringLiteral("登录"), Qt::Dialog | Qt::FramelessWindowHint)
    , m_userName(UserNameBox(QStringLiteral("Edit1"), this))
    , m_password(PasswordBox(QStringLiteral("Edit2"), QStringLiteral("密码"), this))
    , m_logIn(DefaultButton(QStringLiteral("登录"), QStringLiteral("SpeedButton1"), this))
    , m_exit(exitButton(QStringLiteral("SpeedButton2")))
    , m_timer1(new QTimer(this))
    , m_background(drawBackground(kWindowSize))
{
    // Text boxes follow the user's current input method; there is no per-box
    // input-method name to clear.
    setFixedSize(kWindowSize);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(500);

    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(10);
    fields->addWidget(fieldLabel(QStringLiteral("用户名"), this), 0, 0);
    fields->addWidget(m_userName, 0, 1);
    fields->addWidget(fieldLabel(QStringLiteral("密  码"), this), 1, 0);
    fields->addWidget(m_password, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_logIn);
    buttons->addWidget(m_exit);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(70, kHeaderHeight, 70, 22);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(m_timer1, &QTimer::timeout, this, Guarded(this, &TForm29::Timer1Timer));
    connect(m_logIn, &QPushButton::clicked, this, Guarded(this, &TForm29::SpeedButton1Click));
    connect(m_exit, &QPushButton::clicked, this, Guarded(this, &TForm29::SpeedButton2Click));
}

void TForm29::showModally()
{
    runModally();
}

void TForm29::clearPassword()
{
    m_password->clear();
}

void TForm29::hideEvent(QHideEvent *event)
{
    // A login typed within the first half second ends the first show; the pending
    // tick must not fill in or log in during a later show.
    m_timer1->stop();
    QDialog::hideEvent(event);
}

void TForm29::FormShow()
{
    // Only the first show fills in the user name and may log in by itself.
    if (std::exchange(m_firstShowDone, true))
        return;
    ComputeDateSep(appClock().today());
    m_timer1->start();
}

void TForm29::Timer1Timer()
{
    m_timer1->stop();
    TDM &dm = m_context.dm;
    if (!dm.isConnected())
        return; // the start-up message has told why; the settings cannot be read
    if (dm.ReadSetting(QStringLiteral("dluLieJu")) == u"1") {
        m_userName->setText(Account::FirstUserName(dm));
        m_password->setFocus();
    }
    if (dm.ReadSetting(QStringLiteral("dluAuto")) == u"1")
        accept();
}

void TForm29::SpeedButton1Click()
{
    if (Account::CanLogIn(m_context.dm, m_userName->text(), m_password->text())) {
        accept();
        return;
    }
    showError(m_userName, QStringLiteral("用户名或密码有误"));
}

void TForm29::SpeedButton2Click()
{
    // The main window asks first; No leaves this window open, Yes ends the program.
    m_shell.exitProgram();
}

void TForm29::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(0, 0, m_background);
}
