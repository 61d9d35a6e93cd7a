// The 64 x 64 button filling a display's launcher icon: a click opens the list, a drag moves the icon.
#include "LauncherIconButton.h"

#include "BrandIcon.h"
#include "L10n.h"
#include "LauncherPanel.h"
#include "PlainToolTip.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace vantrel {

namespace {

constexpr double pressedAlpha = 0.55;

} // namespace

LauncherIconButton::LauncherIconButton(const QString &screenName, QWidget *parent)
    : QAbstractButton(parent), m_screenName(screenName),
      m_logo(BrandIcon::image(logoSize, logoDownwardOffset))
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
    setToolTip(plainToolTip(L10n::tr("Click to bring a window to %1$@. Drag to reposition this icon.", {m_screenName})));
    setAccessibleName(L10n::tr("Bring a window to %1$@", {m_screenName}));
    setAccessibleDescription(L10n::tr("Drag to reposition. You can reset positions in Settings."));
}

void LauncherIconButton::activateLauncher()
{
    if (activate)
        activate();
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
    if (event->button() != Qt::LeftButton || m_tracker) {
        event->ignore();
        return;
    }
    const LauncherPanel *panel = LauncherPanel::holding(this);
    if (!panel)
        return;
    m_tracker.emplace(panel->screenPoint(event->globalPosition()), panel->frame().origin());
    setDown(true);
}

void LauncherIconButton::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_tracker)
        return;
    if (!(event->buttons() & Qt::LeftButton)) {
        // The release went to someone else (a grab was taken): the press is over.
        cancelTracking();
        return;
    }
    const LauncherPanel *panel = LauncherPanel::holding(this);
    if (!panel) {
        cancelTracking();
        return;
    }
    if (m_tracker->track(panel->screenPoint(event->globalPosition())) && moveOrigin)
        moveOrigin(m_tracker->origin());
}

void LauncherIconButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_tracker || event->button() != Qt::LeftButton)
        return;
    const LauncherPanel *panel = LauncherPanel::holding(this);
    if (!panel) {
        cancelTracking();
        return;
    }
    DragTracker tracker = *m_tracker;
    const bool dragging = tracker.track(panel->screenPoint(event->globalPosition()));
    // The press ends before the hooks run: they may replace this button's panel content.
    m_tracker.reset();
    setDown(false);
    if (dragging) {
        if (moveOrigin)
            moveOrigin(tracker.origin());
        if (finishMove)
            finishMove();
    } else {
        click();
    }
}

void LauncherIconButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click is a press like any other.
    mousePressEvent(event);
}

void LauncherIconButton::hideEvent(QHideEvent *event)
{
    cancelTracking();
    QAbstractButton::hideEvent(event);
}

bool LauncherIconButton::event(QEvent *event)
{
    if (event->type() == QEvent::UngrabMouse)
        cancelTracking();
    return QAbstractButton::event(event);
}

void LauncherIconButton::cancelTracking()
{
    m_tracker.reset();
    setDown(false);
}

} // namespace vantrel
