// One permission of the Permissions and help window: its state and, until granted, how to grant it.
#include "Vantrel/shell/info/PermissionSection.h"

#include "Vantrel/services/L10n.h"
#include "Vantrel/services/PermissionService.h"
#include "Vantrel/shell/info/InfoDisclosureGroup.h"
#include "Vantrel/ui/InfoLabel.h"
#include "Vantrel/ui/InfoSymbolLabel.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantrel {

namespace {

// Width and height of the badge alike, so the ellipse drawn into its rectangle is a circle.
constexpr int badgeSide = 26;
// The faintest foreground: the fill behind the number.
constexpr float badgeFillAlpha = 0.12f;

// The section's number on a faint filled circle.
class NumberBadge final : public QWidget {
public:
    // The layout makes the label a child of the badge, which then deletes it. The section keeps
    // its own pointer to the label in m_badge.
    explicit NumberBadge(InfoLabel *number)
    {
        setFixedSize(badgeSide, badgeSide);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        number->setAlignment(Qt::AlignCenter);
        layout->addWidget(number);
    }

protected:
    // A widget paints before its children, so the circle lies behind the number.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Taken from the palette at each painting, so the fill follows a change between light and
        // dark; only the alpha is fixed.
        QColor fill = palette().color(QPalette::WindowText);
        fill.setAlphaF(badgeFillAlpha);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(QRectF(rect()));
    }
};

// Returns a row without a parent; the layout it is added to gives it one. `text` becomes a child
// of the row, but the caller may keep its pointer to change the words later. The number "2" is
// shown as "2.".
QWidget *instructionRow(const QString &number, InfoLabel *text)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *numberLabel = new InfoLabel(TextRole::callout, Tone::placeholder, false);
    numberLabel->setText(number + QLatin1Char('.'));
    numberLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Aligned to the top so that the number stays beside the first line when the text wraps; the
    // stretch of 1 gives the text the remaining width.
    layout->addWidget(numberLabel, 0, Qt::AlignTop);
    layout->addWidget(text, 1);
    return row;
}

} // namespace

