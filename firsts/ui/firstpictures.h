#pragma once

#include "firsts/firsts.h"

#include <QWidget>

#include <array>
#include <memory>

struct AppContext;
class QLabel;
class QPushButton;
class TForm20;

// The three picture slots of a first. A chosen or removed picture stays a change held
// here until the page saves the record; double-clicking a picture opens the picture
// browser on the record's pictures.
class FirstPictures : public QWidget
{
    Q_OBJECT

public:
    FirstPictures(AppContext &context, QWidget *parent = nullptr);
    ~FirstPictures() override;

    /// Shows the stored pictures of a record and forgets every change.
    void showStored(const QStringList &names);
    QList<PictureSlotChange> changes() const;
    bool isChanged() const;

    /// Chooses a picture for a slot, as the button "选择图片" does with the chosen file.
    void choose(int slot, const QString &path);
    void remove(int slot);
    /// Opens the picture browser on the slot's picture, as a double-click does.
    void open(int slot);

    QLabel *picture(int slot) const { return m_slots[slot].picture; }
    TForm20 *viewer() const { return m_viewer.get(); }

Q_SIGNALS:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Slot
    {
        QString stored;
        PictureSlotChange change;
        QLabel *picture = nullptr;
        QPushButton *pick = nullptr;
        QPushButton *drop = nullptr;
    };
    QString pathOf(const Slot &slot) const;
    void pick(int slot);
    void showSlot(int slot);

    AppContext &m_context;
    std::array<Slot, kFirstPictures> m_slots;
    std::unique_ptr<TForm20> m_viewer;
};
