// A plain-text label in one text role and tone that keeps its tone across palette changes.
#include "Vantrel/ui/InfoLabel.h"

#include <QApplication>
#include <QEvent>

namespace vantrel {

InfoLabel::InfoLabel(TextRole role, Tone tone, bool wraps, QWidget *parent) : QLabel(parent), m_role(role), m_tone(tone)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(wraps);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (wraps)
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    applyFont();
    applyTone();
}

void InfoLabel::setTone(Tone tone)
{
    if (m_tone == tone)
        return;
    m_tone = tone;
    applyTone();
}

void InfoLabel::setWeight(QFont::Weight weight)
{
    m_weight = weight;
    applyFont();
}

void InfoLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyTone();
}

void InfoLabel::applyFont()
{
    QFont font = TextStyle::font(m_role, QApplication::font(this));
    if (m_weight)
        font.setWeight(*m_weight);
    setFont(font);
}

void InfoLabel::applyTone()
{
    // Setting the palette sends another PaletteChange; the colour is already right then.
    if (m_applying)
        return;
    m_applying = true;
    // The window colour and the placeholder colour are inherited; only the text colour is ours.
    const QPalette inherited = parentWidget() ? parentWidget()->palette() : QApplication::palette(this);
    QPalette own = palette();
    own.setColor(QPalette::WindowText, TextStyle::colour(m_tone, inherited));
    setPalette(own);
    m_applying = false;
}

} // namespace vantrel
