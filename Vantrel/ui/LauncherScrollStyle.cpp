// Gives a scroll area the launcher list's look: its background colour and its own scroll bar.
#include "Vantrel/ui/LauncherScrollStyle.h"

#include "Vantrel/ui/LauncherListAppearance.h"
#include "Vantrel/ui/LauncherScrollBar.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>

namespace vantrel::LauncherScrollStyle {

namespace {

const char *const followerName = "launcher.scrollStyle";

void setBackground(QAbstractScrollArea &area)
{
    // The area's own palette: the application's, light or dark; the viewport gets the list colour.
    const QColor colour = LauncherListAppearance::background(area.palette());
    QWidget *viewport = area.viewport();
    QPalette palette = viewport->palette();
    if (palette.color(viewport->backgroundRole()) == colour && viewport->autoFillBackground())
        return;
    palette.setColor(viewport->backgroundRole(), colour);
    viewport->setPalette(palette);
    viewport->setAutoFillBackground(true);
}

// Re-applies the background after each palette change of the area.
class PaletteFollower final : public QObject {
public:
    explicit PaletteFollower(QAbstractScrollArea &area) : QObject(&area), m_area(area)
    {
        setObjectName(QString::fromLatin1(followerName));
        area.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_area && event->type() == QEvent::PaletteChange) {
            setBackground(m_area);
            m_area.viewport()->update();
            m_area.verticalScrollBar()->update();
        }
        return false;
    }

private:
    QAbstractScrollArea &m_area;
};

} // namespace

void apply(QAbstractScrollArea &area)
{
    if (!qobject_cast<LauncherScrollBar *>(area.verticalScrollBar()))
        area.setVerticalScrollBar(new LauncherScrollBar);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area.setFrameShape(QFrame::NoFrame);
    setBackground(area);
    if (!area.findChild<PaletteFollower *>(QString::fromLatin1(followerName), Qt::FindDirectChildrenOnly))
        new PaletteFollower(area);
}

} // namespace vantrel::LauncherScrollStyle
