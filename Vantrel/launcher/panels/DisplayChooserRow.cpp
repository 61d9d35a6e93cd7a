// One display in the display chooser: its number, its name, "This display", and the Return hint when highlighted.
#include "Vantrel/launcher/panels/DisplayChooserRow.h"

#include "Vantrel/services/L10n.h"
#include "Vantrel/launcher/model/DisplayChooser.h"
#include "Vantrel/ui/DisplayText.h"
#include "Vantrel/ui/SelectionButtonStyle.h"
#include "Vantrel/ui/TextStyle.h"

#include <QPainter>

#include <algorithm>

namespace vantrel {

namespace {

constexpr int padding = 12;
constexpr int spacing = 12;
// The number column keeps this width whatever the digits, so the name column starts at 12 + 24 +
// 12 = 48 in every row.
constexpr int numberWidth = 24;
constexpr int nameLinesMax = 2;

} // namespace

DisplayChooserRow::DisplayChooserRow(int row, const QString &name, bool local, QWidget *parent)
    : QAbstractButton(parent),
      m_row(row),
      m_name(DisplayText::multiLine(name)),
      m_local(local),
      m_returnHint(QStringLiteral("arrow.turn.down.left"))
{
    setObjectName(QStringLiteral("chooser.row"));
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    refreshLanguage();
}

void DisplayChooserRow::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

QString DisplayChooserRow::numberText() const
{
    return DisplayChooser::rowNumber(m_row);
}

void DisplayChooserRow::refreshLanguage()
{
    m_localText = L10n::tr(QStringLiteral("This display"));
    // The accessible name counts from 1 without the key shorthand: the tenth row (m_row 9) is
    // announced as display 10, although numberText() draws "0" for it. The name is put on a single
    // line here, while m_name itself may hold several.
    setAccessibleName(
        L10n::tr(QStringLiteral("Display %1$@: %2$@"), {QString::number(m_row + 1), DisplayText::singleLine(m_name)}));
    setAccessibleDescription(m_local ? m_localText : QString());
    // The width of m_localText takes part in columns(), so a translation of another length can
    // change how the name wraps and thus the row's height. The layout has to ask for the size
    // again, not just repaint.
    updateGeometry();
    update();
}

// Works inwards from both edges: the number from the left, then the hint and the local label from
// the right, and the name gets what remains. Only x and width count; paintEvent() supplies the
// vertical placement. At width 300 a plain row has left 48 and right 288, so the name gets 240;
// when selected with a hint side of 16, right drops to 260 and the name to 212.
DisplayChooserRow::Columns DisplayChooserRow::columns(int width) const
{
    const QFontMetrics caption(TextStyle::font(TextRole::caption, font()));
    const int hintSide = QFontMetrics(font()).height();
    Columns c;
    int left = padding;
    int right = width - padding;
    c.number = QRect(left, 0, numberWidth, 0);
    left += numberWidth + spacing;
    c.hint = m_selected ? QRect(right - hintSide, 0, hintSide, 0) : QRect(right, 0, 0, 0);
    if (m_selected)
        right -= hintSide + spacing;
    if (m_local) {
        const int localWidth = caption.horizontalAdvance(m_localText);
        c.local = QRect(right - localWidth, 0, localWidth, 0);
        right -= localWidth + spacing;
    }
    // In a very narrow row the right edge can pass the left one; the name then gets width 0
    // instead of a negative one.
    c.name = QRect(left, 0, std::max(0, right - left), 0);
    return c;
}

QStringList DisplayChooserRow::nameLines(int width) const
{
    // Wrapping is always given at least one pixel, even when columns() leaves nothing for the
    // name.
    return DisplayText::wrapped(m_name, font(), std::max(1, columns(width).name.width()), nameLinesMax);
}

QStringList DisplayChooserRow::nameLines() const
{
    return nameLines(width());
}

int DisplayChooserRow::heightForWidth(int width) const
{
    const QFontMetrics metrics(font());
    // A name that yields no lines still counts as one, so the row never shrinks to its padding
    // alone. paintEvent() applies the same minimum.
    const int lines = std::max<int>(1, int(nameLines(width).size()));
    return 2 * padding + std::max(lines * metrics.lineSpacing(), metrics.height());
}

QSize DisplayChooserRow::sizeHint() const
{
    // A row that has not been laid out yet may be very narrow; measuring at 300 or more keeps the
    // hint from asking for extra lines.
    const int width = std::max(this->width(), 300);
    return {width, heightForWidth(width)};
}

QSize DisplayChooserRow::minimumSizeHint() const
{
    return {2 * padding + numberWidth, heightForWidth(this->width())};
}

void DisplayChooserRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    SelectionButtonStyle(m_selected).paint(painter, rect(), isDown(), palette());

    // Columns and lines come from the same functions and width that heightForWidth() uses, so what
    // is drawn matches what was measured.
    const Columns c = columns(width());
    const QFontMetrics metrics(font());
    const QStringList lines = nameLines(width());
    const int blockHeight = std::max<int>(1, int(lines.size())) * metrics.lineSpacing();
    const int top = (height() - blockHeight) / 2;
    const QColor primary = TextStyle::colour(Tone::primary, palette());

    painter.setPen(primary);
    // Right-aligned in a fixed column, so that the names line up whatever the numbers.
    painter.drawText(QRect(c.number.x(), 0, c.number.width(), height()), Qt::AlignRight | Qt::AlignVCenter,
                     numberText());
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(QRect(c.name.x(), top + i * metrics.lineSpacing(), c.name.width(), metrics.lineSpacing()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, lines[i]);
    // Drawn after the name because the caption font and secondary pen stay set on the painter. The
    // font must be the one columns() measured the label with, or the text would not fit its
    // column.
    if (m_local) {
        painter.setFont(TextStyle::font(TextRole::caption, font()));
        painter.setPen(TextStyle::colour(Tone::secondary, palette()));
        painter.drawText(QRect(c.local.x(), 0, c.local.width(), height()), Qt::AlignLeft | Qt::AlignVCenter,
                         m_localText);
    }
    if (m_selected) {
        const int side = c.hint.width();
        m_returnHint.paint(painter, QRectF(c.hint.x(), (height() - side) / 2.0, side, side), primary);
    }
}

} // namespace vantrel
