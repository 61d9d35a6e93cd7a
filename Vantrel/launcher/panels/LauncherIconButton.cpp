// The 64 x 64 button filling a display's launcher icon: a click opens the list, a drag moves the icon.
#include "Vantrel/launcher/panels/LauncherIconButton.h"

#include "Vantrel/services/L10n.h"
#include "Vantrel/ui/BrandIcon.h"
#include "Vantrel/ui/PlainToolTip.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace vantrel {

namespace {

constexpr double pressedAlpha = 0.55;

} // namespace

LauncherIconButton::LauncherIconButton(const QString &screenName, QWidget *parent)
    : QAbstractButton(parent), m_screenName(screenName), m_logo(BrandIcon::image(logoSize, logoDownwardOffset))
{
    setObjectName(QStringLiteral("launcher.iconButton"));
    setGeometry(0, 0, side, side);
    setFocusPolicy(Qt::NoFocus);
    // Moves without the button held then reach the button too: a release it never got ends the press.
    setMouseTracking(true);
    connect(this, &QAbstractButton::clicked, this, &LauncherIconButton::activateLauncher);
    refreshLanguage();
}

void LauncherIconButton::refreshLanguage()
{
    setToolTip(
        plainToolTip(L10n::tr("Click to bring a window to %1$@. Drag to reposition this icon.", {m_screenName})));
    setAccessibleName(L10n::tr("Bring a window to %1$@", {m_screenName}));
    setAccessibleDescription(L10n::tr("Drag to reposition. You can reset positions in Settings."));
}

void LauncherIconButton::activateLauncher()
{
    emit activated();
}

void LauncherIconButton::paintEvent(QPaintEvent *)
{
    if (!m_logo)
        return;
    QPainter painter(this);
    QColor colour = palette().color(QPalette::Active, QPalette::WindowText);
    if (isDown())
        colour.setAlphaF(float(pressedAlpha));
    // The logo keeps its size, centred; its drawing already sits 2 points low.
    const QRectF box((width() - logoSize) / 2, (height() - logoSize) / 2, logoSize, logoSize);
    m_logo->paint(painter, box, colour);
}

void LauncherIconButton::mousePressEvent(QMouseEvent *event)
{
    if (m_press.begin(*this, *event))
        setDown(true);
    else
        event->ignore();
}

void LauncherIconButton::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_press.isActive())
        return;
    const PanelPress::State state = m_press.follow(*this, *event);
    if (state == PanelPress::State::idle)
        setDown(false);
    else if (state == PanelPress::State::dragging)
        emit dragMoved(m_press.origin());
}

void LauncherIconButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_press.isActive() || event->button() != Qt::LeftButton)
        return;
    const PanelPress::State state = m_press.follow(*this, *event);
    const Point origin = m_press.origin();
    // The press ends before the signals: their receivers may replace this button's panel content.
    m_press.end();
    setDown(false);
    if (state == PanelPress::State::dragging) {
        emit dragMoved(origin);
        emit dragFinished();
    } else if (state == PanelPress::State::pressing) {
        click();
    }
}

void LauncherIconButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click is a press like any other.
    mousePressEvent(event);
}

bool LauncherIconButton::event(QEvent *event)
{
    if (m_press.loseOn(*event))
        setDown(false);
    return QAbstractButton::event(event);
}

} // namespace vantrel
