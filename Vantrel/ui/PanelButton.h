// A push button for the launcher's panels: it leaves the keyboard focus where it is.
#pragma once

#include <QString>

class QPushButton;

namespace vantrel::PanelButton {

// Named `objectName`; never takes the focus (the list's search field keeps it, the waiting panel
// takes none) and never acts on Return by itself (the launcher's keys decide what Return does).
QPushButton *make(const QString &objectName);

} // namespace vantrel::PanelButton
