#include "app/homepage.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

HomePage::HomePage(QWidget *parent)
    : RecordPage(parent)
{
    setObjectName(QStringLiteral("homePicture"));
    setAccessibleName(QStringLiteral("首页"));
}

void HomePage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(rect().topLeft(), rect().bottomLeft());
    sky.setColorAt(0, QColor(255, 236, 240));
    sky.setColorAt(1, QColor(231, 241, 248));
    p.fillRect(rect(), sky);
    p.setPen(Qt::NoPen);
    const QColor balloons[] = {QColor(204, 0, 1, 150), QColor(255, 170, 0, 150), QColor(60, 150, 220, 150)};
    for (int i = 0; i < 3; ++i) {
        const QPointF centre(width() * (0.25 + 0.25 * i), height() * (0.35 + 0.08 * (i % 2)));
        p.setBrush(balloons[i]);
        p.drawEllipse(centre, 48, 60);
    }
    QFont font = p.font();
    font.setPixelSize(qMax(24, height() / 12));
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(120, 40, 60));
    p.drawText(rect().adjusted(0, height() / 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
               QStringLiteral("记录宝宝成长的每一天"));
}

FirstTimesPage::FirstTimesPage(QWidget *parent)
    : RecordPage(parent)
{
    auto *layout = new QHBoxLayout(this);
    auto *selector = new QComboBox(this);
    selector->setObjectName(QStringLiteral("RzComboBox5"));
    selector->setAccessibleName(QStringLiteral("宝宝"));
    layout->addWidget(selector);
    for (const auto &[name, caption] : {std::pair{"RzBitBtn31", "新增"}, {"RzBitBtn32", "删除"}, {"RzBitBtn33", "保存"}}) {
        auto *button = new QPushButton(QString::fromUtf8(caption), this);
        button->setObjectName(QLatin1String(name));
        layout->addWidget(button);
    }
    layout->addStretch();
}
