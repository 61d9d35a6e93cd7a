// The expanded launcher list of one display: header, search row, the application list or window
// grid (or the permission notice, or the loading state), banners, the return row and the footer.
#include "Vantrel/launcher/list/LauncherView.h"

#include "Vantrel/services/AppSettings.h"
#include "Vantrel/services/L10n.h"
#include "Vantrel/services/PermissionService.h"
#include "Vantrel/services/WindowReturnService.h"
#include "Vantrel/launcher/list/LauncherAppList.h"
#include "Vantrel/launcher/list/LauncherBanner.h"
#include "Vantrel/launcher/list/LauncherContent.h"
#include "Vantrel/launcher/list/LauncherFooter.h"
#include "Vantrel/launcher/list/LauncherPermissionNotice.h"
#include "Vantrel/launcher/list/LauncherSearchRow.h"
#include "Vantrel/launcher/list/LauncherViewHeader.h"
#include "Vantrel/launcher/list/LauncherWindowGrid.h"
#include "Vantrel/launcher/list/SearchField.h"
#include "Vantrel/launcher/model/LauncherModel.h"
#include "Vantrel/ui/ActivityIndicator.h"
#include "Vantrel/ui/Divider.h"
#include "Vantrel/ui/LauncherListAppearance.h"
#include "Vantrel/ui/PlainToolTip.h"
#include "Vantrel/ui/SymbolImage.h"
#include "Vantrel/ui/TextStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace vantrel {

namespace {

// The product name stands alone as the title's fallback and is not translated.
const QString productName = QStringLiteral("Vantrel");

} // namespace

// makeLoadingState() and makeReturnRow() run among the initialisers and also fill m_loadingLabel
// and m_returnButton. A default initialiser on either of these, declared after m_loading or
// m_returnRow, would wipe the pointer again.
LauncherView::LauncherView(AppSettings &settings, LauncherModel &model, PermissionService &permissions, QWidget *parent)
    : QWidget(parent),
      m_settings(&settings),
      m_model(&model),
      m_permissions(&permissions),
      m_header(new LauncherViewHeader),
      m_search(new LauncherSearchRow),
      m_main(new QStackedWidget),
      m_notice(new LauncherPermissionNotice),
      m_loading(makeLoadingState()),
      m_content(new LauncherContent),
      m_error(new LauncherBanner(LauncherBanner::Kind::error)),
      m_returnBanner(new LauncherBanner(LauncherBanner::Kind::summary)),
      m_returnRow(makeReturnRow()),
      m_footer(new LauncherFooter)
{
    setObjectName(QStringLiteral("launcher.view"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_main->setObjectName(QStringLiteral("launcher.mainArea"));
    // The three pages share the area that takes the spare height; refreshNow() picks the one on
    // top.
    m_main->addWidget(m_notice);
    m_main->addWidget(m_loading);
    m_main->addWidget(m_content);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(new Divider(Divider::Surface::list));
    layout->addWidget(m_search);
    layout->addWidget(new Divider(Divider::Surface::list));
    layout->addWidget(m_main, 1);
    layout->addWidget(m_error);
    layout->addWidget(m_returnBanner);
    layout->addWidget(m_returnRow);
    layout->addWidget(new Divider(Divider::Surface::list));
    layout->addWidget(m_footer);

    connectActions();
    connectSources();
    refreshLanguage();
    // Run directly, so the view is filled when the constructor returns. The refresh that
    // refreshLanguage() queued still follows and repeats the same work.
    refreshNow();
}

LauncherView::~LauncherView() = default;

QWidget *LauncherView::makeLoadingState()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("launcher.loading"));
    auto *layout = new QVBoxLayout(page);
    layout->setSpacing(8);
    layout->addStretch(1);
    layout->addWidget(new ActivityIndicator(24), 0, Qt::AlignHCenter);
    auto *label = new QLabel;
    label->setObjectName(QStringLiteral("launcher.loadingLabel"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    // The label has no text yet; refreshLanguage() sets it through this pointer.
    m_loadingLabel = label;
    layout->addWidget(label);
    layout->addStretch(1);
    return page;
}

QWidget *LauncherView::makeReturnRow()
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("launcher.returnRow"));
    auto *layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The divider is part of the row, so it disappears together with the button in grid mode.
    layout->addWidget(new Divider(Divider::Surface::list));
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(14, 10, 14, 10);
    m_returnButton = new QPushButton;
    m_returnButton->setObjectName(QStringLiteral("launcher.returnButton"));
    // A click must leave the keyboard with the search field, where typing and arrow keys are
    // expected.
    m_returnButton->setFocusPolicy(Qt::NoFocus);
    m_returnButton->setAutoDefault(false);
    m_returnButton->setFont(TextStyle::font(TextRole::callout, font()));
    buttons->addWidget(m_returnButton);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    return row;
}

