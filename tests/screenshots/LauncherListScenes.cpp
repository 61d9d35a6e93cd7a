// Scenes of the expanded launcher list: the application list, the window grid at one, two and three
// columns, the permission notice, and the error and return-summary banners. The list model is fed by
// the simulated desktop; the panel around it is a real one on the private desktop.
#include "Vantrel/launcher/list/LauncherView.h"
#include "Vantrel/launcher/panels/LauncherPanel.h"
#include "Vantrel/launcher/panels/LauncherPanelKinds.h"
#include "Vantrel/launcher/tests/SimLauncherWorld.h"
#include "tests/screenshots/Scene.h"

#include <QPainter>
#include <QPainterPath>

namespace vantrel::screenshots {

namespace {

// The simulated display is added under this id and the list model is made for the same id, so the
// two must agree.
constexpr std::uint32_t simDisplay = 1;

// A simulated desktop with a few applications, and the list model of the display named like the
// real one the panel stands on.
struct ListWorld : test::SimLauncherWorld {
    explicit ListWorld(const QString &displayName)
    {
        // The display has to exist before the model is made for it. Its frame is a fixed 1920 by
        // 1080 whatever the real screen measures; only the name is taken from there.
        desktop.displays().add({simDisplay, displayName, {0, 0, 1920, 1080}, {0, 0, 1920, 1080}, QUuid::createUuid()});
        model = makeModel(simDisplay);
    }

    // Adds an application with one window per title; an empty list gives an application without
    // windows. The returned reference lets the caller adjust the application further, as the mail,
    // editor and video scenes do.
    sim::SimApp &app(std::int32_t pid, const QString &name, QColor colour, const QStringList &titles)
    {
        sim::SimApp &added = desktop.workspace().addApp(pid, name);
        added.bundleId = QStringLiteral("org.example.") + QString::number(pid);
        added.appIcon = sampleIcon(name, colour);
        int i = 0;
        for (const QString &title : titles) {
            // Each window is shifted by 40 and 30 from the one before: the first lies at (100,
            // 100), the second at (140, 130), and the sixth at (300, 250), which still fits the
            // simulated display.
            added.addWindow({100.0 + 40 * i, 100.0 + 30 * i, 800, 600}, title);
            ++i;
        }
        return added;
    }
    void addSampleApps()
    {
        app(601, QStringLiteral("Files"), QColor(52, 120, 246), {QStringLiteral("Home"), QStringLiteral("Downloads")});
        app(602, QStringLiteral("Terminal"), QColor(40, 40, 40), {QStringLiteral("~/src")});
        // The reference is used again after five more applications are added, so references from
        // addApp have to survive later additions.
        sim::SimApp &editor =
            app(603, QStringLiteral("Text Editor"), QColor(230, 140, 30),
                {QStringLiteral("notes.txt"), QStringLiteral(""),
                 QStringLiteral(
                     "Quarterly report draft, revised after the review meeting with the whole team, final version"),
                 QStringLiteral("todo.md"), QStringLiteral("<b>markup</b> stays literal"), QStringLiteral("README")});
        app(604, QStringLiteral("Web Browser"), QColor(220, 60, 60),
            {QStringLiteral("Start page"), QStringLiteral("Documentation"), QStringLiteral("Search results")});
        app(605, QStringLiteral("Calculator"), QColor(90, 90, 200), {QStringLiteral("Calculator")});
        // The application has a window, but reading its windows is set to be refused, which puts
        // an application with a read error in the list.
        app(606, QStringLiteral("Mail"), QColor(40, 160, 200), {QStringLiteral("Inbox")}).windowsReadError =
            WindowControlError::refused;
        app(607, QStringLiteral("Image Viewer"), QColor(60, 170, 90), {});
        app(608, QStringLiteral("Music"), QColor(200, 70, 160), {QStringLiteral("Library")});
        // A minimized window ("todo.md") shows its placeholder in the grid.
        editor.windows()[3]->minimized = true;
    }
    // Looks the process up among the rows the model has now, so the applications must have been
    // listed first; an unknown id changes nothing. It toggles, so a second call for the same
    // application would take the favorite away again.
    void favorite(std::int32_t pid)
    {
        for (const RunningApp &row : model->apps()) {
            if (row.processID == pid)
                settings.toggleFavorite(row);
        }
    }
};

// The list panel on the first display with the view over the world's model; `width` (logical
// pixels) when given.
void showList(SceneContext &context, ListWorld &world, std::optional<double> width = std::nullopt)
{
    const Screen &screen = context.screens.front();
    auto panel = std::make_unique<LauncherPanel>(context.platform.panelWindows, LauncherPanel::Style::nonActivating);
    // The view works on the settings of the simulated world, while the panel around it is placed
    // with those of the scene context.
    auto *view = new LauncherView(world.settings, *world.model, world.permissions);
    LauncherPanelKinds::expand(*panel, screen, context.settings, context.platform.displays, view);
    if (width) {
        Rect frame = panel->frame();
        // The wanted width is scaled by the panel's pixel ratio: 440 becomes 880 at a ratio of 2.
        const double points = *width * panel->pixelRatio(screen.visibleFrame);
        // Shifting by half the difference keeps the panel's centre in place, and it must come
        // before the width is overwritten. At a ratio of 1, a frame at 500 that is 900 wide,
        // narrowed to 440, moves to 730; the centre stays at 950.
        frame.x += (frame.width - points) / 2;
        frame.width = points;
        panel->setFrame(frame);
    }
    context.cropAround(QStringLiteral("panel"), context.keep(std::move(panel)), 24);
}

ListWorld &world(SceneContext &context)
{
    // The context owns the world, so the returned reference, and the model and settings the view
    // refers to, outlive the function that builds the scene.
    ListWorld &made = context.hold(std::make_unique<ListWorld>(context.screens.front().localizedName));
    made.addSampleApps();
    // The model learns of the applications only through a listing, so this follows the adding.
    // Anything added later needs another one.
    made.listNow();
    return made;
}

// The width is that of the whole panel, 38 more than the content width that decides the columns:
// 440 leaves 402.
Scene gridScene(int columns, double width)
{
    return {QStringLiteral("launcher-grid-%1col").arg(columns),
            QStringLiteral("an application's windows in %1 column(s): previews, a minimized window, an untitled one, a "
                           "long title")
                .arg(columns),
            [columns, width](SceneContext &context) {
                // The captured numbers are copies, since this runs long after gridScene has
                // returned.
                ListWorld &w = world(context);
                w.enterNow(603);
                w.model->setSelection(columns); // the first card of the second row
                showList(context, w, width);
            }};
}

} // namespace

// A made-up application icon: a rounded square in the colour with the name's first letter.
QImage sampleIcon(const QString &name, QColor colour)
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so the corners outside the rounded square need this fill
    // to be transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(4, 4, 56, 56), 12, 12);
    painter.fillPath(shape, colour);
    QFont font = painter.font();
    // A size in pixels keeps the letter in proportion to the 64 pixel image whatever the screen's
    // resolution.
    font.setPixelSize(30);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The letter is centred in the same rectangle as the shape. An empty name gives an empty text
    // and leaves a plain square.
    painter.drawText(QRect(4, 4, 56, 56), Qt::AlignCenter, name.left(1).toUpper());
    return image;
}

