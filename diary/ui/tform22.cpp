/*
 * A floating diary window: a DiaryEditor in floating mode with a read-only, centred theme line as
 * its header. open hands a theme's page to the editor and shows the window. Closing goes through
 * FormClose, which saves on request and keeps the window when saving fails. Any hide that leaves
 * the window invisible emits closed with the editor's theme id and file name.
 */
#include "diary/ui/tform22.h"

#include "base/services.h"
#include "diary/ui/diaryeditor.h"
#include "diary/ui/diarytextedit.h"
#include "widgets/appcontext.h"
#include "widgets/recordpage.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QVBoxLayout>

TForm22::TForm22(AppContext &context, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
    , m_editor(new DiaryEditor(DiaryEditor::Mode::Floating, context, this))
    , m_themeLine(new QLineEdit(this))
    , m_context(context)
{
    setObjectName(QStringLiteral("TForm22"));
    setWindowTitle(QStringLiteral("浮动日记"));
    resize(720, 560);
    m_themeLine->setObjectName(QStringLiteral("RzEdit5"));
    m_themeLine->setReadOnly(true);
    m_themeLine->setAlignment(Qt::AlignCenter);
    m_themeLine->setAccessibleName(QStringLiteral("日记主题"));
    m_editor->setHeader(m_themeLine);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_editor);
    ClearImeNames(this);
}

TForm22::~TForm22() = default;

DiaryTextEdit *TForm22::editor() const
{
    return m_editor->textEdit();
}

int TForm22::themeId() const
{
    return m_editor->themeId();
}

void TForm22::setThemeLine(const QString &themeLine)
{
    m_themeLine->setText(themeLine);
    // Cursor at position 0, so a long theme line shows its start rather than its end.
    m_themeLine->setCursorPosition(0);
}

void TForm22::open(int themeId, const QString &fileName, const QString &themeLine)
{
    m_editor->openPage(themeId, fileName);
    setThemeLine(themeLine);
    show();
    raise();
    activateWindow();
    m_editor->textEdit()->setFocus();
}

bool TForm22::FormClose()
{
    // Nothing to ask when the text is unmodified or when no theme is held (id 0).
    if (!m_editor->isModified() || m_editor->themeId() == 0)
        return true;
    if (!m_context.prompter().ask(this, QStringLiteral("日记已改变，是否要保存？"), Prompter::Icon::Warning))
        return true; // the changes go
    // The save result decides: false makes closeEvent ignore the close and keep the window.
    return m_editor->save();
}

void TForm22::closeEvent(QCloseEvent *event)
{
    // A save that failed keeps the window and its text.
    if (!FormClose()) {
        event->ignore();
        return;
    }
    event->accept();
}

void TForm22::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // However the window went (closed, or hidden by the program), the page goes back and
    // the sub-page's editor is usable again. A minimised window is still shown.
    if (!isVisible())
        Q_EMIT closed(m_editor->themeId(), m_editor->fileName());
}