// Builds the parts for either kind of permission; `pane` later decides which texts and which
// button action apply. Apart from the numbers, the labels and buttons stay without text until
// render() is called, which the constructor does not do. `name` prefixes the object names of the
// parts.
PermissionSection::PermissionSection(const QString &name, int number, QString pane, PermissionService &permissions,
                                     QWidget *parent)
    : QWidget(parent), m_pane(std::move(pane)), m_permissions(permissions)
{
    setObjectName(name);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto *heading = new QHBoxLayout;
    heading->setSpacing(8);
    m_badge = new InfoLabel(TextRole::headline, Tone::primary, false);
    // Written with the default locale's digits once, here; render() does not set it again.
    m_badge->setText(QLocale().toString(number));
    heading->addWidget(new NumberBadge(m_badge));
    m_title = new InfoLabel(TextRole::headline, Tone::primary, false);
    m_title->setObjectName(name + QStringLiteral(".title"));
    heading->addWidget(m_title);
    m_requirement = new InfoLabel(TextRole::caption, Tone::placeholder, false);
    m_requirement->setObjectName(name + QStringLiteral(".requirement"));
    heading->addWidget(m_requirement);
    // The stretch pushes the status to the far end of the row, whatever the length of the title
    // and the requirement.
    heading->addStretch(1);
    m_status = new InfoSymbolLabel(QString(), TextRole::callout, Tone::placeholder, false);
    m_status->setObjectName(name + QStringLiteral(".status"));
    heading->addWidget(m_status);
    column->addLayout(heading);

    m_explanation = new InfoLabel(TextRole::callout, Tone::primary, true);
    m_explanation->setObjectName(name + QStringLiteral(".explanation"));
    column->addWidget(m_explanation);

    m_settingsPath = new InfoLabel(TextRole::caption, Tone::placeholder, true);
    m_settingsPath->setWeight(QFont::Medium);
    m_settingsPath->setObjectName(name + QStringLiteral(".settingsPath"));
    column->addWidget(m_settingsPath);

    m_steps = new QWidget;
    m_steps->setObjectName(name + QStringLiteral(".steps"));
    auto *steps = new QVBoxLayout(m_steps);
    steps->setContentsMargins(0, 0, 0, 0);
    steps->setSpacing(6);
    // The count must match the three texts that render() puts into m_stepTexts. Object names and
    // numbers start at 1: i = 0 gives ".step1" and the number 1.
    for (int i = 0; i < 3; ++i) {
        m_stepTexts[i] = new InfoLabel(TextRole::callout, Tone::primary, true);
        m_stepTexts[i]->setObjectName(name + QStringLiteral(".step%1").arg(i + 1));
        steps->addWidget(instructionRow(QLocale().toString(i + 1), m_stepTexts[i]));
    }
    column->addWidget(m_steps);

    m_mainButton = new QPushButton;
    m_mainButton->setObjectName(name + QStringLiteral(".openButton"));
    m_mainButton->setAutoDefault(false);
    connect(m_mainButton, &QPushButton::clicked, this, &PermissionSection::pressMainButton);
    column->addWidget(m_mainButton, 0, Qt::AlignLeft);

    // Only the screen capture section gives this note a text and shows it; in another section it
    // stays empty and hidden.
    m_renameNote = new InfoLabel(TextRole::caption, Tone::placeholder, true);
    m_renameNote->setObjectName(name + QStringLiteral(".renameNote"));
    column->addWidget(m_renameNote);

    auto *missing = new QWidget;
    auto *missingColumn = new QVBoxLayout(missing);
    // The 8 at the top separates the content from the group's title, as the group itself leaves no
    // spacing between the two.
    missingColumn->setContentsMargins(0, 8, 0, 0);
    missingColumn->setSpacing(8);
    m_missingText = new InfoLabel(TextRole::caption, Tone::primary, true);
    missingColumn->addWidget(m_missingText);
    auto *buttons = new QHBoxLayout;
    m_requestButton = new QPushButton;
    m_requestButton->setObjectName(name + QStringLiteral(".requestButton"));
    m_revealButton = new QPushButton;
    m_revealButton->setObjectName(name + QStringLiteral(".revealButton"));
    for (QPushButton *button : {m_requestButton, m_revealButton}) {
        // Buttons keep the body font: a caption-sized button is hard to read and to hit.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    missingColumn->addLayout(buttons);
    m_copiesNote = new InfoLabel(TextRole::caption, Tone::placeholder, true);
    missingColumn->addWidget(m_copiesNote);
    // The request goes out through requestClicked, while the button beside it calls the permission
    // service directly.
    connect(m_requestButton, &QPushButton::clicked, this, &PermissionSection::requestClicked);
    connect(m_revealButton, &QPushButton::clicked, this, [this] { m_permissions.revealCurrentApp(); });
    // The group takes `missing` as its content and starts closed, so this help shows only after a
    // click on its title.
    m_missingGroup = new InfoDisclosureGroup(name + QStringLiteral(".missing"), missing);
    column->addWidget(m_missingGroup);
}

bool PermissionSection::isScreenCapture() const
{
    // The pane is the only mark of the kind of section. Any value other than this anchor is
    // treated as a permission that is granted on its settings page.
    return m_pane == PermissionService::screenCaptureAnchor;
}

// Sets the texts and visibility for one state. `granted` comes from the caller and is not asked of
// the service here, so the caller has to call again when the permission or the language changes.
void PermissionSection::render(const Texts &texts, bool granted)
{
    const bool screenCapture = isScreenCapture();
    m_title->setText(texts.title);
    m_requirement->setText(texts.requirement);
    // Symbol, word and tone all follow `granted`, so the state does not rest on colour alone.
    m_status->setSymbol(granted ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"));
    m_status->setText(granted ? L10n::tr("Allowed") : L10n::tr("Not set up"));
    m_status->setTone(granted ? Tone::granted : Tone::placeholder);
    m_explanation->setText(texts.explanation);

    // texts.settingsName is the argument for the placeholder %1$@; the same name goes into the
    // other sections' main button below.
    m_settingsPath->setText(L10n::tr("System Settings → Privacy & Security → %1$@", {texts.settingsName}));
    m_stepTexts[0]->setText(
        screenCapture ? L10n::tr("Use the button below to request permission from macOS, then follow its instructions.")
                      : L10n::tr("Use the button below to open System Settings."));
    m_stepTexts[1]->setText(L10n::tr("Turn on Vantrel in the list. Authenticate on your Mac if prompted."));
    m_stepTexts[2]->setText(L10n::tr("Return to Vantrel and click “Check settings” below."));
    if (screenCapture) {
        // The label has to agree with pressMainButton(), which asks the same question: not yet
        // requested means the press requests, requested means it opens the settings. A change to
        // one condition needs the same change in the other. The label is chosen here only, so it
        // changes with the next render().
        m_mainButton->setText(m_permissions.screenCaptureRequested() ? L10n::tr("Open Screen Recording settings")
                                                                     : L10n::tr("Set up preview permission"));
        m_mainButton->setAccessibleDescription(L10n::tr("Requests Screen Recording permission from macOS the first "
                                                        "time. Complete the permission dialog yourself."));
        m_renameNote->setText(L10n::tr("Depending on your macOS version, this may be called “Screen & System Audio "
                                       "Recording”. Follow any “Quit & Reopen” prompt. If permission is still not "
                                       "detected, quit Vantrel from its menu bar menu and reopen it."));
    } else {
        m_mainButton->setText(L10n::tr("Open %1$@ settings", {texts.settingsName}));
        m_mainButton->setAccessibleDescription(L10n::tr("Turn on Vantrel in System Settings."));
    }
    m_missingGroup->setTitle(L10n::tr("If Vantrel is missing from the list"));
    m_missingText->setText(L10n::tr("Click “Request to appear in the list” and follow the macOS instructions. If it is "
                                    "still missing, click “+” in System Settings and add the Vantrel.app you are "
                                    "running now."));
    m_requestButton->setText(L10n::tr("Request to appear in the list"));
    m_revealButton->setText(L10n::tr("Show this app in Finder"));
    m_copiesNote->setText(L10n::tr("If several copies have the same name, choose the app shown in Finder."));

    // Everything that explains how to grant the permission goes away once it is granted; the
    // heading with the status and the explanation stay. Hiding the group does not close it: if it
    // was open, it is open again when the permission is lost.
    const std::initializer_list<QWidget *> steps{m_settingsPath, m_steps, m_mainButton, m_missingGroup};
    for (QWidget *part : steps)
        part->setVisible(!granted);
    // Needs both conditions: shown for screen capture that is not granted, hidden for screen
    // capture that is granted and for the other kind in either state. It is therefore kept out of
    // the loop above.
    m_renameNote->setVisible(!granted && screenCapture);
}

void PermissionSection::pressMainButton()
{
    // The first press asks for screen capture; once asked in this run, the button opens the page.
    if (isScreenCapture() && !m_permissions.screenCaptureRequested())
        m_permissions.requestScreenCapture();
    else
        m_permissions.openSettings(m_pane);
}

} // namespace vantrel
