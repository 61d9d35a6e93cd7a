// A plain-text label in one text role and tone that keeps its tone across palette changes.
#pragma once

#include "Vantrel/ui/TextStyle.h"

#include <QLabel>

#include <optional>

namespace vantrel {

// A label of the program's own texts or of outside text, always shown as plain text. Wrapping
// labels take the width offered and grow to show every line. The tone follows palette changes.
class InfoLabel final : public QLabel {
    Q_OBJECT

public:
    InfoLabel(TextRole role, Tone tone, bool wraps, QWidget *parent = nullptr);

    Tone tone() const { return m_tone; }
    void setTone(Tone tone);
    TextRole role() const { return m_role; }
    // A font weight on top of the role's (medium captions).
    void setWeight(QFont::Weight weight);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyTone();
    void applyFont();

    TextRole m_role;
    Tone m_tone;
    std::optional<QFont::Weight> m_weight;
    bool m_applying = false;
};

} // namespace vantrel
