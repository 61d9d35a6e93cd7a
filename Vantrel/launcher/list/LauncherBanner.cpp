// A full-width band under the list with a text the user may select: the error line or the return summary.
#include "Vantrel/launcher/list/LauncherBanner.h"

#include "Vantrel/ui/SymbolView.h"
#include "Vantrel/ui/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace vantrel {

// Puts selectable plain text on a tinted strip, with a symbol in front for the error kind. The
// kind is fixed at construction and decides the object name, the symbol and the tint, while
// setText() decides both the words and whether the strip shows. It therefore starts hidden and
// takes its colour from the current palette at each paint.
LauncherBanner::LauncherBanner(Kind kind, QWidget *parent) : QWidget(parent), m_kind(kind), m_label(new QLabel)
{
    setObjectName(kind == Kind::error ? QStringLiteral("launcher.errorBanner")
                                      : QStringLiteral("launcher.returnBanner"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    // Built from the banner's own name, which must be set first: launcher.errorBanner gives
    // launcher.errorBannerText.
    m_label->setObjectName(objectName() + QStringLiteral("Text"));
    m_label->setFont(TextStyle::font(TextRole::callout, font()));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Selecting text must not take the keyboard away from the search field.
    m_label->setFocusPolicy(Qt::NoFocus);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (kind == Kind::error) {
        // One text line high, so that the top-aligned symbol stands beside the first line when the
        // text wraps.
        const int side = QFontMetrics(m_label->font()).height();
        layout->addWidget(new SymbolView(QStringLiteral("exclamationmark.triangle"), side, Tone::orange), 0,
                          Qt::AlignTop);
    }
    layout->addWidget(m_label, 1);
    hide();
}

void LauncherBanner::setText(const std::optional<QString> &text)
{
    // Without a text the label keeps its old words, so text() still returns them while the banner
    // is hidden.
    if (text && m_label->text() != *text)
        m_label->setText(*text);
    setVisible(text.has_value());
}

QString LauncherBanner::text() const
{
    return m_label->text();
}

void LauncherBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor colour = m_kind == Kind::error ? TextStyle::faded(TextStyle::colour(Tone::orange, palette()), 0.1)
                                                : TextStyle::faded(TextStyle::colour(Tone::accent, palette()), 0.08);
    painter.fillRect(rect(), colour);
}

} // namespace vantrel
