/*
 * Paints a pink-to-blue background with three balloons and a caption, and shows two boxes over it:
 * each baby's doses that DosesNeedingAttention reports for today, and each baby's latest first.
 * Both boxes start hidden. They are filled from the data model only while records are shown, and
 * refilled each time the page is shown. setRecordsShown(false) hides both, and each box is visible
 * only when it has lines.
 */
#include "app/homepage.h"

#include "base/clock.h"
#include "base/dateformats.h"
#include "firsts/firstsages.h"
#include "profile/babyprofile.h"
#include "growth/vaccineplan.h"
#include "widgets/appcontext.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QListWidget>
#include <QVBoxLayout>
#include <QPainter>

HomePage::HomePage(AppContext &context, QWidget *parent)
    : RecordPage(parent)
    , m_context(context)
    , m_panel(new QFrame(this))
    , m_list(new QListWidget(m_panel))
    , m_firsts(buildLastFirsts())
{
    setObjectName(QStringLiteral("homePicture"));
    setAccessibleName(QStringLiteral("首页"));
    m_panel->setObjectName(QStringLiteral("homeVaccinePanel"));
    m_panel->setStyleSheet(QStringLiteral("#homeVaccinePanel { background: rgba(255, 255, 255, 225); "
                                          "border: 1px solid #e0b0b8; border-radius: 6px; }"));
    auto *title = new QLabel(QStringLiteral("接种提醒：14天内到期或已逾期的疫苗"), m_panel);
    title->setStyleSheet(QStringLiteral("font-weight: bold; color: #783c3c;"));
    auto *hint = new QLabel(QStringLiteral("详见“成长记录”页的“免疫计划”。"), m_panel);
    hint->setStyleSheet(QStringLiteral("color: #777;"));
    m_list->setObjectName(QStringLiteral("homeVaccineList"));
    m_list->setAccessibleName(title->text());
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // The list height is capped at 220, so a long list scrolls inside the panel.
    m_list->setMaximumHeight(220);
    m_list->setWordWrap(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *panelLayout = new QVBoxLayout(m_panel);
    panelLayout->addWidget(title);
    panelLayout->addWidget(m_list);
    panelLayout->addWidget(hint);
    m_panel->setMaximumWidth(560);
    // The panel stays hidden until fillVaccineList finds doses.
    m_panel->hide();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    // A stretch only on the left pushes the column of boxes against the right margin.
    layout->addStretch();
    auto *column = new QVBoxLayout;
    column->addWidget(m_panel);
    column->addWidget(m_firsts);
    column->addStretch();
    layout->addLayout(column);
}

void HomePage::pageShown()
{
    // Nothing is read while records are hidden, so showing the page then runs no queries.
    if (m_recordsShown) {
        fillVaccineList();
        fillLastFirsts();
    }
}

void HomePage::setRecordsShown(bool shown)
{
    m_recordsShown = shown;
    if (shown) {
        fillVaccineList();
        fillLastFirsts();
    } else {
        m_panel->hide();
        m_firsts->hide();
    }
}

QLabel *HomePage::buildLastFirsts()
{
    auto *label = new QLabel(this);
    label->setObjectName(QStringLiteral("homeLastFirsts"));
    label->setStyleSheet(QStringLiteral("#homeLastFirsts { background: rgba(255, 255, 255, 225); color: #783c3c; "
                                        "border: 1px solid #e0b0b8; border-radius: 6px; padding: 8px; }"));
    label->setWordWrap(true);
    label->setMaximumWidth(560);
    label->hide();
    return label;
}

void HomePage::fillLastFirsts()
{
    QStringList lines;
    for (const BabyLastFirst &last : LastFirstOfEachBaby(m_context.dm)) {
        // The age is worked out from the baby's facts for the day of the first. When it gives no
        // text, only the date is shown.
        const FirstAge age = AgeOnDay(ReadBabyFacts(m_context.dm, last.first.babyId), last.first.date);
        const QString when = age.shown.isEmpty() ? DateFormats::formatShortDate(last.first.date)
                                                 : DateFormats::formatShortDate(last.first.date) + QStringLiteral("，") + age.shown;
        // Names and texts are HTML-escaped because the label shows the joined lines as rich text,
        // so a "<b>" inside a name appears literally.
        lines.append(QStringLiteral("%1：%2（%3）").arg(last.babyName.toHtmlEscaped(), last.first.what.toHtmlEscaped(), when));
    }
    m_firsts->setText(QStringLiteral("<b>宝宝第一次</b><br>") + lines.join(QStringLiteral("<br>")));
    // With no lines only the heading would show, so the label is hidden instead.
    m_firsts->setVisible(!lines.isEmpty());
}

void HomePage::fillVaccineList()
{
    const QDate today = appClock().today();
    // The list is cleared first, so a refill does not repeat rows.
    m_list->clear();
    for (const BabyDosesDue &baby : DosesNeedingAttention(m_context.dm, today)) {
        // Each baby gets a bold name row, followed by its indented dose rows.
        auto *name = new QListWidgetItem(baby.name, m_list);
        QFont bold = m_list->font();
        bold.setBold(true);
        name->setFont(bold);
        for (const PlannedDose &dose : baby.doses) {
            auto *item = new QListWidgetItem(QStringLiteral("    %1（%2） %3：%4")
                                                 .arg(dose.title(), dose.row.ageLabel, DoseStateText(dose.state),
                                                      DoseRemark(dose, today)),
                                             m_list);
            // Overdue doses are red, and every other state is orange.
            item->setForeground(dose.state == DoseState::Overdue ? QColor(200, 0, 0) : QColor(190, 100, 0));
        }
    }
    m_panel->setVisible(m_list->count() > 0);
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
        // Centres fall at a quarter, a half and three quarters of the width. The middle balloon
        // sits lower, at 0.43 of the height against 0.35 for the other two.
        const QPointF centre(width() * (0.25 + 0.25 * i), height() * (0.35 + 0.08 * (i % 2)));
        p.setBrush(balloons[i]);
        p.drawEllipse(centre, 48, 60);
    }
    QFont font = p.font();
    // The pixel size is a twelfth of the height, but at least 24: a 600-pixel page gives 50, and a
    // 240-pixel page gives 24.
    font.setPixelSize(qMax(24, height() / 12));
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(120, 40, 60));
    // The caption is centred across the lower half, starting at the middle of the page.
    p.drawText(rect().adjusted(0, height() / 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
               QStringLiteral("记录宝宝成长的每一天"));
}