void LauncherView::connectActions()
{
    // The handlers look up m_model when they run instead of capturing the model, so these
    // connections stay valid after setModel() and do nothing without a model.
    const auto refresh = [this] {
        if (m_model)
            m_model->refresh();
    };
    connect(m_header, &LauncherViewHeader::backClicked, this, [this] {
        if (m_model)
            m_model->back();
    });
    connect(m_header, &LauncherViewHeader::refreshClicked, this, refresh);
    connect(m_header, &LauncherViewHeader::closeClicked, this, &LauncherView::closeRequested);
    connect(m_header, &LauncherViewHeader::dragFinished, this, &LauncherView::dragFinished);

    connect(m_search, &LauncherSearchRow::edited, this, [this](const QString &text) {
        if (m_model)
            m_model->setQuery(text);
    });
    connect(m_search, &LauncherSearchRow::cleared, this, [this] {
        if (!m_model)
            return;
        m_model->setQuery(QString());
        // Empties the field at once instead of waiting for the queued refresh, and takes the text
        // from the model so the two agree.
        m_search->setQuery(m_model->query());
    });

    connect(m_notice, &LauncherPermissionNotice::openSettingsClicked, this, &LauncherView::showPermissions);
    connect(m_notice, &LauncherPermissionNotice::checkAgainClicked, this, refresh);
    connect(m_footer, &LauncherFooter::permissionsRequested, this, &LauncherView::showPermissions);
    connect(m_returnButton, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->returnWindows();
    });

    LauncherAppList &list = m_content->appList();
    // The list reports only a process ID. If that app has left the model's list in the meantime,
    // listedApp() finds nothing and the click is dropped.
    connect(&list, &LauncherAppList::appActivated, this, [this](std::int32_t processID) {
        if (const std::optional<RunningApp> app = listedApp(processID))
            m_model->selectApp(*app);
    });
    connect(&list, &LauncherAppList::favoriteToggled, this, [this](std::int32_t processID) {
        if (const std::optional<RunningApp> app = listedApp(processID))
            m_model->toggleFavorite(*app);
    });
    connect(&m_content->windowGrid(), &LauncherWindowGrid::cardActivated, this, [this](const QUuid &windowID) {
        if (!m_model)
            return;
        // Looked up among the windows that pass the query; an ID that is no longer there does
        // nothing.
        for (const WindowRecord &window : m_model->filteredWindows()) {
            if (window.id == windowID) {
                m_model->move(window);
                return;
            }
        }
    });
    connect(m_content, &LauncherContent::columnsChanged, this, [this](int columns) {
        if (m_model)
            m_model->setWindowColumns(columns);
    });
}

// Searches all the model's apps, not the filtered ones, so a row that the query has just filtered
// out is still found. The result is empty without a model too, which is why callers use m_model
// unchecked once they hold an app.
std::optional<RunningApp> LauncherView::listedApp(std::int32_t processID) const
{
    if (!m_model)
        return std::nullopt;
    for (const RunningApp &app : m_model->apps()) {
        if (app.processID == processID)
            return app; // a copy: the model replaces its list while it acts on the row
    }
    return std::nullopt;
}

void LauncherView::connectSources()
{
    // Kept apart because setModel() runs it again for each new model, while the settings and
    // permission connections below are made once.
    connectModel();
    connect(m_settings, &AppSettings::favoriteAppIDsChanged, this, &LauncherView::scheduleRefresh);
    connect(m_settings, &AppSettings::languagePreferenceChanged, this, &LauncherView::refreshLanguage);
    connect(m_permissions, &PermissionService::accessibilityChanged, this, &LauncherView::scheduleRefresh);
}

