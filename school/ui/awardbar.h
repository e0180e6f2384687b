#pragma once

#include "school/schoolrecords.h"

#include <QGroupBox>

#include <functional>
#include <memory>

struct AppContext;
class AwardPictureLoader;
class AwardSlot;
class QMenu;
class TForm10;
class TForm9;

// The "奖状栏" of the school page: five award slots of the record shown, their pictures
// read on worker threads, and the award actions: a double-click adds or replaces an
// award, the context menu of a filled slot views, renames, deletes or saves it
// elsewhere. Every action writes straight into the record's row, which must have been
// saved before; a picture file is never deleted or overwritten.
class AwardBar : public QGroupBox
{
    Q_OBJECT

public:
    /// recordKey gives the key of the record the page shows; school id 0: no school.
    AwardBar(AppContext &context, std::function<GradeKey()> recordKey, QWidget *parent = nullptr);
    ~AwardBar() override;

    /// Every slot empty; pictures still being read are dropped.
    void clear();
    /// Shows the five award values of a record; the pictures follow as they are read.
    void showAwards(const QStringList &values);

    AwardSlot *slot(int number) const { return m_slots.at(number - 1); }
    QMenu *popup() const { return m_menu; }
    TForm9 &nameDialog() const { return *m_form9; }
    TForm10 &viewer() const { return *m_viewer; }
    AwardPictureLoader &loader() const { return *m_loader; }

Q_SIGNALS:
    /// An award action found the record gone; the page shows what is stored.
    void recordGone();

private:
    void jiangzhuang1DblClick(int number);
    void N1Click();
    void N2Click();
    void N3Click();
    void N4Click();
    void showMenu(int number, const QPoint &globalPos);
    void pictureLoaded(int number, const QImage &image);
    void showAward(int number, const QString &value);
    /// Whether the page shows a school and a saved record, after saying what is missing.
    bool recordReady(const GradeKey &key);
    QString menuSlotValue() const;
    /// The record was not found where an award was to be written.
    void recordLost();
    void warn(const QString &text);

    AppContext &m_context;
    std::function<GradeKey()> m_recordKey;
    QList<AwardSlot *> m_slots;
    QMenu *m_menu;
    int m_menuSlot = 0;
    AwardPictureLoader *m_loader;
    std::unique_ptr<TForm9> m_form9;
    std::unique_ptr<TForm10> m_viewer;
};
