// An icon-only borderless button drawn from a named symbol; it never takes the keyboard focus.
#include "Vantrel/ui/SymbolButton.h"

#include "Vantrel/ui/PlainToolTip.h"

#include <QPainter>

namespace vantrel {

namespace {

constexpr double disabledAlpha = 0.35;
constexpr double pressedAlpha = 0.6;

} // namespace

SymbolButton::SymbolButton(const QString &symbol, QSize frame, int symbolSide, Tone tone, QWidget *parent)
    : QAbstractButton(parent), m_symbol(symbol), m_frame(frame), m_symbolSide(symbolSide), m_tone(tone)
{
    setFixedSize(frame);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
}

void SymbolButton::setSymbol(const QString &name)
{
    if (name == m_symbol.name())
        return;
    m_symbol.setName(name);
    update();
}

void SymbolButton::setTone(Tone tone)
{
    if (tone == m_tone)
        return;
    m_tone = tone;
    update();
}

void SymbolButton::setHelp(const QString &text)
{
    const QString tip = plainToolTip(text);
    if (toolTip() != tip)
        setToolTip(tip);
}

QColor SymbolButton::symbolColour(Tone tone, const QPalette &palette, bool enabled, bool pressed)
{
    // Faded from the enabled colour: the disabled text colour faded again would all but vanish.
    QPalette active = palette;
    active.setCurrentColorGroup(QPalette::Active);
    const QColor colour = TextStyle::colour(tone, active);
    if (!enabled)
        return TextStyle::faded(colour, disabledAlpha);
    return pressed ? TextStyle::faded(colour, pressedAlpha) : colour;
}

void SymbolButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor colour = symbolColour(m_tone, palette(), isEnabled(), isDown());
    const QRectF box((width() - m_symbolSide) / 2.0, (height() - m_symbolSide) / 2.0, m_symbolSide, m_symbolSide);
    m_symbol.paint(painter, box, colour);
}

} // namespace vantrel
