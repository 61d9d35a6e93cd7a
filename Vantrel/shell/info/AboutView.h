// The content of the Version information window: version, updates, diagnostics and licence notices.
#pragma once

#include "Vantrel/services/AppReleaseInfo.h"

#include <QString>
#include <QWidget>

class QCheckBox;
class QPushButton;

namespace vantrel {

class AppSettings;
class InfoLabel;
class NoticesSheet;
class UpdateService;

// Made once with its window and kept: "Copied" stays once the diagnostics were copied. It follows
// the update service's flags and the language as they change. Main thread only.
class AboutView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int width = 480;
    // The notices built into the program.
    static constexpr char builtInNotices[] = ":/vantrel/ThirdPartyNotices.txt";

    // `noticesPath`: the notices file the sheet shows. The services outlive the view.
    AboutView(AppSettings &settings, UpdateService &updates, AppReleaseInfo info,
              QString noticesPath = QString::fromLatin1(builtInNotices), QWidget *parent = nullptr);

    // The sheet's text: a line naming the updater and its version, an empty line, then the
    // notices file as it stands; "Could not load license information." when the file is missing,
    // unreadable or not UTF-8.
    static QString licenseText(const QString &noticesPath);

    bool copied() const { return m_copied; }
    // The notices sheet is shown.
    bool noticesShown() const;
    // Shows the notices sheet (as "Licenses" does); it is made on first use.
    void showNotices();

signals:
    // "Check for Updates…".
    void checkForUpdatesRequested();

private:
    void render();
    void copyDiagnostics();
    void toggleAutomaticChecks(bool enabled);

    AppSettings &m_settings;
    UpdateService &m_updates;
    const AppReleaseInfo m_info;
    const QString m_noticesPath;
    bool m_copied = false;
    NoticesSheet *m_notices = nullptr;

    InfoLabel *m_version = nullptr;
    InfoLabel *m_tagline = nullptr;
    InfoLabel *m_updatesTitle = nullptr;
    QWidget *m_configured = nullptr;
    QPushButton *m_checkButton = nullptr;
    QCheckBox *m_automatic = nullptr;
    InfoLabel *m_configuredNote = nullptr;
    QWidget *m_unconfigured = nullptr;
    InfoLabel *m_unavailable = nullptr;
    InfoLabel *m_unavailableNote = nullptr;
    QPushButton *m_copyButton = nullptr;
    QPushButton *m_licensesButton = nullptr;
};

} // namespace vantrel