void LauncherView::connectModel()
{
    LauncherModel *model = m_model;
    // These signals need nothing but a refresh. They must all have the same signature, since the
    // loop deduces one pointer type for the whole list.
    for (auto signal :
         {&LauncherModel::queryChanged, &LauncherModel::selectedAppIDChanged, &LauncherModel::isLoadingChanged,
          &LauncherModel::isMovingChanged, &LauncherModel::errorChanged, &LauncherModel::returnMessageChanged,
          &LauncherModel::filteredAppsChanged, &LauncherModel::filteredWindowsChanged, &LauncherModel::returnsChanged})
        connect(model, signal, this, &LauncherView::scheduleRefresh);
    // The flag tells refreshNow() to drop the rows of apps that are gone, which other changes do
    // not call for.
    connect(model, &LauncherModel::appsChanged, this, [this] {
        m_appsChanged = true;
        scheduleRefresh();
    });
    // Only a moved selection makes refreshNow() scroll. Other refreshes, such as one after a
    // changed favorite, leave the user's scroll position alone.
    connect(model, &LauncherModel::selectionChanged, this, [this] {
        m_selectionMoved = true;
        scheduleRefresh();
    });
}

void LauncherView::setModel(LauncherModel &model)
{
    if (m_model == &model)
        return;
    // Cuts everything from the old model to this view, so its later changes no longer cause
    // refreshes here.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = &model;
    connectModel();
    // The rows stay until the new model's own list says which go.
    m_content->verticalScrollBar()->setValue(0);
    // Has refreshNow() bring the new model's selection into view, starting from the top set just
    // above.
    m_selectionMoved = true;
    refreshNow();
}

SearchField &LauncherView::searchField() const
{
    return m_search->field();
}

void LauncherView::focusSearchField()
{
    m_search->field().setFocus(Qt::OtherFocusReason);
}

void LauncherView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each showing starts with the keyboard in the search field.
    focusSearchField();
    // The window cards went when the view hid.
    if (m_model && m_model->selectedAppID())
        scheduleRefresh();
}

void LauncherView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A kept view waits hidden for the next showing: the window previews do not wait with it.
    LauncherWindowGrid &grid = m_content->windowGrid();
    // The model is not touched, so an entered app stays entered; showEvent() then queues the
    // refresh that fills the grid again.
    grid.setWindows({}, 0, QString(), true);
    grid.keepOnly({});
}

void LauncherView::scheduleRefresh()
{
    // If queryChanged, filteredAppsChanged and selectionChanged arrive in one turn, the first
    // queues the refresh and the other two return here, after selectionChanged has left its flag.
    // Qt discards the queued call if the view is destroyed first.
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    // Once per loop turn, however many changes the model published in this one.
    QMetaObject::invokeMethod(this, &LauncherView::refreshNow, Qt::QueuedConnection);
}

void LauncherView::refreshLanguage()
{
    // Each part translates its own fixed texts. The header's title, the search placeholder, the
    // footer's hints and the return button's caption are set in refreshNow(), so they follow with
    // the refresh queued at the end.
    m_header->refreshLanguage();
    m_search->refreshLanguage();
    m_notice->refreshLanguage();
    m_content->appList().refreshLanguage();
    m_content->windowGrid().refreshLanguage();
    m_footer->refreshLanguage();
    m_loadingLabel->setText(L10n::tr(QStringLiteral("Checking running apps…")));
    m_returnButton->setToolTip(plainToolTip(L10n::tr(QStringLiteral(
        "Return all recalled windows to their original displays. Restore positions and sizes where possible."))));
    // Rows and cards take their texts at the next refresh.
    m_appsChanged = true;
    scheduleRefresh();
}

// Whether the query is empty matters only for the grid; the application list has a single column
// and no use for the left and right arrows.
QString LauncherView::hints(bool gridMode, bool queryEmpty) const
{
    if (!gridMode)
        return L10n::tr(QStringLiteral("↑↓ Select   ↩ Show windows   esc Close"));
    // With a query the left and right arrows move the cursor in the search field.
    return queryEmpty ? L10n::tr(QStringLiteral("↑↓←→ Select   ↩ Bring here   esc Back"))
                      : L10n::tr(QStringLiteral("↑↓ Select   ↩ Bring here   esc Back"));
}

void LauncherView::showPermissions()
{
    if (m_model)
        m_model->requestPermissions();
}

