// The content of the Version information window: version, updates, diagnostics and licence notices.
#include "Vantrel/shell/info/AboutView.h"

#include "platform/updater/FeedUpdater.h"
#include "Vantrel/services/AppSettings.h"
#include "Vantrel/services/L10n.h"
#include "Vantrel/services/UpdateService.h"
#include "Vantrel/shell/info/NoticesSheet.h"
#include "Vantrel/ui/Divider.h"
#include "Vantrel/ui/InfoLabel.h"
#include "Vantrel/ui/VantrelMark.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace vantrel {

namespace {

// A column of widgets without margins, `spacing` apart.
QVBoxLayout *columnOf(QWidget *owner, int spacing)
{
    // Constructing the layout with `owner` installs it there and gives it to `owner`, so callers
    // only add widgets. The zero margins replace the style's own, which would indent a box against
    // the rest of the view.
    auto *column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

} // namespace

// Builds the widgets once and leaves the changing texts, states and visibility to render(), which
// runs for the first time on the last line. The widgets are made without a parent: joining a
// layout that ends in `column` makes them children of the view or of one of its boxes, which then
// delete them.
AboutView::AboutView(AppSettings &settings, UpdateService &updates, AppReleaseInfo info, QString noticesPath,
                     QWidget *parent)
    : QWidget(parent),
      m_settings(settings),
      m_updates(updates),
      m_info(std::move(info)),
      m_noticesPath(std::move(noticesPath))
{
    setObjectName(QStringLiteral("about.view"));
    // `width` is the class constant 480, which hides QWidget::width(). With a margin of 24 on each
    // side the content gets 480 - 48 = 432.
    setFixedWidth(width);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);

    auto *heading = new QHBoxLayout;
    heading->setSpacing(14);
    heading->addWidget(new VantrelMark(44), 0, Qt::AlignVCenter);
    auto *names = new QVBoxLayout;
    names->setSpacing(5);
    // The product name stands as it is in every language.
    auto *product = new InfoLabel(TextRole::title, Tone::primary, false);
    product->setWeight(QFont::Bold);
    product->setText(QStringLiteral("Vantrel"));
    names->addWidget(product);
    m_version = new InfoLabel(TextRole::body, Tone::primary, false);
    m_version->setObjectName(QStringLiteral("about.version"));
    m_version->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    names->addWidget(m_version);
    heading->addLayout(names, 1);
    column->addLayout(heading);

    m_tagline = new InfoLabel(TextRole::body, Tone::placeholder, true);
    m_tagline->setObjectName(QStringLiteral("about.tagline"));
    column->addWidget(m_tagline);
    column->addWidget(new Divider(Divider::Surface::window));
    m_updatesTitle = new InfoLabel(TextRole::headline, Tone::primary, false);
    column->addWidget(m_updatesTitle);

    // This box and m_unconfigured below are both built whatever the service says. render() shows
    // exactly one of them, so a change of isConfigured() needs no rebuilding.
    m_configured = new QWidget;
    m_configured->setObjectName(QStringLiteral("about.updatesConfigured"));
    QVBoxLayout *configured = columnOf(m_configured, 8);
    m_checkButton = new QPushButton;
    m_checkButton->setObjectName(QStringLiteral("about.checkButton"));
    m_checkButton->setAutoDefault(false);
    configured->addWidget(m_checkButton, 0, Qt::AlignLeft);
    m_automatic = new QCheckBox;
    m_automatic->setObjectName(QStringLiteral("about.automaticToggle"));
    configured->addWidget(m_automatic);
    m_configuredNote = new InfoLabel(TextRole::caption, Tone::placeholder, true);
    m_configuredNote->setObjectName(QStringLiteral("about.updatesNote"));
    configured->addWidget(m_configuredNote);
    column->addWidget(m_configured);

    m_unconfigured = new QWidget;
    m_unconfigured->setObjectName(QStringLiteral("about.updatesUnavailable"));
    QVBoxLayout *unconfigured = columnOf(m_unconfigured, 8);
    m_unavailable = new InfoLabel(TextRole::body, Tone::primary, true);
    m_unavailable->setObjectName(QStringLiteral("about.unavailable"));
    unconfigured->addWidget(m_unavailable);
    m_unavailableNote = new InfoLabel(TextRole::caption, Tone::placeholder, true);
    m_unavailableNote->setObjectName(QStringLiteral("about.unavailableNote"));
    unconfigured->addWidget(m_unavailableNote);
    column->addWidget(m_unconfigured);

    column->addWidget(new Divider(Divider::Surface::window));
    auto *bottom = new QHBoxLayout;
    m_copyButton = new QPushButton;
    m_copyButton->setObjectName(QStringLiteral("about.copyButton"));
    m_copyButton->setAutoDefault(false);
    bottom->addWidget(m_copyButton);
    bottom->addStretch(1);
    m_licensesButton = new QPushButton;
    m_licensesButton->setObjectName(QStringLiteral("about.licensesButton"));
    m_licensesButton->setAutoDefault(false);
    bottom->addWidget(m_licensesButton);
    column->addLayout(bottom);

