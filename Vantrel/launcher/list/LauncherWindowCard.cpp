// One window in the launcher's grid: a preview (or a placeholder) above the title, two lines at most.
#include "Vantrel/launcher/list/LauncherWindowCard.h"

#include "Vantrel/ui/DisplayText.h"
#include "Vantrel/ui/PlainToolTip.h"
#include "Vantrel/ui/SelectionButtonStyle.h"
#include "Vantrel/ui/TextStyle.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vantrel {

namespace {

// Paints a whole window card by hand, without child widgets: setContent() stores what to show and
// asks for a repaint, and paintEvent() draws the background, the preview and then the title. Two
// results are cached because they are costly to repeat: the wrapped title lines, tied to a width,
// and the scaled thumbnail, tied to its image, box and pixel ratio. A line width of -1 marks the
// title lines as stale, so whatever alters the title or font must reset it.
constexpr int maxTitleLines = 2;
constexpr int placeholderPadding = 8;
constexpr int placeholderSpacing = 8;
constexpr double previewFillAlpha = 0.4;

} // namespace

LauncherWindowCard::LauncherWindowCard(QWidget *parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("launcher.windowCard"));
    // A click must not take the keyboard focus from the widget that has it.
    setFocusPolicy(Qt::NoFocus);
    setCheckable(true);
    // Makes Qt repaint on enter and leave, which the underMouse() look in paintEvent() relies on.
    setAttribute(Qt::WA_Hover);
}

void LauncherWindowCard::setContent(const Content &content)
{
    // Equal content costs no repaint. Images compare by their pixels, so an equal copy leaves the
    // stored image and its scaled pixmap in use.
    if (content == m_content)
        return;
    // Must come before m_content is overwritten, or the old title could no longer be compared.
    if (content.title != m_content.title) {
        m_displayTitle = DisplayText::multiLine(content.title);
        m_titleLinesWidth = -1;
    }
    m_content = content;
    setChecked(content.selected);
    setAccessibleName(content.accessibleLabel);
    m_placeholder.setName(content.isMinimized ? QStringLiteral("minus.rectangle") : QStringLiteral("macwindow"));
    update();
}

QFont LauncherWindowCard::titleFont() const
{
    return TextStyle::withWeight(TextStyle::font(TextRole::callout, font()), QFont::Medium);
}

// Room for two lines is reserved even for a short title, so cards with the same font are equally
// high. With a line height of 16 the result is 9 + 130 + 8 + 32 + 9 = 188; with 20 it is 196.
int LauncherWindowCard::cardHeight() const
{
    const int title = std::max(minimumTitleHeight, maxTitleLines * QFontMetrics(titleFont()).height());
    return padding + previewHeight + spacing + title + padding;
}

QRect LauncherWindowCard::previewRect() const
{
    return {padding, padding, std::max(0, width() - 2 * padding), previewHeight};
}

QRect LauncherWindowCard::titleRect() const
{
    const int top = padding + previewHeight + spacing;
    return {padding, top, std::max(0, width() - 2 * padding), std::max(0, height() - padding - top)};
}

QStringList LauncherWindowCard::titleLines() const
{
    const int width = titleRect().width();
    // The width is clamped to zero or more, so -1 never matches and forces a new wrap.
    if (width != m_titleLinesWidth) {
        m_titleLines = DisplayText::wrapped(m_displayTitle, titleFont(), width, maxTitleLines);
        m_titleLinesWidth = width;
    }
    return m_titleLines;
}

// Whitespace is ignored because wrapping may drop it at a break: "Annual" and "report" still equal
// "Annual report", while lost visible characters make the texts differ.
bool LauncherWindowCard::titleIsCut() const
{
    const auto compact = [](QString text) {
        text.removeIf([](QChar c) { return c.isSpace(); });
        return text;
    };
    return compact(titleLines().join(QString())) != compact(m_displayTitle);
}

bool LauncherWindowCard::event(QEvent *event)
{
    // The cut test is worked out for every event, which the cached lines keep cheap. When the
    // helper returns true, the base class does not see the event.
    return handleCutTextAndHover(*event, *this, titleIsCut(), m_displayTitle) || QAbstractButton::event(event);
}

QString LauncherWindowCard::placeholderSymbol() const
{
    return m_content.thumbnail ? QString() : m_placeholder.name();
}

void LauncherWindowCard::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    m_titleLinesWidth = -1;
}

void LauncherWindowCard::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    // A new font can leave the width as it was, so the width check alone would keep lines measured
    // with the old font.
    if (event->type() == QEvent::FontChange)
        m_titleLinesWidth = -1;
}

