// Makes a launcher panel one of its four kinds: the icon, the list, the display chooser, the waiting panel.
#include "Vantrel/launcher/panels/LauncherPanelKinds.h"

#include "Vantrel/services/AppSettings.h"
#include "Vantrel/services/DisplayKey.h"
#include "Vantrel/services/L10n.h"
#include "Vantrel/launcher/panels/LauncherIconBackdrop.h"
#include "Vantrel/launcher/panels/LauncherIconButton.h"
#include "Vantrel/launcher/panels/LauncherPanel.h"
#include "Vantrel/launcher/panels/LauncherPanelLayout.h"

#include <QPointer>

namespace vantrel::LauncherPanelKinds {

namespace {

std::optional<LauncherPosition> savedPosition(const LauncherPositions &positions, const QString &key)
{
    // No entry means no saved place: the nullopt makes LauncherPanelLayout::origin() fall back to
    // the default one.
    if (const auto it = positions.find(key); it != positions.end())
        return it->second;
    return std::nullopt;
}

// Key-ability, opacity and frame of a kind, in the order the panel shows them.
void shape(LauncherPanel &panel, LauncherPanelKind kind, const Rect &area, double alpha,
           const std::optional<LauncherPosition> &saved)
{
    // Key-ability and opacity are set for each kind, because a panel switched from list to icon or
    // back still carries the other kind's values.
    panel.setAcceptsKeys(LauncherPanelLayout::acceptsKeys(kind));
    panel.setAlpha(alpha);
    // The scale is that of the display owning `area`, not of wherever the panel sits now. The
    // layout's lengths are logical: at scale 2 an icon's 64 becomes 128 X pixels.
    const double scale = panel.pixelRatio(area);
    const Size size = LauncherPanelLayout::contentSize(kind, area, scale);
    // The size comes first because centring needs it: a list with no saved position in a 1000 x
    // 600 area at scale 1 is 560 x 568, so its origin lies 280 left of and 284 below the centre.
    panel.setFrame(Rect(LauncherPanelLayout::origin(kind, area, size, saved, scale), size));
    panel.update();
}

} // namespace

LauncherIconButton &collapse(LauncherPanel &panel, const Screen &screen, AppSettings &settings, Displays &displays)
{
    const LauncherPreferences &preferences = settings.preferences();
    const QString key = DisplayKey::preferenceKey(screen, displays);
    const Rect area = screen.visibleFrame;
    shape(panel, LauncherPanelKind::icon, area, preferences.opacity, savedPosition(preferences.iconPositions, key));

    auto *backdrop = new LauncherIconBackdrop;
    auto *button = new LauncherIconButton(screen.localizedName);
    backdrop->setContent(button);
    // `area` is copied, so drags stay bound to the work area as it was at this call. The panel is
    // the connection's context, so the captured reference is not used once the panel is gone.
    QObject::connect(button, &LauncherIconButton::dragMoved, &panel, [&panel, area](Point origin) {
        panel.setFrameOrigin(LauncherPlacement::constrained(origin, panel.frame().size(), area));
    });
    // The context here is the settings object, so the panel's lifetime is checked through the
    // QPointer instead.
    QObject::connect(button, &LauncherIconButton::dragFinished, &settings,
                     [&settings, weakPanel = QPointer<LauncherPanel>(&panel), screen] {
                         if (weakPanel)
                             settings.savePosition(weakPanel->frame(), screen, false);
                     });
    // Makes backdrop and button descendants of the panel; the returned reference holds only until
    // other content replaces them.
    panel.setContent(backdrop, LauncherPanelLayout::cornerRadius(LauncherPanelKind::icon));
    return *button;
}

void expand(LauncherPanel &panel, const Screen &screen, AppSettings &settings, Displays &displays, QWidget *content)
{
    shapeAsList(panel, screen, settings, displays);
    setListContent(panel, content);
}

void shapeAsList(LauncherPanel &panel, const Screen &screen, AppSettings &settings, Displays &displays)
{
    const QString key = DisplayKey::preferenceKey(screen, displays);
    shape(panel, LauncherPanelKind::list, screen.visibleFrame, 1.0,
          savedPosition(settings.preferences().listPositions, key));
}

void setListContent(LauncherPanel &panel, QWidget *content)
{
    panel.setContent(content, LauncherPanelLayout::cornerRadius(LauncherPanelKind::list));
}

std::unique_ptr<LauncherPanel> makeDisplayChooserPanel(PanelWindows &windows, const Screen &screen, QWidget *content)
{
    auto panel = std::make_unique<LauncherPanel>(windows, LauncherPanel::Style::borderless);
    shape(*panel, LauncherPanelKind::displayChooser, screen.visibleFrame, 1.0, std::nullopt);
    panel->setContent(content, LauncherPanelLayout::cornerRadius(LauncherPanelKind::displayChooser));
    return panel;
}

std::unique_ptr<LauncherPanel> makeWaitingPanel(PanelWindows &windows, const Screen &screen, QWidget *content)
{
    auto panel = std::make_unique<LauncherPanel>(windows, LauncherPanel::Style::nonActivating);
    // With no saved position the panel lands 16 + 12 = 28 logical pixels above the bottom, which
    // is 56 X pixels at scale 2.
    shape(*panel, LauncherPanelKind::waiting, screen.visibleFrame, 1.0, std::nullopt);
    panel->setWindowTitle(L10n::tr("Waiting for a new window"));
    panel->setContent(content, LauncherPanelLayout::cornerRadius(LauncherPanelKind::waiting));
    return panel;
}

} // namespace vantrel::LauncherPanelKinds
