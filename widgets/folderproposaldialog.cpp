/*
 * Asks the user to keep or change a proposed folder. The field shows the folder with native
 * separators, and 浏览... replaces the field's text with the folder the file chooser returns. OK is
 * disabled whenever the text changes to blanks only. folder() turns the typed text back into a
 * clean path with forward separators and expands a leading ~.
 */
#include "widgets/folderproposaldialog.h"

#include "base/services.h"
#include "widgets/fixeddialog.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FolderProposalDialog::FolderProposalDialog(FileChooser &files, const QString &label, const QString &proposed,
                                           QWidget *parent)
    : QDialog(parent)
    , m_files(files)
    , m_label(label)
{
    setObjectName(QStringLiteral("FolderProposalDialog"));
    setWindowTitle(QStringLiteral("Pipalu"));
    QVBoxLayout *column = FixedDialogColumn(this, QMargins(16, 16, 16, 12));
    auto *row = new QHBoxLayout;
    auto *caption = new QLabel(label, this);
    m_folder = new QLineEdit(QDir::toNativeSeparators(proposed), this);
    m_folder->setObjectName(QStringLiteral("FolderEdit"));
    m_folder->setAccessibleName(label);
    // Wide enough for about 24 Chinese characters in the field's own font.
    m_folder->setMinimumWidth(ChineseCharsWidth(m_folder, 24));
    // The label is tied to the field, so a mnemonic in the label text moves the focus there.
    caption->setBuddy(m_folder);
    auto *browse = new QPushButton(QStringLiteral("浏览..."), this);
    browse->setObjectName(QStringLiteral("BrowseButton"));
    row->addWidget(caption);
    row->addWidget(m_folder, 1);
    row->addWidget(browse);
    column->addLayout(row);

    m_ok = DefaultButton(QStringLiteral("确定"), QStringLiteral("OkButton"), this);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    column->addLayout(ButtonRow({m_ok, cancel}));
    connect(browse, &QPushButton::clicked, this, &FolderProposalDialog::browse);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The state follows each change of the text; text made only of spaces counts as empty.
    connect(m_folder, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_ok->setEnabled(!text.trimmed().isEmpty()); });
}

QString FolderProposalDialog::folder() const
{
    QString text = m_folder->text().trimmed();
    // "~" is how people write their home folder; a file dialog never returns it.
    if (text == u'~' || text.startsWith(QStringLiteral("~/")))
        text.replace(0, 1, QDir::homePath());
    // A ~ is replaced only when it stands alone or before /, so "~/photos" becomes the home path
    // plus "/photos" while "~name" stays as typed. cleanPath then drops "." parts and doubled or
    // trailing separators, so "/a/./b//" becomes "/a/b".
    return QDir::cleanPath(QDir::fromNativeSeparators(text));
}

void FolderProposalDialog::browse()
{
    const QString chosen = m_files.folder(this, m_label);
    // An empty result leaves the field as it was.
    if (!chosen.isEmpty())
        m_folder->setText(QDir::toNativeSeparators(chosen));
}
