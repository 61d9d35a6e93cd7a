// The content of the Permissions and help window: both permissions, how to grant them, the shortcuts.
#include "Vantrel/shell/info/PermissionView.h"

#include "Vantrel/services/AppSettings.h"
#include "Vantrel/services/L10n.h"
#include "Vantrel/services/PermissionService.h"
#include "Vantrel/shell/info/PermissionSection.h"
#include "Vantrel/ui/Divider.h"
#include "Vantrel/ui/InfoLabel.h"
#include "Vantrel/ui/InfoProminentButton.h"
#include "Vantrel/ui/InfoSymbolLabel.h"
#include "Vantrel/ui/VantrelMark.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {

// Lays out a fixed-width page with scrolling permission sections above a footer that stays in
// view, and keeps it matched to the permission service and the settings. The constructor builds
// the widgets once; later changes go through render(), which sets the texts, visibility and
// buttons again and ends by fitting the height. The timer only asks the service to refresh, and
// the redraw comes from the service's change signals. Button presses leave as signals or go to the
// service, so the view itself never grants a permission or closes its window.
constexpr double smallestHeight = 400;
constexpr double largestHeight = 760;
constexpr double screenMargin = 100;
// Semibold drawn bold: the desktop's Japanese fonts have no semibold face, and fontconfig
// makes up only a bold one, so a semibold title would come out regular in Japanese.
constexpr QFont::Weight semibold = QFont::Bold;

// The scrolled column: its height comes from its width, as its texts wrap. The scroll area would
// otherwise make it as tall as each text's narrowest form needs.
class WrappingColumn final : public QWidget {
public:
    QSize minimumSizeHint() const override { return {0, 0}; }
};

} // namespace

PermissionView::PermissionView(PermissionService &permissions, AppSettings &settings, QString shortcut,
                               std::optional<double> visibleHeight, std::chrono::milliseconds refreshInterval,
                               QWidget *parent)
    : QWidget(parent), m_permissions(permissions), m_settings(settings), m_shortcut(std::move(shortcut))
{
    setObjectName(QStringLiteral("permissions.view"));
    setFixedSize(frameSize(visibleHeight));
    // Read back before the first render() shrinks the view. fitHeight() clamps to this stored
    // bound, because height() would by then give the fitted height and the view could never grow
    // again.
    m_largestHeight = height();
    m_timer.setObjectName(QStringLiteral("permissions.refreshTimer"));
    m_timer.setInterval(refreshInterval);
    connect(&m_timer, &QTimer::timeout, this, &PermissionView::refreshPermissions);

    auto *sections = new WrappingColumn;
    m_sections = sections;
    auto *column = new QVBoxLayout(sections);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(22);
    // Stops the layout from putting its own minimum size on the column, which could bring back the
    // tall minimum that the zero size hint avoids.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    column->addWidget(makeHeader());
    m_accessibility = new PermissionSection(QStringLiteral("permissions.accessibility"), 1,
                                            PermissionService::accessibilityAnchor, m_permissions);
    connect(m_accessibility, &PermissionSection::requestClicked, &m_permissions,
            &PermissionService::requestAccessibility);
    column->addWidget(m_accessibility);
    column->addWidget(new Divider(Divider::Surface::window));
    m_screenCapture = new PermissionSection(QStringLiteral("permissions.screenCapture"), 2,
                                            PermissionService::screenCaptureAnchor, m_permissions);
    connect(m_screenCapture, &PermissionSection::requestClicked, &m_permissions,
            &PermissionService::requestScreenCapture);
    column->addWidget(m_screenCapture);
    m_privacyNote = new InfoSymbolLabel(QStringLiteral("lock.shield"), TextRole::caption, Tone::placeholder, true);
    m_privacyNote->setObjectName(QStringLiteral("permissions.privacyNote"));
    column->addWidget(m_privacyNote);
    m_settingsError =
        new InfoSymbolLabel(QStringLiteral("exclamationmark.triangle"), TextRole::callout, Tone::warning, true);
    m_settingsError->setObjectName(QStringLiteral("permissions.settingsError"));
    column->addWidget(m_settingsError);
    m_shortcutProblem =
        new InfoSymbolLabel(QStringLiteral("exclamationmark.triangle"), TextRole::callout, Tone::warning, true);
    m_shortcutProblem->setObjectName(QStringLiteral("permissions.shortcutProblem"));
    column->addWidget(m_shortcutProblem);
    // Takes up the height left over when the content is shorter than the smallest view, so the
    // sections stay at the top instead of spreading out.
    column->addStretch(1);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("permissions.scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(sections);
    // The sections sit on the window's colour, not on the scroll area's base colour.
    scroll->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget(), which turns this property on for the widget it is given.
    sections->setAutoFillBackground(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(scroll, 1);
    layout->addWidget(new Divider(Divider::Surface::window));
    m_footer = makeFooter();
    layout->addWidget(m_footer);

    // render() takes no arguments and reads everything afresh, so any of these signals can trigger
    // it, in any order or repeatedly.
    connect(&m_permissions, &PermissionService::accessibilityChanged, this, &PermissionView::render);
    connect(&m_permissions, &PermissionService::screenCaptureChanged, this, &PermissionView::render);
    connect(&m_permissions, &PermissionService::screenCaptureRequestedChanged, this, &PermissionView::render);
    connect(&m_permissions, &PermissionService::settingsErrorChanged, this, &PermissionView::render);
    connect(&m_settings, &AppSettings::preferencesChanged, this, &PermissionView::render);
    connect(&m_settings, &AppSettings::cursorDestinationChanged, this, &PermissionView::render);
    connect(&m_settings, &AppSettings::languagePreferenceChanged, this, &PermissionView::render);
    // Fills the texts, which are still blank, and sets the first height. It needs both sections
    // and the footer to exist, as it uses their pointers without checking them.
    render();
}

// A work area 800 high gives 700, one of 450 gives 350 raised to 400, and one of 1080 gives 980
// cut to 760.
QSize PermissionView::frameSize(std::optional<double> visibleHeight)
{
    double height = largestHeight;
    if (visibleHeight) {
        height = *visibleHeight - screenMargin;
        // NaN is caught first because it compares false with both bounds: clamp would pass it
        // through, and lround has no usable result for it.
        height = std::isnan(height) ? smallestHeight : std::clamp(height, smallestHeight, largestHeight);
    }
    return {width, int(std::lround(height))};
}

bool PermissionView::isComplete() const
{
    return m_permissions.accessibility() && m_permissions.screenCapture();
}

void PermissionView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The first refresh comes one interval after showing, not at once. Starting a timer that
    // already runs only restarts its interval.
    m_timer.start();
}

void PermissionView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}

