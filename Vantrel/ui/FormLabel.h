// The wrapping plain-text labels of the settings forms, top-aligned, in a text role.
#pragma once

#include "Vantrel/ui/TextStyle.h"

class QLabel;
class QWidget;

namespace vantrel::FormLabel {

// A plain-text label that wraps, in the role's font made from the label's own; captions take the
// placeholder tone.
QLabel *create(TextRole role, QWidget *parent = nullptr);

} // namespace vantrel::FormLabel
