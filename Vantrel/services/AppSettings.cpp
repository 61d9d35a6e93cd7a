// The settings the program keeps between runs, observable, each change written through at once.
#include "Vantrel/services/AppSettings.h"

#include "Vantrel/services/DisplayKey.h"

#include <QUuid>

#include <algorithm>
#include <cmath>

namespace vantrel {

// Members are initialized in the order of their declaration, and the header declares the stores
// ahead of the values; keep it so, because each value is loaded from its store here.
AppSettings::AppSettings(UserDefaults &defaults, Displays &displays, QObject *parent)
    : QObject(parent),
      m_displays(&displays),
      m_store(defaults, QString(PreferencesStore::defaultKey)),
      m_languageStore(defaults, QString(AppLanguageStore::defaultKey)),
      m_favoritesStore(defaults, QString(FavoriteAppsStore::defaultKey)),
      m_cursorStore(defaults, QString(CursorDestinationStore::defaultKey)),
      m_preferences(m_store.load()),
      m_languagePreference(m_languageStore.load()),
      m_favoriteAppIDs(m_favoritesStore.load()),
      m_cursorDestination(m_cursorStore.load())
{
}

void AppSettings::setShortcut(const ShortcutBinding &binding)
{
    if (!binding.isValid())
        return;
    m_preferences.shortcut = binding;
    savePreferences();
}

void AppSettings::setOpacity(double opacity)
{
    // The finite test must come first, because std::clamp hands NaN back unchanged. With the 0.4
    // to 1 range, 0.2 becomes 0.4 and 1.7 becomes 1.
    m_preferences.opacity = std::isfinite(opacity)
                                ? std::clamp(opacity, LauncherPreferences::minOpacity, LauncherPreferences::maxOpacity)
                                : 1.0;
    savePreferences();
}

void AppSettings::savePosition(const Rect &frame, const Screen &screen, bool expanded)
{
    const LauncherPosition position = LauncherPlacement::position(frame.origin(), frame.size(), screen.visibleFrame);
    // A reference, so the insertion below changes the stored map. Only this display's entry in the
    // chosen map is replaced; the other map and other displays keep theirs.
    LauncherPositions &positions = expanded ? m_preferences.listPositions : m_preferences.iconPositions;
    positions.insert_or_assign(DisplayKey::preferenceKey(screen, *m_displays), position);
    savePreferences();
}

// Both maps are emptied before the one save, so observers get a single signal and never see only
// half of the reset.
void AppSettings::resetPositions()
{
    m_preferences.iconPositions.clear();
    m_preferences.listPositions.clear();
    savePreferences();
}

void AppSettings::setLanguagePreference(AppLanguagePreference preference)
{
    if (preference == m_languagePreference)
        return;
    m_languageStore.save(preference);
    m_languagePreference = preference;
    emit languagePreferenceChanged();
}

void AppSettings::toggleFavorite(const RunningApp &app)
{
    // The store drops empty identities, so an empty one could never be shown as saved.
    if (!app.favoriteID || app.favoriteID->isEmpty())
        return;
    // remove() answers whether the identity was there: if it was, the star is now gone; if not, it
    // is added.
    if (!m_favoriteAppIDs.remove(*app.favoriteID))
        m_favoriteAppIDs.insert(*app.favoriteID);
    m_favoritesStore.save(m_favoriteAppIDs);
    emit favoriteAppIDsChanged();
}

void AppSettings::adoptFormerFavorites(const std::vector<RunningApp> &apps)
{
    // Gathered in a first pass because an application later in the list may still go by an
    // identity that an earlier one gave up.
    QSet<QString> current;
    for (const RunningApp &app : apps)
        if (app.favoriteID)
            current.insert(*app.favoriteID);
    bool changed = false;
    for (const RunningApp &app : apps) {
        if (!app.favoriteID || app.favoriteID->isEmpty() || !app.formerFavoriteID
            || current.contains(*app.formerFavoriteID))
            continue;
        // Say "old" is starred and an application now goes by "new" with "old" as its former
        // identity: the star moves to "new". If two applications name the same former identity,
        // the first in the list gets the star, as remove() finds nothing for the second.
        if (m_favoriteAppIDs.remove(*app.formerFavoriteID)) {
            m_favoriteAppIDs.insert(*app.favoriteID);
            changed = true;
        }
    }
    // Without a moved star nothing is written and no signal is sent, so repeated calls with the
    // same applications cost no save.
    if (!changed)
        return;
    m_favoritesStore.save(m_favoriteAppIDs);
    emit favoriteAppIDsChanged();
}

void AppSettings::rememberDisplay(const Screen &screen)
{
    // A key that is not a UUID parses to a null one and is stored as no display. A real one is
    // written in a single form, upper case without braces, whatever form the key had.
    const QUuid uuid = QUuid::fromString(DisplayKey::preferenceKey(screen, *m_displays));
    m_cursorDestination.displayKey =
        uuid.isNull() ? std::nullopt : std::optional<QString>(uuid.toString(QUuid::WithoutBraces).toUpper());
    saveCursorDestination();
}

void AppSettings::setSelectionShortcut(const ShortcutBinding &binding)
{
    if (!binding.isValid())
        return;
    m_cursorDestination.selectionShortcut = binding;
    saveCursorDestination();
}

// Callers change m_preferences first. Nothing compares old and new here, so setting an equal value
// still saves and signals, unlike the language choice.
void AppSettings::savePreferences()
{
    m_store.save(m_preferences);
    emit preferencesChanged();
}

void AppSettings::saveCursorDestination()
{
    m_cursorStore.save(m_cursorDestination);
    emit cursorDestinationChanged();
}

} // namespace vantrel
