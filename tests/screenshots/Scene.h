// One named picture of Vantrel's windows on the private desktop, for a person to look at.
#pragma once

#include "platform/Displays.h"
#include "platform/Platform.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace vantrel {
class AppServices;
class AppSettings;
} // namespace vantrel

namespace vantrel::screenshots {

// What a scene builds with, and what it hands back: the windows to show and the parts to cut out.
struct SceneContext {
    Platform platform;
    AppSettings &settings;
    std::vector<Screen> screens;
    // The program's services on `platform` (the real backend, which knows the installed desktop files).
    AppServices &services;

    // A top-level window of the scene; it is shown before the picture and deleted after it.
    template<typename W>
    W &keep(std::unique_ptr<W> window)
    {
        W &kept = *window;
        windows.push_back(std::move(window));
        return kept;
    }
    // Saves the part of the desktop around a kept window (its X frame, widened by `margin`
    // pixels) as a picture of its own, named after the scene and `name`.
    void cropAround(const QString &name, const QWidget &window, int margin)
    {
        crops.push_back({name, &window, margin});
    }

    // Keeps an object (a simulated desktop, a model) alive until the scene's windows are gone.
    template<typename T>
    T &hold(std::unique_ptr<T> object)
    {
        T &held = *object;
        holdings.push_back(std::shared_ptr<T>(std::move(object)));
        return held;
    }

    struct Crop {
        QString name;
        const QWidget *window;
        int margin;
    };
    // Declared before the windows, so released after them.
    std::vector<std::shared_ptr<void>> holdings;
    std::vector<std::unique_ptr<QWidget>> windows;
    std::vector<Crop> crops;
};

struct Scene {
    QString name;        // file names start with it: "<name>-<language>-<theme>.png"
    QString description; // printed beside the file names
    std::function<void(SceneContext &)> build;
};

// Every scene, in the order they are taken. Add a scene: write a function returning its scenes
// in a file of its own and list it in SceneRegistry.cpp.
std::vector<Scene> allScenes();

std::vector<Scene> launcherPanelScenes();
std::vector<Scene> symbolScenes();
std::vector<Scene> launcherListScenes();
std::vector<Scene> launcherProgramScenes();
std::vector<Scene> displayChooserScenes();
std::vector<Scene> waitingPanelScenes();
std::vector<Scene> settingsScenes();
std::vector<Scene> infoWindowScenes();
std::vector<Scene> updateDialogScenes();

// A made-up application icon, 64 x 64: a rounded square in the colour with the name's first letter.
QImage sampleIcon(const QString &name, QColor colour);

} // namespace vantrel::screenshots
