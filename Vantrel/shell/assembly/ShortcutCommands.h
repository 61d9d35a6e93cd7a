// The shell's commands on the two global shortcuts: registering them, applying a combination chosen
// in Settings, and the status text the menus and the help window show.
#pragma once

#include "core/ShortcutBinding.h"

#include <QObject>
#include <QString>

namespace vantrel {

class AppSettings;
class GlobalShortcut;

// A combination is stored only after the system accepted it; a refusal keeps the stored binding
// and the registration in force, and the shortcut's own message says why. The two shortcuts never
// share a combination: each registration excludes the other's stored binding. Main thread only.
class ShortcutCommands final : public QObject {
    Q_OBJECT

public:
    // `shortcut` is the launcher shortcut, `selectionShortcut` the display shortcut; all three outlive
    // the object.
    ShortcutCommands(AppSettings &settings, GlobalShortcut &shortcut, GlobalShortcut &selectionShortcut,
                     QObject *parent = nullptr);

    // At start-up: the stored launcher binding, excluding nothing, then the stored display binding,
    // excluding the launcher's; no success text.
    void registerAtLaunch();
    // "Register shortcut again": both stored bindings, each excluding the other's, with success texts.
    // The stored bindings do not change.
    void registerAgain();
    // Ends recording on both shortcuts, then registers `binding` as the launcher shortcut, excluding
    // the stored display binding, with a success text; stores it when that succeeded. Returns the
    // registration's status (0 on success).
    qint32 applyShortcut(const ShortcutBinding &binding);
    // The same for the display shortcut, excluding the stored launcher binding.
    qint32 applySelectionShortcut(const ShortcutBinding &binding);

    // The messages of the shortcuts in error, the launcher's first, one per line (the generic text
    // for one without a message); empty when neither is in error.
    const QString &shortcutStatus() const { return m_status; }

signals:
    // After every registration, refusal, restored combination and language refresh of either
    // shortcut, and after every apply: shortcutStatus() and the stored bindings are current by then.
    void statusChanged();

private:
    qint32 apply(GlobalShortcut &shortcut, const ShortcutBinding &binding, const ShortcutBinding &other,
                 void (AppSettings::*store)(const ShortcutBinding &));
    void updateStatus();

    AppSettings &m_settings;
    GlobalShortcut &m_shortcut;
    GlobalShortcut &m_selectionShortcut;
    QString m_status;
};

} // namespace vantrel
