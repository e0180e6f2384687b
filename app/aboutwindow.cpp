/*
 * Builds the About dialog as one column: a bold title carrying the application version, two
 * word-wrapped selectable paragraphs for the licence notice and the linked libraries, and a button
 * row. The OK button is the default button and accepts the dialog. The home-page button sends the
 * maker's address from the installation settings to the desktop service, and shows the address in
 * a message when that fails.
 */
#include "app/aboutwindow.h"

#include "app/linkedlibraries.h"
#include "widgets/appcontext.h"
#include "widgets/fixeddialog.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// The fixed width of 32 Chinese characters keeps long wrapped paragraphs from widening the dialog.
// The text can be selected with the mouse but has no clickable links.
QLabel *paragraph(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    label->setFixedWidth(ChineseCharsWidth(label, 32));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}
} // namespace

AboutWindow::AboutWindow(AppContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("AboutWindow"));
    setWindowTitle(QStringLiteral("关于 Pipalu"));
    QVBoxLayout *column = FixedDialogColumn(this, QMargins(20, 16, 20, 16));
    auto *title = new QLabel(QStringLiteral("Pipalu %1 宝宝成长记录").arg(QCoreApplication::applicationVersion()), this);
    title->setObjectName(QStringLiteral("TitleLabel"));
    QFont font = title->font();
    font.setBold(true);
    // The title is 1.3 times the label's own point size, so 10 pt becomes 13 pt.
    font.setPointSizeF(font.pointSizeF() * 1.3);
    title->setFont(font);
    column->addWidget(title);
    column->addWidget(paragraph(LicenceNotice(), QStringLiteral("LicenceLabel"), this));
    column->addWidget(paragraph(QStringLiteral("使用的程序库：") + LinkedLibrariesText(), QStringLiteral("LibrariesLabel"), this));

    auto *homePage = new QPushButton(QStringLiteral("访问主页"), this);
    homePage->setObjectName(QStringLiteral("HomePageButton"));
    QPushButton *ok = DefaultButton(QStringLiteral("确定"), QStringLiteral("OkButton"), this);
    column->addLayout(ButtonRow({homePage, ok}));
    connect(homePage, &QPushButton::clicked, this, &AboutWindow::openMakersPage);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutWindow::openMakersPage()
{
    const QString url = m_context.installation.makerUrl;
    // When the desktop service cannot open the address, the address is shown in an information
    // message so the user can visit it by hand.
    if (!m_context.services.desktop->openUrl(QUrl(url)))
        m_context.prompter().show(this, QStringLiteral("无法打开网页浏览器。请在浏览器中访问：\n%1").arg(url),
                                  Prompter::Icon::Information);
}