void PermissionView::refreshPermissions()
{
    m_permissions.refresh();
}

// The refresh comes first so that the message is chosen from current flags. render() is called
// directly because m_checkedSettings has no change signal: without it, a check that finds nothing
// new would leave the old message in place.
void PermissionView::checkSettings()
{
    m_permissions.refresh();
    m_checkedSettings = true;
    render();
}

// Returns a widget without a parent; the layout it is added to gives it one. The title and
// subtitle stay blank until render().
QWidget *PermissionView::makeHeader()
{
    auto *header = new QWidget;
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *product = new QHBoxLayout;
    product->setSpacing(8);
    product->addWidget(new VantrelMark(32));
    // The product name stands as it is in every language.
    auto *name = new InfoLabel(TextRole::title2, Tone::primary, false);
    name->setWeight(semibold);
    name->setText(QStringLiteral("Vantrel"));
    product->addWidget(name);
    product->addStretch(1);
    column->addLayout(product);
    m_title = new InfoLabel(TextRole::title, Tone::primary, true);
    m_title->setWeight(semibold);
    m_title->setObjectName(QStringLiteral("permissions.title"));
    column->addWidget(m_title);
    m_subtitle = new InfoLabel(TextRole::body, Tone::placeholder, true);
    m_subtitle->setObjectName(QStringLiteral("permissions.subtitle"));
    column->addWidget(m_subtitle);
    return header;
}

// Builds two alternative panels in one stack, and render() shows exactly one of them. Both are
// kept, so the footer can switch back if a permission is withdrawn while the view is open.
QWidget *PermissionView::makeFooter()
{
    auto *footer = new QWidget;
    auto *stack = new QVBoxLayout(footer);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(0);

    m_completeFooter = new QWidget;
    auto *complete = new QHBoxLayout(m_completeFooter);
    complete->setContentsMargins(0, 0, 0, 0);
    complete->addStretch(1);
    m_showLauncher = new InfoProminentButton;
    m_showLauncher->setObjectName(QStringLiteral("permissions.showLauncherButton"));
    complete->addWidget(m_showLauncher);
    stack->addWidget(m_completeFooter);

    m_setupActions = new QWidget;
    auto *column = new QVBoxLayout(m_setupActions);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_statusMessage = new InfoLabel(TextRole::callout, Tone::placeholder, true);
    m_statusMessage->setObjectName(QStringLiteral("permissions.statusMessage"));
    column->addWidget(m_statusMessage);
    auto *row = new QHBoxLayout;
    m_laterButton = new QPushButton;
    m_laterButton->setObjectName(QStringLiteral("permissions.laterButton"));
    m_laterButton->setAutoDefault(false);
    row->addWidget(m_laterButton);
    row->addStretch(1);
    m_checkButton = new QPushButton;
    m_checkButton->setObjectName(QStringLiteral("permissions.checkButton"));
    m_checkButton->setAutoDefault(false);
    row->addWidget(m_checkButton);
    m_startButton = new InfoProminentButton;
    m_startButton->setObjectName(QStringLiteral("permissions.startButton"));
    row->addWidget(m_startButton);
    column->addLayout(row);
    stack->addWidget(m_setupActions);

    connect(m_showLauncher, &QPushButton::clicked, this, &PermissionView::startRequested);
    connect(m_startButton, &QPushButton::clicked, this, &PermissionView::startRequested);
    connect(m_laterButton, &QPushButton::clicked, this, &PermissionView::laterRequested);
    connect(m_checkButton, &QPushButton::clicked, this, &PermissionView::checkSettings);
    return footer;
}

