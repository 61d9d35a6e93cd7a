// A spinning progress indicator of no particular amount, animated only while it is on screen.
#include "Vantrel/ui/ActivityIndicator.h"

#include "Vantrel/ui/TextStyle.h"

#include <QPainter>
#include <QTimerEvent>

#include <cmath>

namespace vantrel {

namespace {

// Draws a ring of eight spokes whose shading turns by one spoke per timer tick, 800 ms for a full
// turn. Showing the widget starts the timer and hiding it stops it. Each tick advances m_step and
// requests a repaint, and painting derives the spokes' strengths from m_step, so a hidden
// indicator resumes where it stopped.
constexpr int spokes = 8;
constexpr int frameMilliseconds = 100;

} // namespace

ActivityIndicator::ActivityIndicator(int side, QWidget *parent) : QWidget(parent)
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ActivityIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    const QPointF centre = QRectF(rect()).center();
    const double inner = side * 0.22;
    const double outer = side * 0.46;
    const QColor colour = TextStyle::colour(Tone::primary, palette());
    for (int i = 0; i < spokes; ++i) {
        // The newest spoke is the darkest; the others fade behind it.
        const int age = (m_step - i + spokes) % spokes;
        // Strength falls from 0.85 at age 0 to 0.22 at age 7; with m_step 2, spoke 5 has age 5 and
        // gets 0.40.
        painter.setPen(
            QPen(TextStyle::faded(colour, 0.85 - 0.09 * age), std::max(1.5, side / 10), Qt::SolidLine, Qt::RoundCap));
        // Angle 0 points up and grows clockwise, because y runs downward.
        const double angle = 2 * M_PI * i / spokes;
        const QPointF direction(std::sin(angle), -std::cos(angle));
        painter.drawLine(centre + direction * inner, centre + direction * outer);
    }
}

void ActivityIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer.start(frameMilliseconds, this);
}

void ActivityIndicator::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}

void ActivityIndicator::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId())
        return QWidget::timerEvent(event);
    m_step = (m_step + 1) % spokes;
    update();
}

} // namespace vantrel
