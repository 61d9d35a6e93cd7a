// The simulated desktop, settings and English texts of the information windows' tests, and finding their parts.
#pragma once

#include "Vantrel/launcher/tests/LauncherTestDesktop.h"

#include <QWidget>

#include <stdexcept>
#include <string>

namespace vantrel::test {

// The part of `root` with this object name; a missing part fails the test that asks for it.
template<typename W = QWidget>
W &part(const QWidget &root, const char *name)
{
    W *found = root.findChild<W *>(QString::fromLatin1(name));
    if (!found)
        throw std::runtime_error(std::string("no part named ") + name);
    return *found;
}

// Whether the part would show while `root` shows.
inline bool shows(const QWidget &root, const char *name)
{
    return part(root, name).isVisibleTo(&root);
}

} // namespace vantrel::test