// Window control outranks the check: once it is granted, the first text shows even after an
// earlier check found it missing. The second text needs a pressed check button, so until then the
// user sees only the hint to come back.
QString PermissionView::statusMessage() const
{
    if (m_permissions.accessibility())
        return L10n::tr("Window control is allowed. You can set up previews later.");
    if (m_checkedSettings)
        return L10n::tr("Accessibility permission is not active yet. Check that Vantrel is enabled in Accessibility. "
                        "If it is already enabled, quit and reopen Vantrel.");
    return L10n::tr("When you return from System Settings, click “Check settings”.");
}

void PermissionView::render()
{
    const bool accessibility = m_permissions.accessibility();
    const bool screenCapture = m_permissions.screenCapture();
    const bool complete = accessibility && screenCapture;

    m_title->setText(complete ? L10n::tr("Setup is complete") : L10n::tr("Set up Vantrel"));
    m_subtitle->setText(
        complete ? L10n::tr("Press %1$@ to open the app list and move the pointer to your saved display. To choose a "
                            "different display, press %2$@.",
                            {m_settings.preferences().shortcut.displayText(),
                             m_settings.cursorDestination().selectionShortcut.displayText()})
                 : L10n::tr("First, allow window control. You need to turn on the permission yourself in System "
                            "Settings."));

    // The four texts are matched to PermissionSection::Texts by position. All are strings, so a
    // swapped pair would compile and show in the wrong place.
    m_accessibility->render({L10n::tr("Allow window control"), L10n::tr("Required"),
                             L10n::tr("This lets Vantrel move other apps’ windows to this screen."),
                             L10n::tr("Accessibility")},
                            accessibility);
    m_screenCapture->render({L10n::tr("Show window previews"), L10n::tr("Optional"),
                             L10n::tr("See a small image before choosing a window. You can set this up later and "
                                      "select windows by name for now."),
                             L10n::tr("Screen Recording")},
                            screenCapture);

    m_privacyNote->setText(L10n::tr("Images are handled only in this Mac’s memory. Vantrel does not save or send "
                                    "them, or record audio."));
    const std::optional<QString> &settingsError = m_permissions.settingsError();
    // Without an error the text is cleared as well as hidden, so an old message does not linger in
    // the label.
    m_settingsError->setText(settingsError.value_or(QString()));
    m_settingsError->setVisible(settingsError.has_value());
    m_shortcutProblem->setText(m_shortcut);
    m_shortcutProblem->setVisible(!m_shortcut.isEmpty());

    m_completeFooter->setVisible(complete);
    m_setupActions->setVisible(!complete);
    m_showLauncher->setText(L10n::tr("Show launcher"));
    m_statusMessage->setText(statusMessage());
    m_statusMessage->setTone(accessibility ? Tone::primary : Tone::placeholder);
    m_laterButton->setText(L10n::tr("Set up later"));
    m_checkButton->setText(L10n::tr("Check settings"));
    // Only window control is needed to start; previews just change the wording. With window
    // control granted and previews not, the button reads "Continue without previews" and works;
    // the other way round it reads "Get started" but is disabled.
    m_startButton->setText(screenCapture ? L10n::tr("Get started") : L10n::tr("Continue without previews"));
    m_startButton->setEnabled(accessibility);
    // Last, because the texts and visibility set above decide how much height is needed.
    fitHeight();
}

void PermissionView::fitHeight()
{
    if (!m_sections || !m_footer)
        return;
    // For example, sections of 500 and a footer of 90 need 591. Under a bound of 700 the view
    // becomes 591 high; sections of 900 would need 991, so it stops at 700 and the column scrolls.
    const int needed = m_sections->heightForWidth(width) + 1 + m_footer->sizeHint().height();
    // Keeps the lower limit from exceeding the upper one, which std::clamp requires.
    const int smallest = std::min(int(smallestHeight), m_largestHeight);
    setFixedSize(width, std::clamp(needed, smallest, m_largestHeight));
}

} // namespace vantrel
