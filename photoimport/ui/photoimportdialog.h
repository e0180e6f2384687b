// PhotoImportDialog — "导入照片": the days of a scanned folder, chosen before anything is written.
#pragma once

#include "photoimport/photoimporter.h"
#include "photoimport/photoscan.h"

#include <QDialog>
#include <QHash>
#include <QPixmap>

struct AppContext;
class QComboBox;
class QLabel;
class QListWidget;
class QTableWidget;
class ThumbnailEngine;

// The preview of an import: one row per day with its date, the baby's age that day, what
// the day holds (duplicates counted), the proposed daily photo (a day that has one is
// marked and left alone unless "替换" is ticked) and the day's theme (a new one titled
// with the date, an existing theme of that date, none, or the theme of the day before).
// Below, the selected day's pictures: a click makes one the day's photo. Thumbnails come
// from the diary's thumbnail engine as they are made. Nothing is written until "导入".
class PhotoImportDialog : public QDialog
{
    Q_OBJECT

public:
    enum Column { DateColumn, AgeColumn, FilesColumn, DailyPhotoColumn, ThemeColumn, ColumnCount };

    PhotoImportDialog(AppContext &context, const ScanResult &scan, QWidget *parent = nullptr);
    ~PhotoImportDialog() override;

    /// The plan as chosen now.
    const ImportPlan &plan() const { return m_plan; }

    QTableWidget *dayTable() const { return m_days; }
    QListWidget *dayPhotos() const { return m_photos; }
    QComboBox *babySelector() const { return m_baby; }
    QComboBox *themeChoice(int row) const;
    /// Waits until the thumbnails asked for so far are in.
    void waitForThumbnails();

private:
    void babyChanged();
    void fillDays();
    void fillDay(int row);
    void showDayPhotos(int row);
    void dailyPhotoToggled(int row, bool on);
    void photoClicked(int file);
    void themeChosen(int row, int choice);
    void thumbnailReady(quint64 file, const QImage &cell);
    QString scanSummary() const;
    QString themeText(int row) const;

    AppContext &m_context;
    ScanResult m_scan;
    ImportPlan m_plan;
    QDate m_birth;
    QList<bool> m_hasDailyPhoto; // per day
    QHash<int, QPixmap> m_thumbnails; // by file index
    QComboBox *m_baby;
    QLabel *m_summary;
    QTableWidget *m_days;
    QListWidget *m_photos;
    ThumbnailEngine *m_engine;
    int m_shownDay = -1;
    bool m_filling = false;
};
