// The Settings window's content: every stored preference in one grouped form, changed at once.
#pragma once

#include "core/ShortcutBinding.h"
#include "core/Subscription.h"
#include "platform/Displays.h"
#include "Vantrel/services/AppReleaseInfo.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;

namespace vantrel {

class AppSettings;
class GlobalShortcut;
class HotKeys;
class ShortcutSettingsSection;

// Keeps no preference of its own: every change goes through AppSettings or the signals, and
// every text and value is read again when the settings, either shortcut's status or the displays
// change (a new language shows at once). Recording a combination in either section pauses both
// shortcuts until it ends; hiding the view ends it. Main thread only.
class SettingsView final : public QWidget {
    Q_OBJECT

public:
    // All outlive the view.
    struct Services {
        AppSettings &settings;
        GlobalShortcut &shortcut;          // the launcher shortcut
        GlobalShortcut &selectionShortcut; // the display shortcut
        AppReleaseInfo releaseInfo;
        Displays &displays;
        HotKeys &hotKeys; // tells which key of the table a pressed key is
    };
    static constexpr int formWidth = 610;

    explicit SettingsView(Services services, QWidget *parent = nullptr);
    ~SettingsView() override;

    // The work-area height (logical pixels) less 100, within 400...700 where the work area has
    // room for 400, else less than 400; 700 without a work area.
    static int formHeight(std::optional<double> visibleHeight);
    // The logical height of the work area of the monitor the window opens on, which the form's
    // height follows from now on; until then, the main screen's.
    void setWorkAreaHeight(int height);
    // "Not selected", "Disconnected", or the remembered display's name.
    QString destinationName() const;
    // Ends a recording in either section (for example when the tray menu opens).
    void finishRecording();

    ShortcutSettingsSection &launcherSection() const { return *m_launcherSection; }
    ShortcutSettingsSection &displaySection() const { return *m_displaySection; }

signals:
    // A recorded combination to apply to the launcher or the display shortcut.
    void shortcutApplied(const ShortcutBinding &binding);
    void selectionShortcutApplied(const ShortcutBinding &binding);
    void chooseDisplayRequested();
    void permissionsRequested();
    void aboutRequested();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    std::optional<double> workAreaHeight() const;
    void build();
    void render();
    void recordingChanged(bool started);
    // "English" or "日本語" for "en" or "ja", whatever the interface language.
    static QString nativeName(const QString &language);

    AppSettings &m_settings;
    QPointer<GlobalShortcut> m_shortcut;
    QPointer<GlobalShortcut> m_selectionShortcut;
    const AppReleaseInfo m_releaseInfo;
    Displays &m_displays;
    HotKeys &m_hotKeys;
    std::vector<Screen> m_screens;
    Subscription m_displayChanges;

    QGroupBox *m_languageBox = nullptr;
    QLabel *m_languageLabel = nullptr;
    QComboBox *m_languagePicker = nullptr;
    QLabel *m_languageCaption = nullptr;
    ShortcutSettingsSection *m_launcherSection = nullptr;
    ShortcutSettingsSection *m_displaySection = nullptr;
    QGroupBox *m_destinationBox = nullptr;
    QLabel *m_rememberedLabel = nullptr;
    QLabel *m_rememberedValue = nullptr;
    QPushButton *m_chooseDisplayButton = nullptr;
    QLabel *m_destinationCaption = nullptr;
    QLabel *m_switchCaption = nullptr;
    QGroupBox *m_favoritesBox = nullptr;
    QLabel *m_favoritesText = nullptr;
    QLabel *m_favoritesCaption = nullptr;
    QGroupBox *m_appearanceBox = nullptr;
    QLabel *m_opacityLabel = nullptr;
    QSlider *m_opacitySlider = nullptr;
    std::optional<int> m_workAreaHeight;
    QLabel *m_opacityPercent = nullptr;
    QLabel *m_opacityCaption = nullptr;
    QPushButton *m_restoreOpacityButton = nullptr;
    QLabel *m_dragText = nullptr;
    QLabel *m_listDragCaption = nullptr;
    QPushButton *m_resetPositionsButton = nullptr;
    QPushButton *m_permissionsButton = nullptr;
    QGroupBox *m_versionBox = nullptr;
    QLabel *m_versionText = nullptr;
    QPushButton *m_versionButton = nullptr;
};

} // namespace vantrel
