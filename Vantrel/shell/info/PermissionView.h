// The content of the Permissions and help window: both permissions, how to grant them, the shortcuts.
#pragma once

#include <QSize>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <optional>

class QPushButton;

namespace vantrel {

class AppSettings;
class InfoLabel;
class InfoProminentButton;
class InfoSymbolLabel;
class PermissionSection;
class PermissionService;

// Made anew each time its window opens, so "Check settings" and the open groups start over. It
// follows the permission flags, the settings' shortcuts and language as they change, and reads
// the flags again on a timer that runs only while the view is shown. Main thread only.
class PermissionView final : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultRefreshInterval{2000};
    static constexpr int width = 620;

    // `shortcut`: the shortcuts' registration problems, one line each; empty when both are
    // registered. `visibleHeight`: the height of the work area of the screen the window opens on,
    // none without a screen. The services outlive the view.
    PermissionView(PermissionService &permissions, AppSettings &settings, QString shortcut,
                   std::optional<double> visibleHeight,
                   std::chrono::milliseconds refreshInterval = defaultRefreshInterval, QWidget *parent = nullptr);

    // The largest size: 620 wide; the work area's height less 100, kept within 400...760 (760
    // without a screen, 400 when the height is not a number). The view is as tall as its content
    // needs within 400 and that height, so no half of it stays blank.
    static QSize frameSize(std::optional<double> visibleHeight);

    // Both permissions are granted.
    bool isComplete() const;
    bool checkedSettings() const { return m_checkedSettings; }
    const QTimer &refreshTimer() const { return m_timer; }

signals:
    // "Show launcher", "Get started" and "Continue without previews"; a receiver that replaces the
    // view deletes it later (deleteLater).
    void startRequested();
    // "Set up later".
    void laterRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Reads both flags again.
    void refreshPermissions();
    void checkSettings();
    void render();
    QWidget *makeHeader();
    QWidget *makeFooter();
    QString statusMessage() const;
    // As tall as the sections and the footer need, within 400 and the work area's bound.
    void fitHeight();

    PermissionService &m_permissions;
    AppSettings &m_settings;
    const QString m_shortcut;
    bool m_checkedSettings = false;
    QTimer m_timer;
    int m_largestHeight = 0; // frameSize()'s height: the work area's bound
    QWidget *m_sections = nullptr;
    QWidget *m_footer = nullptr;

    InfoLabel *m_title = nullptr;
    InfoLabel *m_subtitle = nullptr;
    PermissionSection *m_accessibility = nullptr;
    PermissionSection *m_screenCapture = nullptr;
    InfoSymbolLabel *m_privacyNote = nullptr;
    InfoSymbolLabel *m_settingsError = nullptr;
    InfoSymbolLabel *m_shortcutProblem = nullptr;
    QWidget *m_completeFooter = nullptr;
    InfoProminentButton *m_showLauncher = nullptr;
    QWidget *m_setupActions = nullptr;
    InfoLabel *m_statusMessage = nullptr;
    QPushButton *m_laterButton = nullptr;
    QPushButton *m_checkButton = nullptr;
    InfoProminentButton *m_startButton = nullptr;
};

} // namespace vantrel
