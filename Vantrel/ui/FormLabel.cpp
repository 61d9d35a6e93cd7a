// The wrapping plain-text labels of the settings forms, top-aligned, in a text role.
#include "Vantrel/ui/FormLabel.h"

#include <QLabel>

namespace vantrel::FormLabel {

QLabel *create(TextRole role, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (role != TextRole::body)
        label->setFont(TextStyle::font(role, label->font()));
    if (role == TextRole::formCaption || role == TextRole::caption)
        label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

} // namespace vantrel::FormLabel
