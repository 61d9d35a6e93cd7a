// Makes a launcher panel one of its four kinds: the icon, the list, the display chooser, the waiting panel.
#pragma once

#include "platform/Displays.h"

#include <memory>

class QWidget;

namespace vantrel {

class AppSettings;
class LauncherIconButton;
class LauncherPanel;
class PanelWindows;

namespace LauncherPanelKinds {

// Turns a display's panel into its launcher icon: not key-able, the icon opacity of the current
// preferences, 64 x 64 at the saved icon position of this display (else the default) kept inside
// its work area; then a new content, a backdrop with a LauncherIconButton named after the display.
// Dragging the button moves the panel within the work area and saves the icon position when the
// drag ends; the caller connects to its `activated`. The frame changes while the old content is
// still in place. Returns the new button.
LauncherIconButton &collapse(LauncherPanel &panel, const Screen &screen, AppSettings &settings, Displays &displays);

// Turns a display's panel into the list panel showing `content`: key-able, opaque, at the saved
// list position of this display (else centred) kept inside its work area, corners of 14.
void expand(LauncherPanel &panel, const Screen &screen, AppSettings &settings, Displays &displays, QWidget *content);
// The two halves of expand(): the list's frame, key-ability and opacity first, so the panel can
// be mapped while its content is made, then the content.
void shapeAsList(LauncherPanel &panel, const Screen &screen, AppSettings &settings, Displays &displays);
void setListContent(LauncherPanel &panel, QWidget *content);

// A display chooser on the screen: key-able, centred, corners of 18 (the content's own background).
std::unique_ptr<LauncherPanel> makeDisplayChooserPanel(PanelWindows &windows, const Screen &screen, QWidget *content);

// The waiting panel: never key-able, centred 28 above the bottom of the work area, corners of 14,
// titled "Waiting for a new window".
std::unique_ptr<LauncherPanel> makeWaitingPanel(PanelWindows &windows, const Screen &screen, QWidget *content);

} // namespace LauncherPanelKinds
} // namespace vantrel
