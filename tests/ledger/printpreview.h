#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTest>
#include <QTimer>

/// Clicks button, which opens the modal print preview, prints from the preview into a PDF
/// file at path, as the user would, and closes it. False when no preview came up.
inline bool PrintFromPreview(QAbstractButton *button, const QString &path)
{
    bool previewed = false;
    QTimer::singleShot(0, button, [&] {
        auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        previewed = true;
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(path);
        dialog->findChild<QPrintPreviewWidget *>()->print();
        dialog->reject();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    return previewed;
}
