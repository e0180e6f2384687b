/*
 * Lays text out with QTextLayout, one area at a time, keeping a paragraph index and a character
 * offset between draw calls so the next call resumes mid-paragraph. The constructor turns every
 * line feed into a paragraph break. draw fills the area line by line and stops at the first line
 * that doesn't fit.
 */
#include "album/textflow.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

TextFlow::TextFlow(const QList<FlowParagraph> &paragraphs)
{
    for (const FlowParagraph &paragraph : paragraphs) {
        const QStringList lines = paragraph.text.split(u'\n');
        for (int i = 0; i < lines.size(); ++i)
            m_paragraphs.append({lines[i], paragraph.font, i == 0 ? paragraph.spaceBefore : 0});
    }
}

void TextFlow::skipParagraph()
{
    ++m_paragraph;
    m_position = 0;
}

bool TextFlow::draw(QPainter &painter, const QRectF &area)
{
    qreal y = area.top();
    bool drewAny = false;
    while (!atEnd()) {
        const FlowParagraph &paragraph = m_paragraphs[m_paragraph];
        // The space is added only when a paragraph starts after something already drawn in this
        // area, never at the top of an area.
        if (m_position == 0 && drewAny)
            y += paragraph.spaceBefore;
        const QString text = paragraph.text.mid(m_position);
        // A blank line still takes one line spacing of its font. If that doesn't fit, the line
        // stays current for the next area.
        if (text.isEmpty()) {
            const qreal blank = QFontMetricsF(paragraph.font, painter.device()).lineSpacing();
            if (y + blank > area.bottom())
                return drewAny;
            y += blank;
            skipParagraph();
            continue;
        }
        QTextLayout layout(text, paragraph.font, painter.device());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        int stoppedAt = -1;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(area.width());
            // stoppedAt counts from the start of text, which begins at m_position, so it is added
            // to m_position below to resume at the right character.
            if (y + line.height() > area.bottom()) {
                stoppedAt = line.textStart();
                // QTextLayout still draws this line. Putting it far below, together with the clip,
                // keeps it off the page.
                line.setPosition(QPointF(0, 1e9)); // created but left out of the area
                break;
            }
            line.setPosition(QPointF(0, y - area.top()));
            y += line.height();
            drewAny = true;
        }
        layout.endLayout();
        painter.save();
        painter.setClipRect(area);
        layout.draw(&painter, area.topLeft());
        painter.restore();
        if (stoppedAt >= 0) {
            m_position += stoppedAt;
            return drewAny;
        }
        skipParagraph();
    }
    // The flow reached its end. This also returns true when draw is called on a flow already at
    // its end.
    return true;
}
