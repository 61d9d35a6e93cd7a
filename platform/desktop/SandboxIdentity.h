// The application id a sandboxed process runs as, from the control group Flatpak or Snap put it in.
#pragma once

#include <QByteArray>
#include <QStringList>

#include <cstdint>

namespace vantrel::desktop {

class SandboxIdentity final {
public:
    // The desktop-file ids the text of /proc/PID/cgroup names, most likely first: a Flatpak
    // application's id (app-flatpak-ID-N.scope), a Snap application's "snap_app" and "snap"
    // (snap.SNAP.APP-UUID.scope). Empty for a process outside both.
    static QStringList desktopIds(const QByteArray &cgroupText);
    // The text of /proc/PID/cgroup (at most a few kilobytes); empty when it cannot be read.
    static QByteArray readControlGroups(std::int32_t pid);
};

} // namespace vantrel::desktop
