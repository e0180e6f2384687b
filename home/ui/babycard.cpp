/*
 * Shows one baby on the home page as a foldable card. The bar holds the avatar and a checkable
 * button carrying the name and age, and the body lists the facts, the doses due and the last
 * first. All of it is filled once from a BabySummary at construction. The avatar comes later
 * through setAvatar, using an image that ReadAvatar can load elsewhere. Clicks leave the card only
 * as signals carrying m_babyId: foldToggled, doseChosen and firstChosen.
 */
#include "home/ui/babycard.h"

#include "base/dateformats.h"
#include "storage/mediafolders.h"

#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kAvatarSize = 48;
constexpr int kDoseKeyRole = Qt::UserRole + 1;

} // namespace

QImage ReadAvatar(const QString &path)
{
    // The stored avatar is tried first, then the default one. Empty paths are skipped, and a null
    // image is returned only if neither can be read.
    for (const QString &candidate : {path, Media::defaultAvatarPath()}) {
        if (candidate.isEmpty())
            continue;
        QImageReader reader(candidate);
        // The image's stored orientation is applied before scaling.
        reader.setAutoTransform(true);
        const QSize size = reader.size();
        if (size.isValid())
            reader.setScaledSize(size.scaled(kAvatarSize, kAvatarSize, Qt::KeepAspectRatio));
        const QImage image = reader.read();
        if (!image.isNull())
            return image;
    }
    return {};
}

