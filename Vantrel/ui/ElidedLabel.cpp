// One line of plain text that ends in an ellipsis when it does not fit; for names and titles of other programs.
#include "Vantrel/ui/ElidedLabel.h"

#include "Vantrel/ui/DisplayText.h"

#include <QEvent>
#include <QPainter>

namespace vantrel {

// Keeps the given text in m_text and a bounded single-line copy in m_shown, which measuring and
// painting use. The copy's width is measured on the first size request and cached in m_textWidth,
// where -1 means it must be measured again. Elision is worked out at each paint from the current
// width, so resizing invalidates nothing.
ElidedLabel::ElidedLabel(Tone tone, QWidget *parent) : QWidget(parent), m_tone(tone)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ElidedLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_shown = DisplayText::singleLine(text);
    m_textWidth = -1;
    // The accessible name is the unelided copy, so assistive tools also get the words the ellipsis
    // hides.
    setAccessibleName(m_shown);
    updateGeometry();
    update();
}

void ElidedLabel::setTone(Tone tone)
{
    if (tone == m_tone)
        return;
    m_tone = tone;
    update();
}

QString ElidedLabel::displayedText() const
{
    return fontMetrics().elidedText(m_shown, Qt::ElideRight, width());
}

QSize ElidedLabel::sizeHint() const
{
    if (m_textWidth < 0)
        m_textWidth = fontMetrics().horizontalAdvance(m_shown);
    return {m_textWidth + 1, fontMetrics().height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, fontMetrics().height()};
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(TextStyle::colour(m_tone, palette()));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, displayedText());
}

void ElidedLabel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A new font makes the cached width wrong, and the layout must ask again.
    if (event->type() == QEvent::FontChange) {
        m_textWidth = -1;
        updateGeometry();
    }
}

} // namespace vantrel
