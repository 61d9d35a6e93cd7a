// vantrel-screenshots: takes every scene on a private two-monitor desktop, in English and
// Japanese, light and dark, and writes the pictures as PNG files for a person to look at.
#include "core/LanguagePreference.h"
#include "core/MemoryUserDefaults.h"
#include "platform/desktop/DesktopEntries.h"
#include "platform/x11/X11Backend.h"
#include "Vantrel/shell/assembly/AppServices.h"
#include "tests/screenshots/Scene.h"
#include "tests/x11support/X11Picture.h"
#include "tests/x11support/X11Probe.h"
#include "tests/x11support/X11TestDesktop.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QStyle>
#include <QStyleFactory>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

using namespace vantrel;
using namespace vantrel::screenshots;

namespace {

// Starts a private X desktop, then goes through each wanted scene in two languages and two themes:
// set language and palette, build, show, wait, grab, save, clear. Qt, the probe and the backend
// talk to the same X server over separate connections, so settle() has to bring Qt's drawing and
// the probe's view into step before a grab. A window that does not appear or a picture that cannot
// be written sets exit status 1 and the run goes on; a missing output argument gives 2.
struct Theme {
    const char *name;
    bool dark;
};

// The light palette is the style's own, so the application's style must be set before this is
// called; the dark one is put together by hand.
QPalette themePalette(bool dark)
{
    QStyle *fusion = QApplication::style();
    if (!dark)
        return fusion->standardPalette();
    QPalette p;
    const QColor window(45, 45, 45), base(30, 30, 30), text(235, 235, 235), disabled(120, 120, 120);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Mid, QColor(70, 70, 70));
    // Must follow the calls above: setColor() without a group writes the active, inactive and
    // disabled colours alike and would overwrite these.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    return p;
}

void paintRootBackground(test::X11Probe &probe)
{
    const std::uint32_t colour = 0x5b7591; // a muted blue, so both light and dark panels stand out
    xcb_change_window_attributes(probe.connection(), probe.root(), XCB_CW_BACK_PIXEL, &colour);
    // A new background pixel alone does not repaint the window. Width and height 0 mean up to the
    // far edges, so this clears the whole root with the new colour.
    xcb_clear_area(probe.connection(), 0, probe.root(), 0, 0, 0, 0);
    xcb_flush(probe.connection());
}

// Lets Qt map and paint everything, then waits until the server has done it all.
bool settle(test::X11Probe &probe, xcb_connection_t *qt, const std::function<bool()> &ready)
{
    // Qt shares this thread, so its events must be run during the wait or its windows would never
    // get to map and paint.
    const bool held = probe.waitThrough(
        xcb_get_file_descriptor(qt),
        [&] {
            QCoreApplication::processEvents();
            xcb_flush(qt);
        },
        ready);
    // repaint() paints at once, where update() would only queue it, so the drawing requests are on
    // their way before the round trip below.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible())
            window->repaint();
    QCoreApplication::processEvents();
    // The server handles one connection's requests in order, so this reply shows that it has taken
    // all of Qt's earlier ones. The focus itself is not used; the reply is allocated by xcb and
    // freed here.
    std::free(xcb_get_input_focus_reply(qt, xcb_get_input_focus(qt), nullptr));
    probe.syncWindowManager();
    return held;
}