// Brings the whole view in line with the model in one pass. The order in the middle matters:
// entries are set first, then the mode, then the layout, and scrolling comes last because it needs
// the final positions and a change of mode resets the scroll bar.
void LauncherView::refreshNow()
{
    // Cleared before any work, so a change published during the pass can queue another one.
    m_refreshPending = false;
    if (!m_model || !m_settings || !m_permissions)
        return;
    const LauncherModel &model = *m_model;
    const bool gridMode = model.selectedAppID().has_value();
    const bool moving = model.isMoving();
    const bool accessibility = m_permissions->accessibility();
    const int selection = model.selection();

    // May be null although an app ID is selected. The title then falls back to the product name,
    // and keepOnly() further down gets an empty window list.
    const RunningApp *entered = model.selectedApp();
    m_header->setState(
        {gridMode, entered ? entered->name : productName, model.screenName(), model.isLoading(), moving});
    m_search->setQuery(model.query());
    m_search->setPlaceholder(gridMode ? L10n::tr(QStringLiteral("Search windows"))
                                      : L10n::tr(QStringLiteral("Search apps")));

    // A missing permission outranks loading: the notice stays on top even while the model is
    // loading.
    if (!accessibility)
        m_main->setCurrentWidget(m_notice);
    else if (model.isLoading())
        m_main->setCurrentWidget(m_loading);
    else
        m_main->setCurrentWidget(m_content);
    // No row, star or card reacts while a move or return runs.
    m_content->setEnabled(!moving);

    // While the loading state covers the list its rows stay as they are: a new listing mostly
    // shows the same applications again, and their rows are reused.
    const bool listCovered = accessibility && model.isLoading() && !gridMode;
    // With permission, no app entered and loading under way, neither branch runs. Without
    // permission listCovered is false, so the list is kept up to date behind the notice.
    if (gridMode) {
        m_content->windowGrid().setWindows(model.filteredWindows(), selection, model.screenName(),
                                           model.query().isEmpty());
        // Passes all windows of the entered app, not the filtered ones, so that windows hidden by
        // a query still count as present.
        m_content->windowGrid().keepOnly(entered ? entered->windows : std::vector<WindowRecord>{});
    } else if (!listCovered) {
        m_content->appList().setApps(model.filteredApps(), m_settings->favoriteAppIDs(), selection);
        m_content->windowGrid().keepOnly({});
    }
    // While the loading state covers the list the flag stays set, so the rows of closed apps go at
    // the first refresh after loading. The full app list is passed, so a query alone removes no
    // row for good.
    if (m_appsChanged && !listCovered) {
        m_content->appList().keepOnly(model.apps());
        m_appsChanged = false;
    }
    m_content->setGridMode(gridMode);
    // setGridMode() lays out only when the mode changes, but new entries can change the height
    // within the same mode.
    m_content->relayout();
    if (m_selectionMoved) {
        m_selectionMoved = false;
        m_content->scrollToIndex(selection);
    }

    m_error->setText(model.error());
    m_returnBanner->setText(model.returnMessage());

    m_returnRow->setVisible(!gridMode);
    const int returnCount = model.returnCount();
    const QString returnText =
        L10n::tr(QStringLiteral("Return to original displays (%1$@)"), {QString::number(returnCount)});
    if (m_returnButton->text() != returnText)
        m_returnButton->setText(returnText);
    // Needs at least one window to return, no move under way and the permission: a count of 3
    // during a move still leaves the button disabled.
    m_returnButton->setEnabled(returnCount > 0 && !moving && accessibility);
    // Normally true only at the first pass, as palette changes renew the icon through
    // changeEvent(). If the symbol is not found the icon stays null and the next refresh tries
    // again.
    if (m_returnButton->icon().isNull())
        updateReturnIcon();

    // Asked before the general moving state, so a running return shows its own progress text even
    // if the model also reports moving.
    if (model.returns().isRestoring())
        m_footer->setStatus(model.returnProgress(), true);
    else if (moving)
        m_footer->setStatus(L10n::tr(QStringLiteral("Moving…")), true);
    else
        m_footer->setStatus(hints(gridMode, model.query().isEmpty()), false);
    m_footer->setPermissionsEnabled(!moving);
}

void LauncherView::updateReturnIcon()
{
    // Takes the colour of the active group, so the icon does not depend on whether the window is
    // active.
    if (const std::optional<SymbolImage> symbol = SymbolImage::named(QStringLiteral("arrow.uturn.backward")))
        m_returnButton->setIcon(symbol->icon(palette().color(QPalette::Active, QPalette::ButtonText)));
}

void LauncherView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        updateReturnIcon();
}

void LauncherView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Reads the palette at each paint, so the background needs no handling in changeEvent().
    painter.fillRect(rect(), LauncherListAppearance::background(palette()));
}

} // namespace vantrel