    // Signal to signal: the view passes the wish on and starts no check itself.
    connect(m_checkButton, &QPushButton::clicked, this, &AboutView::checkForUpdatesRequested);
    // clicked, not toggled: only the user's flips reach the updater.
    connect(m_automatic, &QCheckBox::clicked, this, &AboutView::toggleAutomaticChecks);
    connect(m_copyButton, &QPushButton::clicked, this, &AboutView::copyDiagnostics);
    connect(m_licensesButton, &QPushButton::clicked, this, &AboutView::showNotices);

    // Each of these signals refreshes the whole view, so render() must not depend on which one
    // arrived.
    connect(&m_updates, &UpdateService::isConfiguredChanged, this, &AboutView::render);
    connect(&m_updates, &UpdateService::canCheckChanged, this, &AboutView::render);
    connect(&m_updates, &UpdateService::automaticallyChecksChanged, this, &AboutView::render);
    connect(&m_settings, &AppSettings::languagePreferenceChanged, this, &AboutView::render);
    render();
}

// Reads the file anew at each call and keeps nothing. A failure to open, read or decode ends in
// the same fallback text. An empty but readable file is no failure: the result is then the
// updater's line with nothing after the empty line.
QString AboutView::licenseText(const QString &noticesPath)
{
    QFile file(noticesPath);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        QStringDecoder decoder(QStringDecoder::Utf8);
        // decode() only prepares the conversion; turning its result into a QString runs it. The
        // decoder knows of invalid bytes only after this line, so hasError() has to be asked below
        // it.
        const QString text = decoder.decode(bytes);
        // readAll() cannot report a failure in its result, so a read that broke off shows only in
        // the file's error state.
        if (file.error() == QFileDevice::NoError && !decoder.hasError())
            return FeedUpdater::nameAndVersion() + QStringLiteral("\n\n") + text;
    }
    return L10n::tr("Could not load license information.");
}

bool AboutView::noticesShown() const
{
    // The sheet is null until showNotices() has run once, and after closing it still exists,
    // hidden. Both tests are needed.
    return m_notices && m_notices->isVisible();
}

void AboutView::showNotices()
{
    if (!m_notices)
        m_notices = new NoticesSheet(this);
    // Set at each opening, also on a reused sheet, so it shows the file's present content. open()
    // below returns at once instead of waiting for the sheet to close.
    m_notices->setNotices(licenseText(m_noticesPath));
    m_notices->open();
}

void AboutView::copyDiagnostics()
{
    QGuiApplication::clipboard()->setText(m_info.diagnosticSummary(), QClipboard::Clipboard);
    // Has to be set before render(), which chooses the button's text by it.
    m_copied = true;
    render();
}

// The click has already changed the box when this runs. If updates are not configured, a flip to
// on reaches no setter, and render() puts the box back to automaticallyChecks().
void AboutView::toggleAutomaticChecks(bool enabled)
{
    if (m_updates.isConfigured())
        m_updates.setAutomaticallyChecks(enabled);
    // The box shows the updater's setting, whatever it made of the flip.
    render();
}

// Brings the widgets in line with the services, m_info and m_copied as they are now. It remembers
// nothing between calls, so running it twice in a row gives the same result; it does need the
// constructor's widgets to exist.
void AboutView::render()
{
    const bool configured = m_updates.isConfigured();
    m_version->setText(m_info.displayVersion());
    m_tagline->setText(L10n::tr("Bring a window to the screen you want."));
    m_updatesTitle->setText(L10n::tr("Updates"));

    // Both boxes already have a parent here. On a parentless widget setVisible(true) would open a
    // separate window.
    m_configured->setVisible(configured);
    m_unconfigured->setVisible(!configured);
    m_checkButton->setText(L10n::tr("Check for Updates…"));
    // canCheck() is asked separately from isConfigured(): the button can be visible and still
    // disabled.
    m_checkButton->setEnabled(m_updates.canCheck());
    m_automatic->setText(L10n::tr("Automatically check for updates"));
    // setChecked() may emit toggled but does not emit clicked, so this does not lead back into
    // toggleAutomaticChecks().
    m_automatic->setChecked(m_updates.automaticallyChecks());
    m_configuredNote->setText(
        L10n::tr("You will be notified when a new version is available. You can review it before installing."));
    m_unavailable->setText(L10n::tr("Updates are not available in this development version yet."));
    m_unavailableNote->setText(L10n::tr("Once updates are available, you can check for and install them here."));

    m_copyButton->setText(m_copied ? L10n::tr("Copied") : L10n::tr("Copy diagnostic information"));
    m_licensesButton->setText(L10n::tr("Licenses"));
    // The sheet may be open while the language changes. Before its first use there is nothing to
    // refresh, since setNotices() sets its texts then.
    if (m_notices)
        m_notices->refreshLanguage();
}

} // namespace vantrel
