// The launcher list view while typing: with 50 applications listed, the time from one typed
// character to the view brought up to date and painted, beside a bare text field in a window of
// the same size typed into and painted the same way (Qt's own floor for a keystroke there).
// Runs on a private Xvfb desktop through Qt's X11 platform; the list model is fed by the
// simulated desktop, as typing reads nothing from the window system.
#include "Vantrel/launcher/list/LauncherAppList.h"
#include "Vantrel/launcher/list/LauncherContent.h"
#include "Vantrel/launcher/list/LauncherView.h"
#include "Vantrel/launcher/list/SearchField.h"
#include "Vantrel/launcher/model/LauncherModel.h"
#include "Vantrel/launcher/tests/SimLauncherWorld.h"
#include "tests/support/EnglishTexts.h"
#include "tests/x11support/X11TestDesktop.h"
#include "bench/BenchTiming.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyleFactory>
#include <QVBoxLayout>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>

using namespace vantrel;
using namespace vantrel::bench;

namespace {

constexpr int applicationCount = 50;
const QSize panelSize(560, 640);
// Each first letter matches a different share of the names below.
const QString typedLetters = QStringLiteral("aeiorstlnmcdpuvgbhkw");

const QStringList words{"Archive",  "Browser", "Calendar", "Calculator", "Clock",   "Contacts", "Disks",
                        "Document", "Editor",  "Files",    "Fonts",      "Games",   "Image",    "Logs",
                        "Mail",     "Maps",    "Music",    "Notes",      "Photos",  "Player",   "Printer",
                        "Recorder", "Scanner", "Settings", "Software",   "Sound",   "Tasks",    "Terminal",
                        "Text",     "Tracker", "Video",    "Viewer",     "Weather", "Writer"};

// Key presses reach the field as they would from the keyboard.
void press(QWidget &field, Qt::Key key, const QString &text)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&field, &event);
}

void waitExposed(QWidget &window)
{
    QElapsedTimer timer;
    timer.start();
    while (!window.windowHandle() || !window.windowHandle()->isExposed()) {
        if (timer.hasExpired(10000))
            throw std::runtime_error("the window was never shown");
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    QCoreApplication::processEvents();
}

// One typed character per run after the field was emptied (not timed): the key press, every
// deferred update it caused, and a synchronous paint of the window.
// `updated` checks, untimed, that the run really brought the window up to date.
std::vector<double> typeIntoField(QWidget &window, QLineEdit &field, int runs, const std::function<bool()> &updated)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        press(field, Qt::Key_Backspace, {});
        QCoreApplication::sendPostedEvents();
        window.repaint();
        const QString letter = typedLetters.mid(run % typedLetters.size(), 1);
        const auto start = Clock::now();
        press(field, Qt::Key_unknown, letter);
        QCoreApplication::sendPostedEvents();
        window.repaint();
        times.push_back(millisecondsSince(start));
        if (!updated())
            throw std::runtime_error("a typed character left the window out of date");
    }
    return times;
}

struct ListedView : test::SimLauncherWorld {
    std::unique_ptr<LauncherView> view;

    // 50 applications with one to four windows, some favorites; `hugeName` makes one name 100 kB.
    explicit ListedView(bool hugeName)
    {
        desktop.displays().add({1, "Main", {0, 0, 1920, 1080}, {0, 0, 1920, 1080}, QUuid::createUuid()});
        for (int i = 0; i < applicationCount; ++i) {
            QString name = words[i % words.size()] + QStringLiteral(" ") + words[(i * 7 + 3) % words.size()];
            if (hugeName && i == 0)
                name += QString(100 * 1024, QChar(u'x'));
            sim::SimApp &app = desktop.workspace().addApp(1000 + i, name);
            app.bundleId = QStringLiteral("org.example.app") + QString::number(i);
            QImage icon(64, 64, QImage::Format_ARGB32_Premultiplied);
            icon.fill(QColor::fromHsv((i * 37) % 360, 160, 200));
            app.appIcon = icon;
            for (int w = 0; w <= i % 4; ++w)
                app.addWindow({100.0 + 30 * w, 100.0 + 30 * w, 800, 600},
                              name + QStringLiteral(" ") + QString::number(w));
        }
        model = makeModel(1);
        if (!listNow() || model->apps().size() != std::size_t(applicationCount))
            throw std::runtime_error("the simulated applications were not listed");
        for (int i = 0; i < applicationCount; i += 9)
            settings.toggleFavorite(model->apps()[std::size_t(i)]);
        view = std::make_unique<LauncherView>(settings, *model, permissions);
        view->resize(panelSize);
        view->show();
        waitExposed(*view);
    }
    // The view shows the model's rows for the query typed.
    bool upToDate() const
    {
        return !view->isRefreshPending() && model->query().size() == 1
               && view->content().appList().shownCount() == int(model->filteredApps().size());
    }
    ~ListedView() { view.reset(); }
};

} // namespace

int main(int argc, char **argv)
{
    const int runs = runsFromEnvironment("VANTREL_BENCH_RUNS", 100);
    try {
        test::X11TestDesktop desktop;
        for (const std::string &variable : desktop.environment()) {
            const auto equals = variable.find('=');
            ::setenv(variable.substr(0, equals).c_str(), variable.substr(equals + 1).c_str(), 1);
        }
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        QApplication application(argc, argv);
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        // The program's own tables, in English.
        test::EnglishTexts texts;

        // The floor: a text field alone in a window of the panel's size.
        QWidget plain;
        auto *layout = new QVBoxLayout(&plain);
        auto *field = new QLineEdit;
        layout->addWidget(field);
        layout->addStretch(1);
        plain.resize(panelSize);
        plain.show();
        waitExposed(plain);
        field->setFocus();
        const std::vector<double> floor = typeIntoField(plain, *field, runs, [&] { return field->text().size() == 1; });
        plain.hide();

        std::vector<double> list, huge;
        std::size_t shownAfterLast = 0;
        {
            ListedView listed(false);
            list = typeIntoField(*listed.view, listed.view->searchField(), runs, [&] { return listed.upToDate(); });
            shownAfterLast = listed.model->filteredApps().size();
        }
        {
            ListedView listed(true);
            huge = typeIntoField(*listed.view, listed.view->searchField(), runs, [&] { return listed.upToDate(); });
        }

        std::printf("Launcher list view, typing, on a private Xvfb desktop (Qt xcb platform, Fusion style)\n");
        std::printf("(%d applications listed, some favorites; medians of %d typed characters; milliseconds)\n\n",
                    applicationCount, runs);
        std::printf("%-44s | %8s | %8s | %s\n", "one typed character to the view painted", "median", "ratio", "goal");
        std::printf("%-44s | %8.2f | %8s | %s\n", "bare text field, same window size (floor)", median(floor), "1.00",
                    "-");
        std::printf("%-44s | %8.2f | %8.2f | <= 4 ms\n", "launcher list view", median(list),
                    median(list) / median(floor));
        std::printf("%-44s | %8.2f | %8.2f | <= 4 ms\n", "launcher list view, one name of 100 kB", median(huge),
                    median(huge) / median(floor));
        std::printf(
            "\nEach run empties the field (not timed), then times one key press: the text field's own\n"
            "handling, the model's filter, the view's one deferred update (one item model update, rows\n"
            "painted by a delegate) and a synchronous paint of the whole window. The last query left %zu rows.\n",
            shownAfterLast);
        return 0;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "Launcher view benchmark: %s\n", error.what());
        return 1;
    }
}
