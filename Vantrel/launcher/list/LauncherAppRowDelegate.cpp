// Paints the launcher list's application rows (highlight, icon, name over detail, chevron, favorite
// star) and answers their tool tips; a header entry is left to the label drawn above it.
#include "Vantrel/launcher/list/LauncherAppRowDelegate.h"

#include "Vantrel/launcher/list/LauncherAppListModel.h"
#include "Vantrel/ui/PlainToolTip.h"
#include "Vantrel/ui/SelectionButtonStyle.h"
#include "Vantrel/ui/SymbolButton.h"
#include "Vantrel/ui/TextStyle.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

namespace vantrel {

namespace {

// Draws a row and answers where its parts are from the same few rectangle functions, so that what
// is seen, clicked and explained by a tool tip agree. An entry's rectangle loses its gap in
// rowRect(), and the rest is split into a label and a star at the right. paint() reads the row
// from the model and the hover and press from m_pointer, which the list sets. The row width also
// comes from outside, and sizeHint() passes it to the view.
constexpr int padding = 10;
constexpr int iconSide = 32;
constexpr int spacing = 12;
constexpr int lineSpacing = 3;
// The whole frame takes the click, while the symbol drawn in its middle is only 18 wide.
const QSize starFrame(32, 40);
constexpr int starSymbol = 18;

QFont nameFont(const QFont &base)
{
    return TextStyle::withWeight(base, QFont::Medium);
}

int chevronSide(const QFont &font)
{
    // Follows the caption's size: a line height of 16 gives a side of 12.
    return QFontMetrics(TextStyle::font(TextRole::caption, font)).height() * 3 / 4;
}

// The room between the icon and the chevron in a label of `width`.
int nameWidth(const QFont &font, int width)
{
    const int textLeft = padding + iconSide + spacing;
    // With a label of 308 and a chevron of 12, the text starts at 54 and gets 308 - 10 - 12 - 12 -
    // 54 = 220. A very narrow label gives 0, never a negative width.
    return std::max(0, width - padding - chevronSide(font) - spacing - textLeft);
}

} // namespace

LauncherAppRowDelegate::LauncherAppRowDelegate(const LauncherAppListModel &model, QObject *parent)
    : QStyledItemDelegate(parent),
      m_model(model),
      m_chevron(QStringLiteral("chevron.right")),
      m_star(QStringLiteral("star")),
      m_filledStar(QStringLiteral("star.fill"))
{
}

// The taller of icon and text block decides. Line heights of 17 and 14 make 17 + 3 + 14 = 34, more
// than the icon's 32, so the row is 54 high. It has to use the fonts that paint() uses, or the
// text would not fit.
int LauncherAppRowDelegate::rowHeight(const QFont &font)
{
    const int text = QFontMetrics(nameFont(font)).height() + lineSpacing
                     + QFontMetrics(TextStyle::font(TextRole::caption, font)).height();
    return 2 * padding + std::max(iconSide, text);
}

QRect LauncherAppRowDelegate::labelRect(const QRect &rowRect)
{
    return rowRect.adjusted(0, 0, -starFrame.width(), 0);
}

QRect LauncherAppRowDelegate::starRect(const QRect &rowRect)
{
    // QRect::right() is the last column inside, hence the + 1. In a row 340 wide and 54 high the
    // star begins at x = 308, where the label ends, and 7 below the top.
    return QRect(rowRect.right() + 1 - starFrame.width(), rowRect.top() + (rowRect.height() - starFrame.height()) / 2,
                 starFrame.width(), starFrame.height());
}

QRect LauncherAppRowDelegate::rowRect(const QRect &entryRect, int entry) const
{
    return entryRect.adjusted(0, m_model.entry(entry).gapAbove, 0, 0);
}

// Headers and gaps count as no part. A star is reported even when the row cannot be a favorite:
// its tool tip still shows, and the list itself leaves such a star out of clicks.
LauncherAppRowDelegate::Part LauncherAppRowDelegate::partAt(const QRect &entryRect, int entry,
                                                            const QPoint &point) const
{
    if (entry < 0 || entry >= m_model.rowCount() || m_model.entry(entry).isHeader())
        return Part::none;
    const QRect row = rowRect(entryRect, entry);
    if (starRect(row).contains(point))
        return Part::star;
    return labelRect(row).contains(point) ? Part::label : Part::none;
}

bool LauncherAppRowDelegate::nameIsCut(const QFont &font, int width, const QString &name)
{
    // Measures with the font and the room that paint() uses for the name, so the tool tip goes
    // with a name that is drawn shortened.
    return QFontMetrics(nameFont(font)).horizontalAdvance(name) > nameWidth(font, labelRect({0, 0, width, 1}).width());
}

void LauncherAppRowDelegate::keepIcons(const QList<qint64> &imageKeys)
{
    // Only the image part of the key is compared, so an icon's copies for all pixel ratios stay or
    // go together.
    m_icons.removeIf([&](const auto &entry) { return !imageKeys.contains(entry.key().first); });
}

// Smooth scaling is too slow to repeat at each paint, so the result is kept per image and pixel
// ratio; windows on screens of different density each get their own copy.
const QPixmap &LauncherAppRowDelegate::scaledIcon(const QImage &image, qreal ratio) const
{
    const QPair<qint64, qreal> key(image.cacheKey(), ratio);
    auto it = m_icons.find(key);
    if (it == m_icons.end()) {
        // In device pixels: a ratio of 1.5 gives 48. Rounding up keeps a fractional result from
        // being a pixel short.
        const int side = int(std::ceil(iconSide * ratio));
        QPixmap pixmap =
            image.isNull()
                ? QPixmap()
                : QPixmap::fromImage(image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        // A null image is stored as a null pixmap, which draws nothing.
        pixmap.setDevicePixelRatio(ratio);
        it = m_icons.insert(key, pixmap);
    }
    return *it;
}

void LauncherAppRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    const LauncherAppListModel::Entry &entry = m_model.entry(index.row());
    if (entry.isHeader())
        return;
    const LauncherAppRow &row = entry.row;
    // The gap stays unpainted, so highlight and hover do not reach into it.
    const QRect whole = rowRect(option.rect, index.row());
    const QRect label = labelRect(whole);
    const QFont &font = option.font;
    const QPalette &palette = option.palette;
    const bool hovered = m_pointer.hoveredEntry == index.row();
    const bool pressed = m_pointer.pressedEntry == index.row();
    // The view paints its items with one painter, so pen, font and hints are put back at the end.
    painter->save();

    // The highlight covers the label only, and reacts only when the pointer is on that part; the
    // star shows its own press through its colour.
    SelectionButtonStyle(row.selected)
        .paint(*painter, label, pressed && m_pointer.pressedPart == Part::label, palette,
               hovered && m_pointer.hoveredPart == Part::label);

    const QRect icon(label.left() + padding, label.top() + (label.height() - iconSide) / 2, iconSide, iconSide);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(icon, scaledIcon(row.icon, painter->device()->devicePixelRatioF()));

    const QFont name = nameFont(font);
    const QFont caption = TextStyle::font(TextRole::caption, font);
    const QFontMetrics nameMetrics(name);
    const QFontMetrics captionMetrics(caption);
    const int chevron = chevronSide(font);
    const int textLeft = icon.right() + 1 + spacing;
    const int textWidth = nameWidth(font, label.width());
    const int blockHeight = nameMetrics.height() + lineSpacing + captionMetrics.height();
    // Name and detail are centred as one block, not each by itself.
    const int top = label.top() + (label.height() - blockHeight) / 2;

    painter->setFont(name);
    painter->setPen(TextStyle::colour(Tone::primary, palette));
    painter->drawText(QRect(textLeft, top, textWidth, nameMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      nameMetrics.elidedText(row.name, Qt::ElideRight, textWidth));
    painter->setFont(caption);
    painter->setPen(TextStyle::colour(Tone::secondary, palette));
    painter->drawText(QRect(textLeft, top + nameMetrics.height() + lineSpacing, textWidth, captionMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      captionMetrics.elidedText(row.detail, Qt::ElideRight, textWidth));
    m_chevron.paint(
        *painter,
        QRectF(label.right() + 1 - padding - chevron, label.top() + (label.height() - chevron) / 2.0, chevron, chevron),
        TextStyle::colour(Tone::tertiary, palette));

    // The star counts as enabled only if the row can be a favorite and the view is enabled too.
    const QColor starColour =
        SymbolButton::symbolColour(row.starTone(), palette, row.canFavorite && (option.state & QStyle::State_Enabled),
                                   pressed && m_pointer.pressedPart == Part::star);
    const QRect star = starRect(whole);
    (row.favorite ? m_filledStar : m_star)
        .paint(*painter,
               QRectF(star.left() + (star.width() - starSymbol) / 2.0, star.top() + (star.height() - starSymbol) / 2.0,
                      starSymbol, starSymbol),
               starColour);
    painter->restore();
}

QSize LauncherAppRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const LauncherAppListModel::Entry &entry = m_model.entry(index.row());
    // The gap is included, so the view stacks its items at the same places as the list's own tops.
    // If the two differed, clicks would land on other rows than those drawn under the pointer.
    return {m_rowWidth, entry.gapAbove + entry.height};
}

bool LauncherAppRowDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                       const QModelIndex &index)
{
    if (!event || !view || !index.isValid() || event->type() != QEvent::ToolTip)
        return false;
    // For a header this row is unused; partAt() then gives none and nothing is read from it.
    const LauncherAppRow &row = m_model.entry(index.row()).row;
    switch (partAt(option.rect, index.row(), event->pos())) {
    case Part::star:
        // The rectangle bounds the tip: Qt hides it once the pointer leaves the star.
        QToolTip::showText(event->globalPos(), plainToolTip(row.starHelp), view->viewport(),
                           starRect(rowRect(option.rect, index.row())));
        return true;
    case Part::label:
        showWhenCut(*event, *view->viewport(), nameIsCut(option.font, option.rect.width(), row.name), row.name);
        return event->isAccepted();
    case Part::none:
        break;
    }
    // Over a gap or a header, a tip left from a neighbouring row is taken away.
    QToolTip::hideText();
    event->ignore();
    return false;
}

} // namespace vantrel