// Call only while a thumbnail is set, as the optional is dereferenced unchecked. A 182 by 130 box
// at ratio 2 gives 364 by 260 pixels; a 1280 by 640 image then becomes 364 by 182, drawn as 182 by
// 91.
const QPixmap &LauncherWindowCard::scaledThumbnail(const QSize &box)
{
    const QImage &image = *m_content.thumbnail;
    const qreal ratio = devicePixelRatioF();
    // The stored ratio starts at 0, which no real screen has, so the first call always scales.
    if (image.cacheKey() != m_thumbnailKey || box != m_thumbnailBox || ratio != m_thumbnailRatio) {
        m_thumbnailKey = image.cacheKey();
        m_thumbnailBox = box;
        m_thumbnailRatio = ratio;
        // Rounded up so that a fractional ratio does not leave the target short: 130 at 1.25 is
        // 162.5, so 163.
        const QSize pixels(int(std::ceil(box.width() * ratio)), int(std::ceil(box.height() * ratio)));
        m_thumbnail = image.isNull() || pixels.isEmpty()
                          ? QPixmap()
                          : QPixmap::fromImage(image.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        // Lets deviceIndependentSize() report logical units, which the centring in paintPreview()
        // needs.
        m_thumbnail.setDevicePixelRatio(ratio);
    }
    return m_thumbnail;
}

void LauncherWindowCard::paintPreview(QPainter &painter, const QRect &box)
{
    painter.save();
    QPainterPath shape;
    shape.addRoundedRect(box, previewRadius, previewRadius);
    // Rounds the corners of the fill and the thumbnail alike; the restore at the end frees the
    // title from this clip.
    painter.setClipPath(shape);
    painter.fillRect(box, TextStyle::faded(TextStyle::colour(Tone::quaternary, palette()), previewFillAlpha));
    if (m_content.thumbnail) {
        const QPixmap &image = scaledThumbnail(box.size());
        const QSizeF size = image.deviceIndependentSize();
        painter.drawPixmap(
            QPointF(box.x() + (box.width() - size.width()) / 2, box.y() + (box.height() - size.height()) / 2), image);
    } else {
        // The symbol over the preview message, centred as one block.
        const QColor colour = TextStyle::colour(Tone::secondary, palette());
        const int symbolSide = QFontMetrics(TextStyle::font(TextRole::title, font())).height();
        const QFont caption = TextStyle::font(TextRole::caption, font());
        const QRect inner =
            box.adjusted(placeholderPadding, placeholderPadding, -placeholderPadding, -placeholderPadding);
        const int textFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
        const int maxText = std::max(0, inner.height() - symbolSide - placeholderSpacing);
        QRect text = QFontMetrics(caption).boundingRect(QRect(0, 0, inner.width(), maxText), textFlags,
                                                        m_content.previewMessage);
        // An empty message counts as no text, so the symbol is centred alone without the gap. The
        // height is capped because boundingRect() may exceed the rectangle it was given.
        const int textHeight = m_content.previewMessage.isEmpty() ? 0 : std::min(text.height(), maxText);
        const int block = symbolSide + (textHeight > 0 ? placeholderSpacing + textHeight : 0);
        // With a symbol of 20 and text of 30 the block is 58; in an inner height of 114 it starts
        // 28 below the inner top.
        const int top = inner.y() + (inner.height() - block) / 2;
        m_placeholder.paint(painter, QRectF(box.x() + (box.width() - symbolSide) / 2.0, top, symbolSide, symbolSide),
                            colour);
        if (textHeight > 0) {
            painter.setFont(caption);
            painter.setPen(colour);
            painter.drawText(QRect(inner.x(), top + symbolSide + placeholderSpacing, inner.width(), textHeight),
                             textFlags, m_content.previewMessage);
        }
    }
    painter.restore();
}

void LauncherWindowCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    SelectionButtonStyle(m_content.selected).paint(painter, rect(), isDown(), palette(), underMouse());
    paintPreview(painter, previewRect());

    const QFont font = titleFont();
    const QFontMetrics metrics(font);
    painter.setFont(font);
    painter.setPen(TextStyle::colour(Tone::primary, palette()));
    const QRect title = titleRect();
    int y = title.y();
    for (const QString &line : titleLines()) {
        // Each line gets one font height, the same measure cardHeight() reserves, and is kept from
        // wrapping again.
        painter.drawText(QRect(title.x(), y, title.width(), metrics.height()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, line);
        y += metrics.height();
    }
}

} // namespace vantrel
