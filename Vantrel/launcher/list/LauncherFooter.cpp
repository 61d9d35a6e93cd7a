// The launcher list's footer: key hints, or a progress line while windows move or return, and the
// button to the Permissions and help window.
#include "Vantrel/launcher/list/LauncherFooter.h"

#include "Vantrel/services/L10n.h"
#include "Vantrel/ui/ActivityIndicator.h"
#include "Vantrel/ui/ElidedLabel.h"
#include "Vantrel/ui/SymbolButton.h"
#include "Vantrel/ui/TextStyle.h"

#include <QHBoxLayout>

namespace vantrel {

// Sets an indicator, a status text that takes the spare width and a permissions button in one row.
// The owner supplies the status through setStatus() and hears of a button press through
// permissionsRequested(). The indicator starts hidden, and the button gets its texts from
// refreshLanguage() before the constructor ends.
LauncherFooter::LauncherFooter(QWidget *parent)
    : QWidget(parent),
      m_progress(new ActivityIndicator(12)),
      m_status(new ElidedLabel(Tone::secondary)),
      m_permissions(new SymbolButton(QStringLiteral("hand.raised"), QSize(22, 22), 15, Tone::secondary))
{
    setObjectName(QStringLiteral("launcher.footer"));
    m_progress->setObjectName(QStringLiteral("launcher.progress"));
    m_status->setObjectName(QStringLiteral("launcher.status"));
    m_permissions->setObjectName(QStringLiteral("launcher.permissionsButton"));
    m_status->setFont(TextStyle::font(TextRole::caption, font()));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(6);
    layout->addWidget(m_progress, 0, Qt::AlignVCenter);
    layout->addWidget(m_status, 1, Qt::AlignVCenter);
    layout->addWidget(m_permissions, 0, Qt::AlignVCenter);
    m_progress->hide();
    connect(m_permissions, &QAbstractButton::clicked, this, &LauncherFooter::permissionsRequested);
    refreshLanguage();
}

void LauncherFooter::setStatus(const QString &text, bool busy)
{
    // Both parts are set at each call, so nothing of the earlier status is left over.
    m_progress->setVisible(busy);
    m_status->setText(text);
}

void LauncherFooter::setPermissionsEnabled(bool enabled)
{
    // Only the button is switched off; the status text keeps its normal look.
    m_permissions->setEnabled(enabled);
}

void LauncherFooter::refreshLanguage()
{
    // The status text is not touched here: it arrives already translated and changes language with
    // the next setStatus().
    m_permissions->setHelp(L10n::tr(QStringLiteral("Permissions and help")));
    m_permissions->setAccessibleName(L10n::tr(QStringLiteral("Permissions and help")));
}

} // namespace vantrel
