// Text roles and tints of the information windows, and the plain-text label that keeps them.
#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPalette>

#include <optional>

namespace vantrel {

// Semantic font roles, sized from the application font so they follow the desktop's choice.
enum class TextRole { body, title, title2, headline, callout, caption };
// Semantic colours, read from the palette in force (light or dark).
enum class Tint { primary, secondary, warning, granted };

namespace InfoText {

// The application font made into the role, as the launcher's views make it: titles larger,
// captions smaller (never below a readable size), headlines bold.
QFont font(TextRole role, const QFont &base);
// primary: the text colour; secondary: the placeholder colour; warning: orange; granted: green
// (each a shade that reads on the palette's window colour).
QColor colour(Tint tint, const QPalette &palette);

} // namespace InfoText

// A label of the program's own texts or of outside text, always shown as plain text. Wrapping
// labels take the width offered and grow to show every line. The tint follows palette changes.
class InfoLabel final : public QLabel {
    Q_OBJECT

public:
    InfoLabel(TextRole role, Tint tint, bool wraps, QWidget *parent = nullptr);

    Tint tint() const { return m_tint; }
    void setTint(Tint tint);
    TextRole role() const { return m_role; }
    // A font weight on top of the role's (medium captions).
    void setWeight(QFont::Weight weight);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyTint();
    void applyFont();

    TextRole m_role;
    Tint m_tint;
    std::optional<QFont::Weight> m_weight;
    bool m_applying = false;
};

} // namespace vantrel
