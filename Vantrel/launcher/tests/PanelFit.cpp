// Checks that a window of the program fits its monitor's work area and shows each label whole.
#include "Vantrel/launcher/tests/PanelFit.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QLabel>

namespace vantrel::test {

namespace {

// Measures a widget window that is already laid out and turns the first problem found into a gtest
// failure naming the widget and its numbers. The window frame is compared first, then each label's
// size, then its position, where the parent walk exempts labels under a scroll area. The screen
// setup is separate and has to run before the application object is made.
bool inScrollArea(const QWidget &widget, const QWidget &window)
{
    for (const QWidget *w = widget.parentWidget(); w && w != &window; w = w->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea *>(w))
            return true;
    }
    return false;
}

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

void useMixedScaleScreens()
{
    if (QCoreApplication::instance())
        return;
    // Qt reads both variables while the application object is constructed, so setting them later
    // would change nothing.
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + VANTREL_MIXED_SCALES);
    qputenv("QT_SCREEN_SCALE_FACTORS", "1;2");
}

::testing::AssertionResult fitsWhole(const QWidget &window, const QRect &area)
{
    const QRect frame = window.frameGeometry();
    if (!area.contains(frame))
        return ::testing::AssertionFailure()
               << window.objectName().toStdString() << " at " << describe(frame).toStdString()
               << " outside the work area " << describe(area).toStdString();
    for (const QLabel *label : window.findChildren<QLabel *>()) {
        // Visibility is asked relative to the window, so labels count even while the window itself
        // is not shown.
        if (!label->isVisibleTo(&window) || label->text().isEmpty())
            continue;
        const QString name = label->objectName().isEmpty() ? label->text().left(40) : label->objectName();
        const QSize needed = label->sizeHint();
        // A wrapping label's size hint assumes a width of its own choosing, so its height is
        // checked at the width it really has.
        const bool fits = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                            : needed.width() <= label->width() && needed.height() <= label->height();
        if (!fits)
            return ::testing::AssertionFailure()
                   << "label \"" << name.toStdString() << "\" is " << label->width() << "x" << label->height()
                   << " but needs " << needed.width() << "x" << needed.height() << " (height "
                   << label->heightForWidth(label->width()) << " for its width)";
        // Mapped to window coordinates, which start at 0,0 like window.rect().
        const QRect inWindow(label->mapTo(&window, QPoint(0, 0)), label->size());
        if (!inScrollArea(*label, window) && !window.rect().contains(inWindow))
            return ::testing::AssertionFailure()
                   << "label \"" << name.toStdString() << "\" at " << describe(inWindow).toStdString()
                   << " is cut by the window " << describe(window.rect()).toStdString();
    }
    return ::testing::AssertionSuccess();
}

} // namespace vantrel::test
