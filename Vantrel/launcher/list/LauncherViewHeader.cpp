// The launcher list's header: the logo or the back button, the title with the destination display
// under a drag handle, and the refresh and close buttons.
#include "Vantrel/launcher/list/LauncherViewHeader.h"

#include "Vantrel/services/L10n.h"
#include "Vantrel/launcher/panels/TitleDragView.h"
#include "Vantrel/ui/ElidedLabel.h"
#include "Vantrel/ui/SymbolButton.h"
#include "Vantrel/ui/TextStyle.h"
#include "Vantrel/ui/VantrelMark.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vantrel {

namespace {

// Builds one horizontal row of widgets in the constructor and afterwards only changes their
// visibility, enabled state and texts. The owner pushes values in through setState(), while button
// presses and the end of a drag leave as signals, so the header carries out no action itself. The
// last destination name is kept between calls, because both setState() and refreshLanguage() build
// the same label from it.
constexpr int logoSize = 28;
const QSize buttonFrame(28, 28);
constexpr int buttonSymbol = 17;

} // namespace

LauncherViewHeader::LauncherViewHeader(QWidget *parent)
    : QWidget(parent),
      m_mark(new VantrelMark(logoSize)),
      m_back(new SymbolButton(QStringLiteral("chevron.left"), buttonFrame, buttonSymbol, Tone::primary)),
      m_title(new ElidedLabel),
      m_destination(new ElidedLabel(Tone::secondary)),
      m_drag(new TitleDragView),
      m_refresh(new SymbolButton(QStringLiteral("arrow.clockwise"), buttonFrame, buttonSymbol, Tone::primary)),
      m_close(new SymbolButton(QStringLiteral("xmark"), buttonFrame, buttonSymbol, Tone::primary))
{
    setObjectName(QStringLiteral("launcher.header"));
    m_mark->setObjectName(QStringLiteral("launcher.mark"));
    m_back->setObjectName(QStringLiteral("launcher.backButton"));
    m_title->setObjectName(QStringLiteral("launcher.title"));
    m_destination->setObjectName(QStringLiteral("launcher.destination"));
    m_refresh->setObjectName(QStringLiteral("launcher.refreshButton"));
    m_close->setObjectName(QStringLiteral("launcher.closeButton"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(10);
    layout->addWidget(m_mark, 0, Qt::AlignVCenter);
    layout->addWidget(m_back, 0, Qt::AlignVCenter);
    // Matches a default State, where grid mode is off: the mark shows and the back button stays
    // hidden until setState() swaps them.
    m_back->hide();

    // The title block with the drag handle laid over it, both in one cell.
    auto *titleBlock = new QWidget;
    titleBlock->setObjectName(QStringLiteral("launcher.titleBlock"));
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(3);
    m_title->setFont(TextStyle::font(TextRole::headline, font()));
    m_destination->setFont(TextStyle::font(TextRole::caption, font()));
    texts->addWidget(m_title);
    texts->addWidget(m_destination);
    auto *cell = new QGridLayout(titleBlock);
    cell->setContentsMargins(0, 0, 0, 0);
    cell->addLayout(texts, 0, 0);
    cell->addWidget(m_drag, 0, 0);
    // The handle shares grid cell 0,0 with both labels, so it covers them fully; it must be on top
    // for mouse presses to reach it rather than the texts.
    m_drag->raise();
    titleBlock->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(titleBlock, 0, Qt::AlignVCenter);
    // The stretch takes the spare width, which keeps the title block beside the mark and pushes
    // the last two buttons to the right edge.
    layout->addStretch(1);
    layout->addWidget(m_refresh, 0, Qt::AlignVCenter);
    layout->addWidget(m_close, 0, Qt::AlignVCenter);

    connect(m_back, &QAbstractButton::clicked, this, &LauncherViewHeader::backClicked);
    connect(m_refresh, &QAbstractButton::clicked, this, &LauncherViewHeader::refreshClicked);
    connect(m_close, &QAbstractButton::clicked, this, &LauncherViewHeader::closeClicked);
    connect(m_drag, &TitleDragView::dragFinished, this, &LauncherViewHeader::dragFinished);
    // Needed before the first setState(): an empty destination equals the initial stored name, so
    // setState() would not fill that label.
    refreshLanguage();
}

// Moving locks more than loading does: with only isLoading set, just the refresh button is
// disabled, while isMoving disables back, refresh and close together.
void LauncherViewHeader::setState(const State &state)
{
    m_mark->setVisible(!state.gridMode);
    m_back->setVisible(state.gridMode);
    m_back->setEnabled(!state.isMoving);
    m_title->setText(state.title);
    // Compares the bare name, not the translated text, so the label is rebuilt only for another
    // display.
    if (state.destination != m_destinationName) {
        m_destinationName = state.destination;
        m_destination->setText(L10n::tr(QStringLiteral("Destination: %1$@"), {m_destinationName}));
    }
    // While a move runs, dragging the title does not move the panel.
    m_drag->setAttribute(Qt::WA_TransparentForMouseEvents, state.isMoving);
    m_refresh->setEnabled(!state.isLoading && !state.isMoving);
    m_close->setEnabled(!state.isMoving);
}

// The title is not touched here, since its text arrives ready-made through setState().
void LauncherViewHeader::refreshLanguage()
{
    m_back->setHelp(L10n::tr(QStringLiteral("Back to apps (Esc or ⌘[)")));
    m_back->setAccessibleName(L10n::tr(QStringLiteral("Back to apps")));
    m_refresh->setHelp(L10n::tr(QStringLiteral("Refresh list")));
    m_refresh->setAccessibleName(L10n::tr(QStringLiteral("Refresh list")));
    m_close->setHelp(L10n::tr(QStringLiteral("Close")));
    m_close->setAccessibleName(L10n::tr(QStringLiteral("Close")));
    // Set without a comparison, because the name is unchanged when only the language differs.
    m_destination->setText(L10n::tr(QStringLiteral("Destination: %1$@"), {m_destinationName}));
    m_drag->refreshLanguage();
}

} // namespace vantrel
