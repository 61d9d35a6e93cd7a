// A named symbol shown at a fixed size in one of the launcher's tones; decoration only.
#include "Vantrel/ui/SymbolView.h"

#include <QPainter>

namespace vantrel {

SymbolView::SymbolView(const QString &name, int side, Tone tone, QWidget *parent)
    : QWidget(parent), m_symbol(name), m_tone(tone)
{
    setFixedSize(side, side);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymbolView::setName(const QString &name)
{
    if (name == m_symbol.name())
        return;
    m_symbol.setName(name);
    update();
}

void SymbolView::setTone(Tone tone)
{
    if (tone == m_tone)
        return;
    m_tone = tone;
    update();
}

void SymbolView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_symbol.paint(painter, rect(), TextStyle::colour(m_tone, palette()));
}

} // namespace vantrel
