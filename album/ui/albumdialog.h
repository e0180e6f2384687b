// AlbumDialog — "制作纪念册": a baby's year as a PDF album or on the printer.
#pragma once

#include "album/albumpages.h"

#include <QDialog>

#include <functional>
#include <optional>

struct AppContext;
class PrinterChooser;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QPrinter;
class QSpinBox;
class QStackedWidget;

// The album dialog: the baby, the period (a year of age, a calendar year, or from–to),
// the parts to include and the page size. "保存PDF…" writes the album on a worker while
// the busy window counts its pages; "打印…" sends the same pages to the printer the print
// dialog chose.
class AlbumDialog : public QDialog
{
    Q_OBJECT

public:
    AlbumDialog(AppContext &context, int babyId, QWidget *parent = nullptr);

    /// The print dialog; tests put a fake in its place.
    PrinterChooser *printers;
    /// Called on the worker after each progress report; tests cancel from it.
    std::function<void(const AlbumProgress &)> workerHook;

    void savePdf();
    void print();

private:
    void buildPeriodRow(class QFormLayout *form);
    void buildParts(QFormLayout *form);
    void fillBabies(int babyId);
    void babyChanged();
    int babyId() const;
    QDate birthOfBaby() const;
    AlbumPeriod period() const;
    AlbumParts parts() const;
    AlbumPageSize pageSize() const;
    QString suggestedFileName() const;
    std::optional<AlbumMaterial> collect();
    /// Runs draw on a worker with the busy window; false when it was cancelled.
    AlbumDrawResult runDrawing(const std::function<AlbumDrawResult(AlbumJob &)> &draw);
    void sayPrinted(const AlbumDrawResult &result);

    AppContext &m_context;
    QComboBox *m_baby;
    QComboBox *m_periodKind;
    QStackedWidget *m_periodPages;
    QSpinBox *m_yearOfAge;
    QSpinBox *m_year;
    QDateEdit *m_from;
    QDateEdit *m_to;
    QList<QCheckBox *> m_parts;
    QComboBox *m_pageSize;
};
