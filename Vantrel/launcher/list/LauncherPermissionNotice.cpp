// What the launcher list shows instead of the applications while window control is not allowed.
#include "Vantrel/launcher/list/LauncherPermissionNotice.h"

#include "Vantrel/services/L10n.h"
#include "Vantrel/ui/PanelButton.h"
#include "Vantrel/ui/SymbolView.h"
#include "Vantrel/ui/TextStyle.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vantrel {

// Stacks a symbol, a heading, an explanation and two buttons in the middle of its area, and passes
// the button presses on as signals; it neither checks nor requests the permission itself. The
// constructor builds the widgets without texts or final colours, then has applyColours() and
// refreshLanguage() fill them in. A palette change repeats the first through changeEvent(), while
// a language change needs the owner to call the second.
LauncherPermissionNotice::LauncherPermissionNotice(QWidget *parent)
    : QWidget(parent),
      m_heading(new QLabel),
      m_explanation(new QLabel),
      m_open(PanelButton::make(QStringLiteral("launcher.openPermissionSettings"))),
      m_check(PanelButton::make(QStringLiteral("launcher.checkPermissionAgain")))
{
    setObjectName(QStringLiteral("launcher.permissionNotice"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 28, 28, 28);
    layout->setSpacing(16);
    // This stretch and the equal one at the end share the spare height, which centres the group
    // vertically.
    layout->addStretch(1);
    const int symbolSide = QFontMetrics(TextStyle::font(TextRole::largeTitle, font())).height();
    layout->addWidget(new SymbolView(QStringLiteral("hand.raised"), symbolSide, Tone::secondary), 0, Qt::AlignHCenter);
    m_heading->setFont(TextStyle::font(TextRole::headline, font()));
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setAlignment(Qt::AlignCenter);
    m_heading->setWordWrap(true);
    layout->addWidget(m_heading);
    m_explanation->setTextFormat(Qt::PlainText);
    m_explanation->setAlignment(Qt::AlignCenter);
    m_explanation->setWordWrap(true);
    layout->addWidget(m_explanation);
    m_open->setDefault(true);
    layout->addWidget(m_open, 0, Qt::AlignHCenter);
    layout->addWidget(m_check, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    connect(m_open, &QPushButton::clicked, this, &LauncherPermissionNotice::openSettingsClicked);
    connect(m_check, &QPushButton::clicked, this, &LauncherPermissionNotice::checkAgainClicked);
    applyColours();
    refreshLanguage();
}

void LauncherPermissionNotice::refreshLanguage()
{
    m_heading->setText(L10n::tr(QStringLiteral("Allow window control to continue")));
    m_explanation->setText(L10n::tr(
        QStringLiteral("Allow Accessibility to select windows from running apps and move them to this display.")));
    // The captions must be in place before the loop below, since it sizes each button from its
    // text.
    m_open->setText(L10n::tr(QStringLiteral("Open permission settings")));
    m_check->setText(L10n::tr(QStringLiteral("Check permission again")));
    // Room around the texts, as buttons of this size have on other desktops.
    for (QPushButton *button : {m_open, m_check}) {
        button->setMinimumSize(0, 0);
        const QSize text = button->sizeHint();
        // Worked out from the hint each time, so the 24 does not add up over language changes. A
        // hint of 100 by 22 gives 124 by 28, and one of 100 by 32 gives 124 by 32.
        button->setMinimumSize(text.width() + 24, std::max(text.height(), 28));
    }
}

void LauncherPermissionNotice::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

// The explanation in the secondary tone and the prominent button in the accent colour, both
// worked out again when the palette changes (light or dark).
void LauncherPermissionNotice::applyColours()
{
    QPalette explanation = m_explanation->palette();
    explanation.setColor(QPalette::WindowText, TextStyle::colour(Tone::secondary, palette()));
    // An equal palette is not set again, which spares the label a needless update.
    if (explanation != m_explanation->palette())
        m_explanation->setPalette(explanation);
    QPalette prominent = m_open->palette();
    // Read from the notice's palette, not the button's: the button's own entries were overwritten
    // by an earlier call and would no longer follow the theme.
    prominent.setColor(QPalette::Button, palette().color(QPalette::Highlight));
    prominent.setColor(QPalette::ButtonText, palette().color(QPalette::HighlightedText));
    if (prominent != m_open->palette())
        m_open->setPalette(prominent);
}

} // namespace vantrel
