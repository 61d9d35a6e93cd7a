// The launcher list's vertical scroll bar: Qt's tracking and scrolling, the launcher's own look.
#include "Vantrel/ui/LauncherScrollBar.h"

#include "Vantrel/ui/LauncherScrollerDecoration.h"

#include <QEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>

namespace vantrel {

namespace {

constexpr int barWidth = 14;
constexpr int minimumKnobLength = 24;

// The application's style without arrow buttons: the track and the knob use the whole length,
// so what the bar paints is what a click finds there.
class ArrowlessScrollStyle final : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        // The bar's width comes from here, and with it the width of the knob and the track.
        if (metric == PM_ScrollBarExtent)
            return barWidth;
        if (metric == PM_ScrollBarSliderMin)
            return minimumKnobLength;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl part,
                         const QWidget *widget) const override
    {
        // The cast gives null for an option of another type; those, other controls and horizontal
        // bars keep the base style's geometry.
        const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
        if (control != CC_ScrollBar || !bar || bar->orientation != Qt::Vertical)
            return QProxyStyle::subControlRect(control, option, part, widget);
        const QRect groove = bar->rect;
        const int length = groove.height();
        // Widened before subtracting, since the distance between two int limits can exceed an int.
        const qint64 range = qint64(bar->maximum) - bar->minimum;
        int knobLength = length;
        // The knob takes the page's share of the whole content. With values 0 to 300, a page of
        // 100 and a groove of 200, it is 200 * 100 / 400 = 50 long. With values up to 9900 the
        // share would be 2, so the minimum of 24 applies. Without a range the knob fills the
        // groove.
        if (range > 0)
            knobLength =
                int(std::max<qint64>(minimumKnobLength, qint64(length) * bar->pageStep / (range + bar->pageStep)));
        // A groove shorter than the minimum knob is filled by it, which keeps the free travel
        // below from going negative.
        knobLength = std::min(knobLength, length);
        // Maps the slider position onto the free travel, not the whole groove, so the knob's end
        // meets the groove's end at the maximum. In the example above, position 150 of 300 gives a
        // top of 75 within a travel of 150.
        const int knobTop = groove.top()
                            + QStyle::sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                                              length - knobLength, bar->upsideDown);
        const QRect knob(groove.left(), knobTop, groove.width(), knobLength);
        switch (part) {
        case SC_ScrollBarGroove:
            return groove;
        case SC_ScrollBarSlider:
            return knob;
        case SC_ScrollBarSubPage:
            // QRect corners are inclusive, hence the steps of one: a knob on rows 75 to 124 leaves
            // 0 to 74 here and 125 to 199 to the part below, with no overlap or gap.
            return QRect(groove.topLeft(), QPoint(groove.right(), knob.top() - 1));
        case SC_ScrollBarAddPage:
            return QRect(QPoint(groove.left(), knob.bottom() + 1), groove.bottomRight());
        default:
            return {}; // no arrow buttons, no first/last buttons
        }
    }
};

} // namespace

LauncherScrollBar::LauncherScrollBar(QWidget *parent) : QScrollBar(Qt::Vertical, parent)
{
    // Qt no longer clears the area before painting, so paintEvent() must cover the whole
    // rectangle; the opaque track does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setObjectName(QStringLiteral("launcher.scrollBar"));
    auto *style = new ArrowlessScrollStyle;
    // setStyle() does not take ownership, so the bar is made the parent and the style is deleted
    // with it.
    style->setParent(this);
    setStyle(style);
}

double LauncherScrollBar::knobProportion() const
{
    // Subtracted as doubles, so that extreme limits cannot overflow.
    const double range = double(maximum()) - double(minimum());
    if (range <= 0)
        return 1.0;
    if (pageStep() <= 0)
        return 0.0;
    return double(pageStep()) / (range + double(pageStep()));
}

std::optional<QRect> LauncherScrollBar::knobRect() const
{
    const double proportion = knobProportion();
    // A proportion of 1 means there is nothing to scroll, and 0 means there is no page step;
    // neither gets a knob.
    if (!isEnabled() || !(proportion > 0 && proportion < 1))
        return std::nullopt;
    QStyleOptionSlider option;
    initStyleOption(&option);
    // Asks the style for the rectangle instead of computing it again, so the drawn knob follows
    // the same geometry as the mouse handling.
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
}

void LauncherScrollBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const std::optional<QRect> knob = knobRect();
    LauncherScrollerDecoration::paint(painter, rect(), knob ? std::optional<QRectF>(*knob) : std::nullopt, palette());
}

void LauncherScrollBar::changeEvent(QEvent *event)
{
    QScrollBar::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange)
        update();
}

} // namespace vantrel
