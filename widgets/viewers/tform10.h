// TForm10 — single-picture viewer (award pictures).
#pragma once

#include "widgets/viewers/pictureviewer.h"

// TForm10, the single-picture viewer: one picture file (an award picture of the school
// page) at any zoom, without previous and next.
class TForm10 : public PictureViewer
{
    Q_OBJECT

public:
    explicit TForm10(Prompter &prompter, QWidget *parent = nullptr);

    /// Opens the window on the picture file at path.
    void showPicture(const QString &path);
    QString path() const { return m_path; }

private:
    void FormShow() override;

    QString m_path;
};
