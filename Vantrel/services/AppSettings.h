// The settings the program keeps between runs, observable, each change written through at once.
#pragma once

#include "core/CursorDestination.h"
#include "core/FavoriteAppsStore.h"
#include "core/LanguagePreference.h"
#include "core/LauncherPreferences.h"
#include "core/PreferencesStore.h"
#include "platform/Displays.h"
#include "Vantrel/services/RunningApp.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <vector>

namespace vantrel {

// The one object through which views and the launcher read and change the persisted preferences.
// Every change is saved whole to its store before its change signal is sent, so an observer (or
// a crash right after) never sees a value the store lacks. Main thread only; no operation fails.
class AppSettings final : public QObject {
    Q_OBJECT
    Q_PROPERTY(vantrel::LauncherPreferences preferences READ preferences NOTIFY preferencesChanged)
    Q_PROPERTY(
        vantrel::AppLanguagePreference languagePreference READ languagePreference NOTIFY languagePreferenceChanged)
    Q_PROPERTY(QSet<QString> favoriteAppIDs READ favoriteAppIDs NOTIFY favoriteAppIDsChanged)
    Q_PROPERTY(
        vantrel::CursorDestinationPreferences cursorDestination READ cursorDestination NOTIFY cursorDestinationChanged)

public:
    // Loads the four stores from the defaults. Both must outlive the object; the displays give the
    // keys under which per-display positions and the destination display are filed.
    AppSettings(UserDefaults &defaults, Displays &displays, QObject *parent = nullptr);

    const LauncherPreferences &preferences() const { return m_preferences; }
    AppLanguagePreference languagePreference() const { return m_languagePreference; }
    const QSet<QString> &favoriteAppIDs() const { return m_favoriteAppIDs; }
    const CursorDestinationPreferences &cursorDestination() const { return m_cursorDestination; }

    // Ignored unless the binding is valid.
    void setShortcut(const ShortcutBinding &binding);
    // Clamped to 0.4...1; a non-finite value becomes 1.
    void setOpacity(double opacity);
    // Files the panel frame's place within the screen's work area (both y-up screen coordinates)
    // under the screen's display key: as the list position when `expanded`, else as the icon's.
    void savePosition(const Rect &frame, const Screen &screen, bool expanded);
    // Forgets every icon and list position.
    void resetPositions();
    // Does nothing for the current choice; otherwise saves, then publishes: the new choice is in
    // force for every text by the time languagePreferenceChanged is sent.
    void setLanguagePreference(AppLanguagePreference preference);
    // Adds or removes the application's favorite identity; an application without one is ignored.
    void toggleFavorite(const RunningApp &app);
    // Moves each star filed under a listed application's former identity to its current one, so a
    // favorite survives the application being recognized by a new identity; a former identity that
    // a listed application still goes by keeps its star.
    void adoptFormerFavorites(const std::vector<RunningApp> &apps);
    // Remembers the screen as the destination display; one without a UUID key is remembered as none.
    void rememberDisplay(const Screen &screen);
    // Ignored unless the binding is valid.
    void setSelectionShortcut(const ShortcutBinding &binding);

signals:
    void preferencesChanged();
    void languagePreferenceChanged();
    void favoriteAppIDsChanged();
    void cursorDestinationChanged();

private:
    void savePreferences();
    void saveCursorDestination();

    Displays *m_displays;
    PreferencesStore m_store;
    AppLanguageStore m_languageStore;
    FavoriteAppsStore m_favoritesStore;
    CursorDestinationStore m_cursorStore;

    LauncherPreferences m_preferences;
    AppLanguagePreference m_languagePreference;
    QSet<QString> m_favoriteAppIDs;
    CursorDestinationPreferences m_cursorDestination;
};

} // namespace vantrel