BabyCard::BabyCard(const BabySummary &summary, const QDate &today, QWidget *parent)
    : QFrame(parent)
    , m_babyId(summary.babyId)
    , m_avatarPath(summary.avatarPath)
    , m_fold(new QToolButton(this))
    , m_body(new QWidget(this))
    , m_facts(new QLabel(m_body))
    , m_doses(new QListWidget(m_body))
    , m_lastFirst(new QLabel(m_body))
{
    setObjectName(QStringLiteral("homeBabyCard"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    // buildBar creates m_avatar, so setAvatar may be called only after construction.
    layout->addWidget(buildBar(summary));
    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(56, 0, 0, 0);
    body->addWidget(m_facts);
    body->addWidget(m_doses);
    body->addWidget(m_lastFirst);
    layout->addWidget(m_body);
    // fillDoses and fillLastFirst hide their widgets when the summary has nothing for them.
    fillFacts(summary);
    fillDoses(summary, today);
    fillLastFirst(summary);
}

QWidget *BabyCard::buildBar(const BabySummary &summary)
{
    auto *bar = new QWidget(this);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    m_avatar = new QLabel(bar);
    m_avatar->setObjectName(QStringLiteral("homeAvatar"));
    m_avatar->setFixedSize(kAvatarSize, kAvatarSize);
    m_avatar->setAlignment(Qt::AlignCenter);
    m_avatar->setToolTip(summary.name);
    layout->addWidget(m_avatar);
    m_fold->setObjectName(QStringLiteral("homeFoldButton"));
    m_fold->setCheckable(true);
    // Checked means open, so cards start unfolded.
    m_fold->setChecked(true);
    m_fold->setArrowType(Qt::DownArrow);
    m_fold->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_fold->setAutoRaise(true);
    const QString age = summary.age.age.isEmpty() ? QString() : QStringLiteral("  ") + summary.age.age;
    m_fold->setText(summary.name + age);
    m_fold->setAccessibleName(summary.name);
    m_fold->setToolTip(QStringLiteral("展开或收起"));
    // foldToggled reports folded, the inverse of checked. It also fires when setFolded changes the
    // state.
    connect(m_fold, &QToolButton::toggled, this, [this](bool open) {
        m_body->setVisible(open);
        m_fold->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        Q_EMIT foldToggled(m_babyId, !open);
    });
    layout->addWidget(m_fold);
    layout->addStretch();
    return bar;
}

void BabyCard::setAvatar(const QImage &avatar)
{
    m_avatar->setPixmap(QPixmap::fromImage(avatar));
}

bool BabyCard::isFolded() const
{
    return !m_fold->isChecked();
}

void BabyCard::setFolded(bool folded)
{
    // setChecked emits toggled only on a change, so visibility and the arrow are set here as well.
    // Calling this with the current state emits nothing.
    m_fold->setChecked(!folded);
    m_body->setVisible(!folded);
    m_fold->setArrowType(folded ? Qt::RightArrow : Qt::DownArrow);
}

void BabyCard::fillFacts(const BabySummary &summary)
{
    QStringList lines;
    // Without a birth date a prompt replaces the age and both birthdays, but the measurements are
    // still listed.
    if (summary.age.age.isEmpty()) {
        lines.append(QStringLiteral("还没有填写出生日期（在“宝宝信息”页填写）。"));
    } else {
        QString age = QStringLiteral("今天 ") + summary.age.age;
        if (!summary.age.corrected.isEmpty())
            age += QStringLiteral("（%1）").arg(summary.age.corrected);
        lines.append(age);
        QStringList birthdays;
        for (const QString &text : {BirthdayText(QStringLiteral("公历"), summary.solar),
                                    BirthdayText(QStringLiteral("农历"), summary.lunar)}) {
            if (!text.isEmpty())
                birthdays.append(text);
        }
        if (!birthdays.isEmpty())
            lines.append(birthdays.join(QStringLiteral("；")));
    }
    for (const QString &text : {LatestMeasureText(GrowthChart::Height, summary.height),
                                LatestMeasureText(GrowthChart::Weight, summary.weight)}) {
        if (!text.isEmpty())
            lines.append(text);
    }
    m_facts->setObjectName(QStringLiteral("homeBabyFacts"));
    m_facts->setText(lines.join(u'\n'));
    m_facts->setWordWrap(true);
}

void BabyCard::fillDoses(const BabySummary &summary, const QDate &today)
{
    m_doses->setObjectName(QStringLiteral("homeVaccineList"));
    m_doses->setAccessibleName(QStringLiteral("接种提醒：14天内到期或已逾期的疫苗"));
    m_doses->setToolTip(QStringLiteral("单击打开“成长记录”页的免疫计划"));
    m_doses->setSelectionMode(QAbstractItemView::NoSelection);
    m_doses->setWordWrap(true);
    m_doses->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_doses->setCursor(Qt::PointingHandCursor);
    for (const PlannedDose &dose : summary.dosesDue) {
        auto *item = new QListWidgetItem(QStringLiteral("%1（%2） %3：%4")
                                             .arg(dose.title(), dose.row.ageLabel, DoseStateText(dose.state),
                                                  DoseRemark(dose, today)),
                                         m_doses);
        // The dose's key is stored on the item so that a click can name the dose in doseChosen.
        item->setData(kDoseKeyRole, dose.key);
        // Overdue doses are shown in red and the rest in orange.
        item->setForeground(dose.state == DoseState::Overdue ? QColor(200, 0, 0) : QColor(190, 100, 0));
    }
    // At most six rows tall, each a line plus 6 pixels, plus 6 more. Two doses with line height h
    // give 2 × (h + 6) + 6. Beyond six rows the list scrolls.
    m_doses->setFixedHeight(qMin(6, m_doses->count()) * (m_doses->fontMetrics().height() + 6) + 6);
    m_doses->setVisible(m_doses->count() > 0);
    connect(m_doses, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { Q_EMIT doseChosen(m_babyId, item->data(kDoseKeyRole).toString()); });
}

void BabyCard::fillLastFirst(const BabySummary &summary)
{
    m_lastFirst->setObjectName(QStringLiteral("homeLastFirst"));
    m_lastFirst->setVisible(summary.lastFirst.id != 0);
    // id 0 means there is no first; the label is hidden and its text left unset.
    if (summary.lastFirst.id == 0)
        return;
    QString when = DateFormats::formatShortDate(summary.lastFirst.date);
    if (!summary.lastFirstAge.isEmpty())
        when += QStringLiteral("，") + summary.lastFirstAge;
    m_lastFirst->setText(QStringLiteral("最近的第一次：<a href=\"first\">%1</a>（%2）")
                             .arg(summary.lastFirst.what.toHtmlEscaped(), when));
    m_lastFirst->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The link's target is ignored: any activation emits the first's id, captured when the card
    // was filled.
    connect(m_lastFirst, &QLabel::linkActivated, this,
            [this, id = summary.lastFirst.id] { Q_EMIT firstChosen(m_babyId, id); });
}
