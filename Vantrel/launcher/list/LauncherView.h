// The expanded launcher list of one display: header, search row, the application list or window
// grid (or the permission notice, or the loading state), banners, the return row and the footer.
#pragma once

#include "Vantrel/services/RunningApp.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace vantrel {

class AppSettings;
class LauncherBanner;
class LauncherContent;
class LauncherFooter;
class LauncherModel;
class LauncherPermissionNotice;
class LauncherSearchRow;
class LauncherViewHeader;
class PermissionService;
class SearchField;

// All state lives in the model; the view shows it and sends the user's actions back to it. Every
// change of the model, the favorites or the permission flags brings the view up to date once, on
// the next turn of the event loop, in place: rows and cards are reused, and the search field is
// never replaced, so typing keeps its focus, cursor and input-method composition. Names, titles
// and error texts are shown as plain text.
class LauncherView final : public QWidget {
    Q_OBJECT

public:
    // The three objects outlive the view or are checked before each use.
    LauncherView(AppSettings &settings, LauncherModel &model, PermissionService &permissions,
                 QWidget *parent = nullptr);
    ~LauncherView() override;

    // The search field (object name "launcher.searchField"); it takes the keyboard focus when the
    // view comes on screen.
    SearchField &searchField() const;
    // Gives the search field the keyboard focus.
    void focusSearchField();
    // Every text in the current language (also done on its own when the language preference changes).
    void refreshLanguage();

    // Shows another model of the same display (a new showing of the launcher): the rows, cards and
    // their drawn images are kept for the applications and windows it lists again; the list is
    // scrolled back to its first row.
    void setModel(LauncherModel &model);

    // Brings the view up to date at once instead of on the next loop turn.
    void refreshNow();
    bool isRefreshPending() const { return m_refreshPending; }

    // The parts, for the coordinator's key handling and for tests.
    LauncherViewHeader &header() const { return *m_header; }
    LauncherSearchRow &searchRow() const { return *m_search; }
    QStackedWidget &mainArea() const { return *m_main; }
    LauncherPermissionNotice &permissionNotice() const { return *m_notice; }
    QWidget &loadingState() const { return *m_loading; }
    LauncherContent &content() const { return *m_content; }
    LauncherBanner &errorBanner() const { return *m_error; }
    LauncherBanner &returnBanner() const { return *m_returnBanner; }
    QWidget &returnRow() const { return *m_returnRow; }
    QPushButton &returnButton() const { return *m_returnButton; }
    LauncherFooter &footer() const { return *m_footer; }

signals:
    // The user has dragged the panel by its title.
    void dragFinished();
    // The close button was pressed.
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void scheduleRefresh();
    void connectSources();
    void connectModel();
    void connectActions();
    QWidget *makeLoadingState();
    QWidget *makeReturnRow();
    void updateReturnIcon();
    QString hints(bool gridMode, bool queryEmpty) const;
    void showPermissions();
    // The listed application of the process, when the model is there and lists it.
    std::optional<RunningApp> listedApp(std::int32_t processID) const;

    QPointer<AppSettings> m_settings;
    QPointer<LauncherModel> m_model;
    QPointer<PermissionService> m_permissions;

    // Made by makeLoadingState() and makeReturnRow(), so declared before the parts they build.
    QLabel *m_loadingLabel = nullptr;
    QPushButton *m_returnButton = nullptr;
    LauncherViewHeader *m_header;
    LauncherSearchRow *m_search;
    QStackedWidget *m_main;
    LauncherPermissionNotice *m_notice;
    QWidget *m_loading;
    LauncherContent *m_content;
    LauncherBanner *m_error;
    LauncherBanner *m_returnBanner;
    QWidget *m_returnRow;
    LauncherFooter *m_footer;

    bool m_refreshPending = false;
    bool m_selectionMoved = false;
    bool m_appsChanged = true;
};

} // namespace vantrel
