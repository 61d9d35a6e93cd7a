// The launcher's key-down monitor: sees every key press of this program's windows before the focused widget does.
#pragma once

#include "Vantrel/launcher/model/LauncherKeyHandling.h"

#include <QObject>

#include <functional>
#include <optional>

class QKeyEvent;
class QWidget;

namespace vantrel {

// Installed on the application while it exists, removed when it is dropped (the coordinator keeps
// it as its key-monitor token). Each key press goes to `handle` as a LauncherKey; a true answer
// consumes the press, false passes it on to the focused widget. Presses are taken where the window
// system delivers them, at the window, so each is offered once (not again on its way through the
// widgets). Main thread only; the handler may drop the monitor.
class LauncherKeyMonitor final : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<bool(const LauncherKey &key)>;

    // Needs a QApplication (or QGuiApplication) instance.
    explicit LauncherKeyMonitor(Handler handle);
    ~LauncherKeyMonitor() override;
    LauncherKeyMonitor(const LauncherKeyMonitor &) = delete;
    LauncherKeyMonitor &operator=(const LauncherKeyMonitor &) = delete;

    // The press through the one key table: Return, Escape and the arrows get their stored codes
    // (keypad Enter 76; the keypad's arrows count as arrows), Super is command, Alt option, Ctrl
    // control; AltGr, Caps Lock and Num Lock count for nothing. The characters are the typed text,
    // or the key's own character where a modifier turned the text into a control character.
    static LauncherKey launcherKey(const QKeyEvent &event);

    // Whether an input method is composing in `focus` (a search field with uncommitted text);
    // null means the application's focus widget.
    static bool isComposing(const QWidget *focus = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Handler m_handle;
};

} // namespace vantrel
