// A push button for the launcher's panels: it leaves the keyboard focus where it is.
#include "Vantrel/ui/PanelButton.h"

#include <QPushButton>

namespace vantrel::PanelButton {

QPushButton *make(const QString &objectName)
{
    auto *made = new QPushButton;
    made->setObjectName(objectName);
    made->setFocusPolicy(Qt::NoFocus);
    made->setAutoDefault(false);
    return made;
}

} // namespace vantrel::PanelButton