std::vector<Scene> launcherListScenes()
{
    return {
        {QStringLiteral("launcher-list"),
         QStringLiteral("the application list with two favorites, the second row highlighted"),
         [](SceneContext &context) {
             ListWorld &w = world(context);
             w.favorite(604);
             w.favorite(602);
             // Rows count from zero, so 1 is the second row. The highlight is set last, once the
             // favorites are settled.
             w.model->setSelection(1);
             showList(context, w);
         }},
        // Content widths 402, 522 and 682 give one, two and three columns.
        gridScene(1, 440),
        gridScene(2, 560),
        gridScene(3, 720),
        {QStringLiteral("launcher-permission"), QStringLiteral("the notice while window control is not allowed"),
         [](SceneContext &context) {
             // The steps of world() are repeated here because the permission has to be withdrawn
             // before the first listing.
             auto &w = context.hold(std::make_unique<ListWorld>(context.screens.front().localizedName));
             w.addSampleApps();
             w.desktop.permissions().accessibility = false;
             w.listNow();
             showList(context, w);
         }},
        {QStringLiteral("launcher-error"), QStringLiteral("a move that ended with a warning, in the error banner"),
         [](SceneContext &context) {
             ListWorld &w = world(context);
             sim::SimApp &big = w.app(609, QStringLiteral("Video Editor"), QColor(120, 80, 200), {});
             // At 2400 by 1400 the window is larger than the 1920 by 1080 display, and it neither
             // zooms nor accepts a new size, so the move cannot make it fit.
             sim::SimWindow &window = big.addWindow({0, 0, 2400, 1400}, QStringLiteral("Timeline"));
             window.zoomBehaviour = sim::SimWindow::ZoomBehaviour::ignore;
             window.sizeBehaviour = sim::SimWindow::SizeBehaviour::notSettable;
             // The video editor was added after world() had listed the applications, so it has to
             // be listed before it can be entered.
             w.listNow();
             w.enterNow(609);
             w.model->move(w.model->filteredWindows().front());
             // The move is run to its end before the panel is built, so that its warning is
             // already in the model.
             w.finishMovingNow();
             showList(context, w);
         }},
        {QStringLiteral("launcher-returned"),
         QStringLiteral("the list after returning two moved windows, with the summary banner"),
         [](SceneContext &context) {
             ListWorld &w = world(context);
             w.enterNow(601);
             for (const WindowRecord &window : w.model->filteredWindows()) {
                 w.model->move(window);
                 // Each move is finished before the next one starts, so both windows of the
                 // application have been moved when the return begins.
                 w.finishMovingNow();
             }
             w.model->back();
             w.model->returnWindows();
             w.finishMovingNow();
             // Advances the simulated clock until the model has finished loading, with a limit on
             // the wait, so that the picture shows the list and not its loading state.
             w.desktop.clock().runUntil([&] { return !w.model->isLoading(); }, 60);
             showList(context, w);
         }},
    };
}

} // namespace vantrel::screenshots
