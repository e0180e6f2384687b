#pragma once

#include <QFont>
#include <QList>
#include <QString>

class QPainter;
class QRectF;

// Text that runs on over as many areas (pages) as it needs: each draw() fills one area
// with the lines that fit and remembers where it stopped.

struct FlowParagraph
{
    QString text; ///< may hold line feeds: each line is a paragraph of its own
    QFont font;
    qreal spaceBefore = 0; ///< in device units
};

class TextFlow
{
public:
    explicit TextFlow(const QList<FlowParagraph> &paragraphs);

    bool atEnd() const { return m_paragraph >= m_paragraphs.size(); }
    /// Draws from where the flow stands into area, in the painter's pen. False when not
    /// one line fitted.
    bool draw(QPainter &painter, const QRectF &area);
    /// Leaves out the paragraph the flow stands at.
    void skipParagraph();

private:
    QList<FlowParagraph> m_paragraphs;
    int m_paragraph = 0;
    int m_position = 0; ///< characters of the current paragraph already drawn
};
