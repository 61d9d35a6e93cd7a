// A launcher list view over the list model of LauncherScene, shown offscreen, with its two
// callbacks recorded and helpers to type, settle and read what it shows.
#pragma once

#include "Vantrel/launcher/list/LauncherAppList.h"
#include "Vantrel/launcher/list/LauncherContent.h"
#include "Vantrel/launcher/list/LauncherFooter.h"
#include "Vantrel/launcher/list/LauncherSearchRow.h"
#include "Vantrel/launcher/list/LauncherView.h"
#include "Vantrel/launcher/list/LauncherViewHeader.h"
#include "Vantrel/launcher/list/LauncherWindowGrid.h"
#include "Vantrel/launcher/list/SearchField.h"
#include "Vantrel/launcher/tests/LauncherScene.h"
#include "tests/support/WidgetsTestApplication.h"
#include "Vantrel/ui/ActivityIndicator.h"
#include "Vantrel/ui/ElidedLabel.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <memory>

namespace vantrel::test {

struct LauncherViewScene : LauncherScene {
    int dismissed = 0;
    int dragsFinished = 0;
    std::unique_ptr<LauncherView> view;

    LauncherViewScene() { widgetsApplication(); }
    ~LauncherViewScene() { view.reset(); }

    // Makes the view at the list panel's usual size, shows it and lets it settle.
    LauncherView &show(int width = 560, int height = 640)
    {
        view = std::make_unique<LauncherView>(settings, *model, permissions);
        QObject::connect(view.get(), &LauncherView::dragFinished, [this] { ++dragsFinished; });
        QObject::connect(view.get(), &LauncherView::closeRequested, [this] { ++dismissed; });
        view->resize(width, height);
        view->show();
        QApplication::setActiveWindow(view.get());
        settle();
        return *view;
    }
    // Runs the event loop's pending work: the view's deferred refresh among it.
    void settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // Lists on the simulated desktop, then lets the view catch up.
    void listShown()
    {
        list();
        settle();
    }
    void enterShown(std::int32_t pid)
    {
        enter(pid);
        settle();
    }

    // Types text into the search field as key presses.
    void type(const QString &text)
    {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(&view->searchField(), &press);
        }
        settle();
    }
    void key(Qt::Key key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&view->searchField(), &press);
        settle();
    }

    LauncherAppList &appList() const { return view->content().appList(); }
    LauncherWindowGrid &grid() const { return view->content().windowGrid(); }
    QScrollBar &scrollBar() const { return *view->content().verticalScrollBar(); }
    QString hints() const { return view->footer().status().text(); }
    QStringList details() const
    {
        QStringList list;
        for (int index = 0; index < appList().shownCount(); ++index)
            list << appList().shownRow(index)->detail;
        return list;
    }
    QStringList rowNames() const
    {
        QStringList list;
        for (int index = 0; index < appList().shownCount(); ++index)
            list << appList().shownRow(index)->name;
        return list;
    }
    // The left button pressed or released at a point of the application list, as the pointer
    // makes it on the rows' viewport.
    void mouseButton(QEvent::Type type, const QPoint &inList) const
    {
        QWidget &viewport = appList().rowsViewport();
        const QPointF point = viewport.mapFrom(&appList(), inList);
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, point, viewport.mapToGlobal(point), Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&viewport, &event);
    }
    void pressAndRelease(const QPoint &pressAt, const QPoint &releaseAt) const
    {
        mouseButton(QEvent::MouseButtonPress, pressAt);
        mouseButton(QEvent::MouseButtonRelease, releaseAt);
    }
    void clickList(const QPoint &inList) const { pressAndRelease(inList, inList); }
    void clickRow(int index) const { clickList(appList().shownRowRect(index).topLeft() + QPoint(20, 20)); }
    void clickStar(std::int32_t processID) const
    {
        clickList(appList().starRect(appList().indexOf(processID)).center());
    }
};

} // namespace vantrel::test
