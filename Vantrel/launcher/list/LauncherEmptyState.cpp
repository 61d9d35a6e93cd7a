// What the list or the grid shows when it has nothing to list: a large symbol over a short text.
#include "Vantrel/launcher/list/LauncherEmptyState.h"

#include "Vantrel/ui/TextStyle.h"

#include <QPainter>

namespace vantrel {

namespace {

// Paints a symbol and wrapped text directly, without child widgets. setMessage() stores the two,
// and both heightFor() and paintEvent() take the text's place from textRect(), so a height asked
// for a width fits what is painted at that width. Measuring and drawing must share textFlags, or
// the lines could wrap differently.
constexpr int padding = 40;
constexpr int spacing = 12;
constexpr int textFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

} // namespace

LauncherEmptyState::LauncherEmptyState(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("launcher.emptyState"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LauncherEmptyState::setMessage(const QString &text, const QString &symbol)
{
    if (text == m_text && symbol == m_symbol.name())
        return;
    m_text = text;
    m_symbol.setName(symbol);
    setAccessibleName(text);
    update();
}

int LauncherEmptyState::symbolSide() const
{
    return QFontMetrics(TextStyle::font(TextRole::largeTitle, font())).height();
}

QRect LauncherEmptyState::textRect(int width) const
{
    // A width of 300 leaves 220 for the text; at 80 or less the floor of 1 keeps the rectangle
    // valid.
    const int available = std::max(1, width - 2 * padding);
    const QRect bounds = fontMetrics().boundingRect(QRect(0, 0, available, 100000), textFlags, m_text);
    return {padding, padding + symbolSide() + spacing, available, bounds.height()};
}

int LauncherEmptyState::heightFor(int width) const
{
    // QRect::bottom() is the last row inside, hence the 1. With a symbol of 30 and a text of 20,
    // the text covers 82 to 101 and the height is 142.
    return textRect(width).bottom() + 1 + padding;
}

void LauncherEmptyState::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor colour = TextStyle::colour(Tone::secondary, palette());
    const int side = symbolSide();
    m_symbol.paint(painter, QRectF((width() - side) / 2.0, padding, side, side), colour);
    painter.setPen(colour);
    painter.drawText(textRect(width()), textFlags, m_text);
}

} // namespace vantrel
