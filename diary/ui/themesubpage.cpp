/*
 * Builds the frame every theme sub-page shares: a header widget chosen by kind, a header row that
 * derived pages extend with buttons, and a stretching body whose layout they fill. loadTheme and
 * clearTheme keep the shown theme's id and the one name field that matches the kind. Both go
 * through setHeaderText, which, like headerText, works on either header widget by checking at run
 * time whether it is a line edit.
 */
#include "diary/ui/themesubpage.h"

#include "diary/themes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Diary gets a read-only centred line edit; the other kinds get a label, told apart only by object
// name. Plain text keeps a theme text that looks like markup from being shown as rich text.
QWidget *makeHeader(ThemeSubPage::Kind kind, QWidget *parent)
{
    if (kind == ThemeSubPage::Kind::Diary) {
        auto *line = new QLineEdit(parent);
        line->setObjectName(QStringLiteral("RzEdit5"));
        line->setReadOnly(true);
        line->setAlignment(Qt::AlignCenter);
        line->setAccessibleName(QStringLiteral("日记主题"));
        return line;
    }
    auto *panel = new QLabel(parent);
    panel->setObjectName(kind == ThemeSubPage::Kind::Pictures ? QStringLiteral("RzPanel230")
                                                              : QStringLiteral("RzPanel236"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAlignment(Qt::AlignCenter);
    panel->setMinimumHeight(26);
    panel->setTextFormat(Qt::PlainText);
    return panel;
}

QString objectNameOf(ThemeSubPage::Kind kind)
{
    switch (kind) {
    case ThemeSubPage::Kind::Pictures:
        return QStringLiteral("tsTuPian1");
    case ThemeSubPage::Kind::Videos:
        return QStringLiteral("tsTuPian2");
    case ThemeSubPage::Kind::Diary:
        break;
    }
    return QStringLiteral("tsTuPian3");
}

} // namespace

ThemeSubPage::ThemeSubPage(Kind kind, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_header(makeHeader(kind, this))
    , m_headerRow(new QHBoxLayout)
{
    setObjectName(objectNameOf(kind));
    // Fixed vertically so the header keeps its own height and all extra room goes to the body.
    m_header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_headerRow->setContentsMargins(0, 0, 0, 0);
    m_headerRow->addWidget(m_header, 1);
    // The content takes the rest of the page, even while a page has put nothing there.
    auto *body = new QWidget(this);
    body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_content = new QVBoxLayout(body);
    m_content->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    // m_headerRow was made without a parent; adding it here hands it to this page's layout.
    layout->addLayout(m_headerRow);
    layout->addWidget(body, 1);
}

QString ThemeSubPage::headerText() const
{
    if (auto *line = qobject_cast<QLineEdit *>(m_header))
        return line->text();
    return static_cast<QLabel *>(m_header)->text();
}

void ThemeSubPage::setHeaderText(const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(m_header)) {
        line->setText(text);
        // setText leaves the cursor at the end; moving it to 0 shows a long text from its start.
        line->setCursorPosition(0);
    } else {
        static_cast<QLabel *>(m_header)->setText(text);
    }
}

// The header always shows theme.shows, whatever the kind; only the stored name depends on the
// kind.
void ThemeSubPage::loadTheme(const ThemeRow &theme)
{
    m_themeId = theme.id;
    switch (m_kind) {
    case Kind::Pictures:
        m_storedName = theme.pictureFolder;
        break;
    case Kind::Videos:
        m_storedName = theme.videoFolder;
        break;
    case Kind::Diary:
        m_storedName = theme.diaryName;
        break;
    }
    setHeaderText(theme.shows);
}

void ThemeSubPage::clearTheme()
{
    // 0 is the value themeId reports for no theme; the base resets only the id, the name and the
    // header.
    m_themeId = 0;
    m_storedName.clear();
    setHeaderText(QString());
}