int usage()
{
    std::cerr << "usage: vantrel-screenshots OUTPUT-FOLDER [SCENE...]\n";
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return usage();
    const QString output = QString::fromLocal8Bit(argv[1]);
    QStringList wanted;
    for (int i = 2; i < argc; ++i)
        wanted.append(QString::fromLocal8Bit(argv[i]));

    // Lives outside the block below, so the desktop outlasts the QApplication and the connections
    // to it. Its variables must be set before QApplication is constructed, which is when Qt
    // chooses its platform and display.
    test::X11TestDesktop desktop;
    for (const std::string &variable : desktop.environment()) {
        // Splits at the first '=', so a value may hold more of them: "A=b=c" sets A to "b=c".
        const auto equals = variable.find('=');
        ::setenv(variable.substr(0, equals).c_str(), variable.substr(equals + 1).c_str(), 1);
    }
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    int status = 0;
    {
        QApplication application(argc, argv);
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        // An existing folder is no error, and missing parent folders are made too.
        if (!QDir().mkpath(output)) {
            std::cerr << "cannot make " << output.toStdString() << "\n";
            return 1;
        }
        test::X11Probe probe(desktop.display());
        paintRootBackground(probe);
        // The desktop entries are loaded once, for en_US; the language loop below changes only the
        // preference in the settings.
        auto backend = std::make_unique<x11::X11Backend>(
            x11::XcbConnection::open(QString::fromStdString(desktop.display())),
            desktop::DesktopEntries::load(desktop::DesktopEntries::defaultDataDirs(), QStringLiteral("en_US")));
        xcb_connection_t *qt = application.nativeInterface<QNativeInterface::QX11Application>()->connection();
        // The services as the program assembles them: its own text tables, the language chosen below.
        MemoryUserDefaults defaults;
        std::unique_ptr<AppServices> services = assembleServices(backend->platform(), defaults);

        for (const Scene &scene : allScenes()) {
            // Names are compared whole, so asking for "settings" does not also take
            // "settings-end".
            if (!wanted.isEmpty() && !wanted.contains(scene.name))
                continue;
            for (const auto &[language, preference] :
                 {std::pair{"en", AppLanguagePreference::english}, std::pair{"ja", AppLanguagePreference::japanese}}) {
                for (const Theme theme : {Theme{"light", false}, Theme{"dark", true}}) {
                    // Language and palette come before build(), since scenes read colours while
                    // they build. The settings are shared by all rounds, so both are set again in
                    // each.
                    services->settings.setLanguagePreference(preference);
                    QApplication::setPalette(themePalette(theme.dark));
                    // The last three braces are empty holdings, windows and crops: nothing is
                    // carried over from the round before.
                    SceneContext context{
                        backend->platform(), services->settings, backend->displays().screens(), *services, {}, {}, {}};
                    scene.build(context);
                    std::vector<xcb_window_t> windows;
                    for (const auto &window : context.windows) {
                        window->show();
                        windows.push_back(xcb_window_t(window->winId()));
                    }
                    // Managed by the window manager, and exposed to Qt: only an exposed window paints.
                    const bool ready = settle(probe, qt, [&] {
                        for (xcb_window_t w : windows)
                            if (probe.wmState(w) != 1)
                                return false;
                        for (const auto &window : context.windows)
                            if (!window->windowHandle() || !window->windowHandle()->isExposed())
                                return false;
                        return true;
                    });
                    // The pictures are still taken, showing whatever did appear.
                    if (!ready) {
                        std::cerr << scene.name.toStdString() << ": the windows did not all appear\n";
                        status = 1;
                    }
                    // For the scene "settings" this gives "settings-en-light.png", and for its
                    // crop "window" "settings-window-en-light.png".
                    const QString suffix =
                        QStringLiteral("-%1-%2.png").arg(QLatin1String(language), QLatin1String(theme.name));
                    QList<QPair<QString, QImage>> pictures{
                        {scene.name + suffix, test::grabRoot(probe, QRect(0, 0, 65535, 65535))}};
                    for (const SceneContext::Crop &crop : context.crops) {
                        // Asked only now, after the window manager has placed the window; without
                        // a frame this crop is skipped and the others go on.
                        const std::optional<Rect> frame = probe.frame(xcb_window_t(crop.window->winId()));
                        if (!frame)
                            continue;
                        // A 400 x 300 frame at (100, 80) with margin 24 becomes 448 x 348 at (76,
                        // 56).
                        const QRect area = QRect(int(frame->x), int(frame->y), int(frame->width), int(frame->height))
                                               .adjusted(-crop.margin, -crop.margin, crop.margin, crop.margin);
                        pictures.append(
                            {scene.name + QLatin1Char('-') + crop.name + suffix, test::grabRoot(probe, area)});
                    }
                    for (const auto &[file, image] : pictures) {
                        const QString path = QDir(output).filePath(file);
                        if (image.isNull() || !image.save(path)) {
                            std::cerr << "could not write " << path.toStdString() << "\n";
                            status = 1;
                            continue;
                        }
                        std::cout << path.toStdString() << "  " << scene.description.toStdString() << "\n";
                    }
                    // The windows go before the holdings, because a view may still use a model
                    // held there. The crops' pointers dangle from here on, so the grabs must be
                    // done.
                    context.windows.clear();
                    // Programs a scene started end with it.
                    context.holdings.clear();
                    // Waits for the window manager's list to empty, so that no window of this
                    // round stands in the next round's pictures.
                    settle(probe, qt, [&] { return probe.clientList().empty(); });
                }
            }
        }
        // The services are built on the backend's platform, so they go first, and both go while
        // the QApplication still exists.
        services.reset();
        backend.reset();
    }
    return status;
}
