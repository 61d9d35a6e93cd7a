// Text roles and tints of the information windows, and the plain-text label that keeps them.
#include "Vantrel/ui/InfoText.h"

#include "Vantrel/ui/LauncherListAppearance.h"
#include "Vantrel/ui/LauncherStyle.h"

#include <QApplication>
#include <QEvent>

namespace vantrel {

namespace InfoText {

// Body, like a role the switch does not name, falls through to the last line and gets `base`
// unchanged.
QFont font(TextRole role, const QFont &base)
{
    switch (role) {
    case TextRole::body:
        break;
    case TextRole::title:
        return LauncherStyle::title(base);
    case TextRole::title2:
        return LauncherStyle::title2(base);
    case TextRole::headline:
        return LauncherStyle::headline(base);
    case TextRole::callout:
        return LauncherStyle::callout(base);
    case TextRole::caption:
        return LauncherStyle::caption(base);
    }
    return base;
}

QColor colour(Tint tint, const QPalette &palette)
{
    // Light or dark is judged from the same palette's window colour, so pass the palette of the
    // surface the text stands on.
    const bool dark = LauncherListAppearance::isDark(palette);
    switch (tint) {
    case Tint::primary:
        break;
    case Tint::secondary:
        return palette.color(QPalette::PlaceholderText);
    case Tint::warning:
        return dark ? QColor(0xff, 0x9f, 0x0a) : QColor(0xb8, 0x55, 0x00);
    case Tint::granted:
        return dark ? QColor(0x32, 0xd7, 0x4b) : QColor(0x1a, 0x84, 0x38);
    }
    return palette.color(QPalette::WindowText);
}

} // namespace InfoText

InfoLabel::InfoLabel(TextRole role, Tint tint, bool wraps, QWidget *parent) : QLabel(parent), m_role(role), m_tint(tint)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(wraps);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // With Minimum the height hint is also the lower bound, so a layout cannot squeeze wrapped
    // lines out of sight.
    if (wraps)
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    applyFont();
    applyTint();
}

void InfoLabel::setTint(Tint tint)
{
    if (m_tint == tint)
        return;
    m_tint = tint;
    applyTint();
}

void InfoLabel::setWeight(QFont::Weight weight)
{
    // Kept in a member because applyFont() builds the font anew and puts the weight on last, over
    // the role's own.
    m_weight = weight;
    applyFont();
}

void InfoLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyTint();
}

void InfoLabel::applyFont()
{
    // Starts from the application's font, not the label's own, which already carries the role: a
    // title made from 10 points is 15, and scaling that again would give 22.5.
    QFont font = InfoText::font(m_role, QApplication::font(this));
    if (m_weight)
        font.setWeight(*m_weight);
    setFont(font);
}

void InfoLabel::applyTint()
{
    // Setting the palette sends another PaletteChange; the colour is already right then.
    if (m_applying)
        return;
    m_applying = true;
    // The window colour and the placeholder colour are inherited; only the text colour is ours.
    const QPalette inherited = parentWidget() ? parentWidget()->palette() : QApplication::palette(this);
    QPalette own = palette();
    // The tint is worked out from the parent's palette because the label's own text colour is
    // already tinted: going from warning back to primary would otherwise read the orange again.
    // This sets the colour for all colour groups, so a disabled label keeps its tint too.
    own.setColor(QPalette::WindowText, InfoText::colour(m_tint, inherited));
    setPalette(own);
    m_applying = false;
}

} // namespace vantrel
