// One application in the launcher list: a row button (icon, name, window count, chevron) and a favorite star.
#include "Vantrel/launcher/LauncherAppRow.h"

#include "Vantrel/launcher/DisplayText.h"
#include "Vantrel/launcher/LauncherStyle.h"
#include "Vantrel/launcher/PlainToolTip.h"
#include "Vantrel/launcher/SelectionButtonStyle.h"
#include "Vantrel/launcher/SymbolButton.h"
#include "Vantrel/launcher/SymbolPainter.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QPainter>

namespace vantrel {

namespace {

constexpr int padding = 10;
constexpr int iconSide = 32;
constexpr int spacing = 12;
constexpr int lineSpacing = 3;
const QSize starFrame(32, 40);
constexpr int starSymbol = 18;

// Measuring and painting both take the name's font from here, so the row height and the cut-off
// test agree with what is drawn.
QFont nameFont(const QFont &base)
{
    return LauncherStyle::withWeight(base, QFont::Medium);
}

// The row's label drawn in one piece: highlight, icon, name over detail, chevron. Its whole
// rectangle is clickable. The icon is scaled once per image and pixel ratio.
class RowButton final : public QAbstractButton {
public:
    // The row is still under construction when this runs, so the reference is only stored; its
    // content is read later, when painting.
    explicit RowButton(const LauncherAppRow &row) : m_row(row), m_chevron(QStringLiteral("chevron.right"))
    {
        setObjectName(QStringLiteral("launcher.appRowButton"));
        // A click on a row must not take the keyboard focus from the widget that has it.
        setFocusPolicy(Qt::NoFocus);
        // Makes Qt repaint when the pointer enters or leaves, which the underMouse() highlight in
        // paintEvent() depends on.
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // Only the name is kept here; painting reads the detail, icon and selection from the row. The
    // row must therefore store its new content before calling this.
    void contentChanged(const LauncherAppRow::Content &content)
    {
        m_name = DisplayText::singleLine(content.name);
        // The label's texts are what assistive technology reads.
        setAccessibleName(m_name + QStringLiteral(", ") + content.detail);
        update();
    }

    // Whether the name is drawn shorter than it is.
    bool nameIsCut() const
    {
        const QFontMetrics metrics(nameFont(font()));
        return metrics.horizontalAdvance(m_name) > nameWidth();
    }

protected:
    bool event(QEvent *event) override
    {
        // The helper sees each event first, and the button's own handling runs only for those it
        // does not consume.
        return handleCutTextAndHover(*event, *this, nameIsCut(), m_name) || QAbstractButton::event(event);
    }

    // Draws from back to front, starting with the highlight. Name and detail are centred as one
    // block: with line heights 17 and 14 the block is 17 + 3 + 14 = 34 high, so in a row of 54 it
    // starts at 10.
    void paintEvent(QPaintEvent *) override
    {
        const LauncherAppRow::Content &content = m_row.content();
        QPainter painter(this);
        SelectionButtonStyle(content.selected).paint(painter, rect(), isDown(), palette(), underMouse());

        const QRect icon(padding, (height() - iconSide) / 2, iconSide, iconSide);
        // At a ratio such as 1.3 the pixmap is 42 pixels wide for a target of 41.6, so it is still
        // resampled slightly.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(icon, scaledIcon(content.icon));

        const QFont name = nameFont(font());
        const QFont caption = LauncherStyle::caption(font());
        const QFontMetrics nameMetrics(name);
        const QFontMetrics captionMetrics(caption);
        const int chevronSide = captionMetrics.height() * 3 / 4;
        // QRect::right() is the last column inside the rectangle, hence the + 1. The result is 10
        // + 32 + 12 = 54, the same left edge that nameWidth() computes.
        const int textLeft = icon.right() + 1 + spacing;
        const int textWidth = nameWidth();
        const int blockHeight = nameMetrics.height() + lineSpacing + captionMetrics.height();
        const int top = (height() - blockHeight) / 2;

        painter.setFont(name);
        painter.setPen(LauncherStyle::colour(LauncherStyle::Tone::primary, palette()));
        painter.drawText(QRect(textLeft, top, textWidth, nameMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         nameMetrics.elidedText(m_name, Qt::ElideRight, textWidth));
        painter.setFont(caption);
        painter.setPen(LauncherStyle::colour(LauncherStyle::Tone::secondary, palette()));
        painter.drawText(QRect(textLeft, top + nameMetrics.height() + lineSpacing, textWidth, captionMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         captionMetrics.elidedText(content.detail, Qt::ElideRight, textWidth));

        // Dividing by 2.0 keeps a half pixel that integer division would drop.
        m_chevron.paint(
            painter, QRectF(width() - padding - chevronSide, (height() - chevronSide) / 2.0, chevronSide, chevronSide),
            LauncherStyle::colour(LauncherStyle::Tone::tertiary, palette()));
    }

private:
    // The room between the icon and the chevron.
    int nameWidth() const
    {
        // Must follow the geometry in paintEvent(), or the tool tip test and the drawn text
        // disagree. With a caption height of 14 the chevron is 10 wide, and a button 300 wide
        // leaves 300 - 10 - 10 - 12 - 54 = 214 for the name.
        const int chevronSide = QFontMetrics(LauncherStyle::caption(font())).height() * 3 / 4;
        const int textLeft = padding + iconSide + spacing;
        return std::max(0, width() - padding - chevronSide - spacing - textLeft);
    }

    const QPixmap &scaledIcon(const QImage &image)
    {
        const qreal ratio = devicePixelRatioF();
        // Copies of a QImage share their cache key, so passing the same icon again does not
        // rescale it. The stored ratio starts at 0, which no screen has, so the first call always
        // fills the cache, even for a null image.
        if (image.cacheKey() != m_iconKey || ratio != m_iconRatio) {
            m_iconKey = image.cacheKey();
            m_iconRatio = ratio;
            // Rounded up so that a fractional ratio never yields fewer pixels than the icon
            // covers.
            const int side = int(std::ceil(iconSide * ratio));
            m_icon = image.isNull()
                         ? QPixmap()
                         : QPixmap::fromImage(image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            m_icon.setDevicePixelRatio(ratio);
        }
        return m_icon;
    }

    const LauncherAppRow &m_row;
    SymbolPainter m_chevron;
    QString m_name;
    qint64 m_iconKey = 0;
    qreal m_iconRatio = 0;
    QPixmap m_icon;
};

} // namespace

// Both children are created without a parent; adding them to the layout makes the row their owner.
LauncherAppRow::LauncherAppRow(QWidget *parent)
    : QWidget(parent),
      m_button(new RowButton(*this)),
      m_star(new SymbolButton(QStringLiteral("star"), starFrame, starSymbol, LauncherStyle::Tone::secondary))
{
    setObjectName(QStringLiteral("launcher.appRow"));
    m_star->setObjectName(QStringLiteral("launcher.favoriteButton"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_button, 1);
    layout->addWidget(m_star, 0, Qt::AlignVCenter);
    m_button->setFixedHeight(rowHeight());
    setFixedHeight(rowHeight());

    // The member is a plain QWidget because RowButton is known only in this source file; the
    // signal needs the cast. The process is read at click time, so the hook gets the one the row
    // shows now.
    connect(static_cast<RowButton *>(m_button), &QAbstractButton::clicked, this, [this] {
        if (const auto hook = activate)
            hook(m_content.processID);
    });
    connect(m_star, &QAbstractButton::clicked, this, [this] {
        if (const auto hook = toggleFavorite)
            hook(m_content.processID);
    });
}

// The taller of icon and text decides: with text 34 high the row is 20 + 34 = 54, with text 28
// high it is 20 + 32 = 52. Only fonts are read, so the constructor can call this before there is
// content.
int LauncherAppRow::rowHeight() const
{
    const int text =
        QFontMetrics(nameFont(font())).height() + lineSpacing + QFontMetrics(LauncherStyle::caption(font())).height();
    return 2 * padding + std::max(iconSide, text);
}

void LauncherAppRow::setContent(const Content &content)
{
    // Unchanged rows stop here, so a new setApps() call does not repaint them.
    if (content == m_content)
        return;
    // Compared before the assignment below, which overwrites the old texts.
    const bool labelChanged = content.name != m_content.name || content.detail != m_content.detail;
    m_content = content;
    auto *button = static_cast<RowButton *>(m_button);
    if (labelChanged)
        button->contentChanged(m_content);
    else
        button->update();
    // The star is brought up to date whichever part of the content changed.
    m_star->setSymbol(content.favorite ? QStringLiteral("star.fill") : QStringLiteral("star"));
    m_star->setTone(content.favorite && content.canFavorite ? LauncherStyle::Tone::accent
                                                            : LauncherStyle::Tone::secondary);
    // Without a favorite identity the star is disabled, so clicking it does not reach
    // toggleFavorite.
    m_star->setEnabled(content.canFavorite);
    m_star->setHelp(content.starHelp);
    m_star->setAccessibleName(content.starLabel);
}

} // namespace vantrel
