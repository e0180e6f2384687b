/*
 * Shows kFirstPictures picture slots, each a thumbnail with pick and remove buttons. Each slot
 * holds a pending change (keep, replace with a chosen file, or remove) next to its stored name
 * until the owner reads changes() and saves. pathOf decides what a slot shows: the chosen file,
 * nothing, or the stored picture's path. showSlot, open and remove all go through pathOf.
 * showStored clears every change, so it must be called again after a save, and double-clicks reach
 * open through the event filter.
 */
#include "firsts/ui/firstpictures.h"

#include "base/toplevel.h"
#include "storage/picturereader.h"
#include "widgets/appcontext.h"
#include "widgets/viewers/tform20.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

const QSize kSlotSize(160, 120);

} // namespace

FirstPictures::FirstPictures(AppContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_viewer(std::make_unique<TForm20>(context.prompter()))
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    // Slot k takes grid columns 2k and 2k+1: the picture spans both on row 0, with pick and remove
    // beneath; for example, slot 1 uses columns 2 and 3.
    for (int k = 0; k < kFirstPictures; ++k) {
        Slot &slot = m_slots[k];
        const QString number = QString::number(k + 1);
        slot.picture = new QLabel(this);
        slot.picture->setObjectName(QStringLiteral("firstPicture") + number);
        slot.picture->setFixedSize(kSlotSize);
        slot.picture->setAlignment(Qt::AlignCenter);
        slot.picture->setFrameShape(QFrame::StyledPanel);
        slot.picture->setToolTip(QStringLiteral("双击查看大图"));
        slot.picture->installEventFilter(this);
        slot.pick = new QPushButton(QStringLiteral("选择图片"), this);
        slot.pick->setObjectName(QStringLiteral("firstPick") + number);
        slot.drop = new QPushButton(QStringLiteral("移除"), this);
        slot.drop->setObjectName(QStringLiteral("firstRemove") + number);
        grid->addWidget(slot.picture, 0, 2 * k, 1, 2);
        grid->addWidget(slot.pick, 1, 2 * k);
        grid->addWidget(slot.drop, 1, 2 * k + 1);
        connect(slot.pick, &QPushButton::clicked, this, Guarded([this, k] { pick(k); }));
        connect(slot.drop, &QPushButton::clicked, this, Guarded([this, k] { remove(k); }));
    }
    // Starting with no names gives every slot the no-picture text and a disabled remove button.
    showStored({});
}

FirstPictures::~FirstPictures() = default;

void FirstPictures::showStored(const QStringList &names)
{
    for (int k = 0; k < kFirstPictures; ++k) {
        // value(k) gives an empty string past the list's end, so a record with fewer names leaves
        // the later slots empty.
        m_slots[k].stored = names.value(k);
        m_slots[k].change = {};
        showSlot(k);
    }
}

QList<PictureSlotChange> FirstPictures::changes() const
{
    QList<PictureSlotChange> list;
    // One entry per slot in slot order, Keep included, so an entry's index is its slot.
    for (const Slot &slot : m_slots)
        list.append(slot.change);
    return list;
}

bool FirstPictures::isChanged() const
{
    return std::any_of(m_slots.begin(), m_slots.end(),
                       [](const Slot &s) { return s.change.kind != PictureSlotChange::Kind::Keep; });
}

void FirstPictures::choose(int slot, const QString &path)
{
    // slot indexes m_slots directly, so it must lie in 0 to kFirstPictures - 1.
    m_slots[slot].change = {PictureSlotChange::Kind::Replace, path};
    showSlot(slot);
    Q_EMIT changed();
}

void FirstPictures::remove(int slot)
{
    Slot &s = m_slots[slot];
    // A slot that already shows nothing has nothing to remove, and no changed signal is emitted.
    if (pathOf(s).isEmpty())
        return;
    // A picture chosen but not saved yet just goes; a stored one goes on saving.
    s.change = s.stored.isEmpty() ? PictureSlotChange{} : PictureSlotChange{PictureSlotChange::Kind::Remove, {}};
    showSlot(slot);
    Q_EMIT changed();
}

void FirstPictures::open(int slot)
{
    QStringList paths;
    int start = 0;
    // Only slots that show something enter the list, and start is the slot's position in it. For
    // example, with slots 0 and 2 filled, opening slot 2 passes two paths and start 1.
    for (int k = 0; k < kFirstPictures; ++k) {
        const QString path = pathOf(m_slots[k]);
        if (path.isEmpty())
            continue;
        if (k == slot)
            start = int(paths.size());
        paths.append(path);
    }
    // An empty slot opens no viewer, even though the loop above has run.
    if (pathOf(m_slots[slot]).isEmpty())
        return;
    m_viewer->showPictures(paths, start);
}

bool FirstPictures::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (int k = 0; k < kFirstPictures; ++k) {
            if (watched == m_slots[k].picture) {
                Guarded([this, k] { open(k); })();
                // Returning true consumes the double-click so the label itself never handles it.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString FirstPictures::pathOf(const Slot &slot) const
{
    switch (slot.change.kind) {
    case PictureSlotChange::Kind::Replace:
        return slot.change.source;
    case PictureSlotChange::Kind::Remove:
        return {};
    // Keep falls through to the stored name, resolved to a path by FirstPicturePath.
    case PictureSlotChange::Kind::Keep:
        break;
    }
    return FirstPicturePath(slot.stored);
}

void FirstPictures::pick(int slot)
{
    const QString path = m_context.files().openFile(window(), QStringLiteral("选择图片"), QString(),
                                                    QStringLiteral("图片 (*.jpg *.jpeg *.png *.bmp *.gif *.heic *.heif)"));
    if (!path.isEmpty())
        choose(slot, path);
}

void FirstPictures::showSlot(int slot)
{
    Slot &s = m_slots[slot];
    const QString path = pathOf(s);
    s.drop->setEnabled(!path.isEmpty());
    if (path.isEmpty()) {
        s.picture->setPixmap({});
        s.picture->setText(QStringLiteral("没有图片"));
        return;
    }
    QString error;
    const QImage image = ReadPicture(path, kSlotSize, &error);
    if (image.isNull()) {
        s.picture->setPixmap({});
        s.picture->setText(QStringLiteral("图片无法显示"));
        s.picture->setToolTip(error);
        return;
    }
    s.picture->setPixmap(QPixmap::fromImage(image));
    s.picture->setToolTip(QStringLiteral("双击查看大图"));
}
