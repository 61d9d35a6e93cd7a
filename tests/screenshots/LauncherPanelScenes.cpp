// Scenes of the launcher's panels: the icon on every display, and the list panel's appearance.
#include "Vantrel/services/AppSettings.h"
#include "Vantrel/launcher/panels/LauncherPanel.h"
#include "Vantrel/launcher/panels/LauncherPanelKinds.h"
#include "Vantrel/launcher/panels/TitleDragView.h"
#include "tests/screenshots/Scene.h"
#include "Vantrel/ui/LauncherListAppearance.h"
#include "Vantrel/ui/LauncherScrollStyle.h"
#include "Vantrel/ui/SelectionButtonStyle.h"
#include "Vantrel/ui/SymbolImage.h"
#include "Vantrel/ui/VantrelMark.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vantrel::screenshots {

namespace {

// Builds two scenes: one with a collapsed icon panel on each display, one with an expanded panel
// holding sample rows on the first display and icons on the others. Each callback fills its
// panels, gives them to context.keep() and registers crops for the pictures; the windows are shown
// and grabbed only after it returns. A crop holds a plain pointer to its panel, so the panel must
// be kept by the context, not by the callback. The sample rows are painted directly, with no model
// behind them.
std::unique_ptr<LauncherPanel> iconPanel(SceneContext &context, const Screen &screen)
{
    auto panel = std::make_unique<LauncherPanel>(context.platform.panelWindows, LauncherPanel::Style::nonActivating);
    LauncherPanelKinds::collapse(*panel, screen, context.settings, context.platform.displays);
    return panel;
}

// A row painted the way the list's rows are: highlight, star, name, chevron.
class SampleRow final : public QWidget {
public:
    SampleRow(QString name, bool favorite, bool selected, bool pressed)
        : m_name(std::move(name)), m_favorite(favorite), m_selected(selected), m_pressed(pressed)
    {
        // The vertical offsets in paintEvent() rest on this height: (44 - 20) / 2 = 12 for the
        // star and (44 - 12) / 2 = 16 for the chevron.
        setFixedHeight(44);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The highlight goes first because everything after it is painted on top.
        SelectionButtonStyle(m_selected).paint(painter, rect(), m_pressed, palette());
        const QColor secondary = palette().color(QPalette::PlaceholderText);
        const QColor star = m_favorite ? palette().color(QPalette::Highlight) : secondary;
        SymbolImage::named(m_favorite ? "star.fill" : "star")->paint(painter, QRectF(12, 12, 20, 20), star);
        painter.setPen(palette().color(QPalette::WindowText));
        // The name starts 12 past the star's right edge at 32 and ends at width() - 36, which
        // leaves 8 before the chevron.
        painter.drawText(QRect(44, 0, width() - 80, height()), Qt::AlignVCenter | Qt::AlignLeft, m_name);
        SymbolImage::named("chevron.right")->paint(painter, QRectF(width() - 28, 16, 12, 12), secondary);
    }

private:
    QString m_name;
    bool m_favorite, m_selected, m_pressed;
};

// The list's look on sample rows (not the list view): header, scroll style, highlight.
std::unique_ptr<QWidget> listStyleSample()
{
    auto root = std::make_unique<QWidget>();
    // A child widget does not fill its own background by default, so the colour set below would
    // not show without this.
    root->setAutoFillBackground(true);
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, LauncherListAppearance::background(root->palette()));
    root->setPalette(palette);
    auto *layout = new QVBoxLayout(root.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(14, 10, 14, 10);
    header->setSpacing(10);
    header->addWidget(new VantrelMark(28));
    auto *title = new QLabel(QStringLiteral("Vantrel"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    header->addWidget(title);
    auto *handle = new TitleDragView;
    handle->setMinimumHeight(28);
    header->addWidget(handle, 1);
    auto *close = new QLabel;
    // The colour is fixed into the pixmap here, so the theme's palette must already be in force
    // when the sample is built.
    close->setPixmap(QPixmap::fromImage(SymbolImage::named("xmark")->image(
        QSizeF(16, 16), root->palette().color(QPalette::WindowText), root->devicePixelRatioF())));
    header->addWidget(close);
    layout->addLayout(header);

    auto *area = new QScrollArea;
    auto *rows = new QWidget;
    auto *rowLayout = new QVBoxLayout(rows);
    rowLayout->setContentsMargins(10, 10, 10, 10);
    rowLayout->setSpacing(4);
    const QStringList names{"Files",       "Terminal", "Text Editor", "Calculator", "Image Viewer",
                            "Web Browser", "Mail",     "Calendar",    "Music",      "Videos",
                            "Settings",    "Notes",    "Maps",        "Weather"};
    // The first four rows differ: Files is a plain favorite, Terminal a selected favorite, Text
    // Editor plain, and Calculator selected and pressed. The rest repeat the plain look.
    for (int i = 0; i < names.size(); ++i)
        rowLayout->addWidget(new SampleRow(names[i], i < 2, i == 1 || i == 3, i == 3));
    area->setWidget(rows);
    // The rows follow the width of the viewport but keep their least height: 14 * 44 + 13 * 4 + 20
    // = 688, so a lower viewport scrolls.
    area->setWidgetResizable(true);
    LauncherScrollStyle::apply(*area);
    layout->addWidget(area, 1);
    return root;
}

} // namespace

std::vector<Scene> launcherPanelScenes()
{
    return {
        {QStringLiteral("icon-panels"), QStringLiteral("the launcher icon on every display"),
         [](SceneContext &context) {
             // Starts again at 1 each time the scene is built, so a display keeps its crop name in
             // every language and theme.
             int index = 1;
             for (const Screen &screen : context.screens) {
                 LauncherPanel &panel = context.keep(iconPanel(context, screen));
                 context.cropAround(QStringLiteral("display%1").arg(index++), panel, 64);
             }
         }},
        {QStringLiteral("list-appearance"),
         QStringLiteral("the list panel on the first display with sample rows (style only), icons elsewhere"),
         [](SceneContext &context) {
             auto list =
                 std::make_unique<LauncherPanel>(context.platform.panelWindows, LauncherPanel::Style::nonActivating);
             // release() ends this scene's ownership of the sample. This must come before keep()
             // below, which leaves `list` empty.
             LauncherPanelKinds::expand(*list, context.screens.front(), context.settings, context.platform.displays,
                                        listStyleSample().release());
             context.cropAround(QStringLiteral("list"), context.keep(std::move(list)), 24);
             // Screen 0 already has the list; with a single screen no icon is made.
             for (std::size_t i = 1; i < context.screens.size(); ++i)
                 context.keep(iconPanel(context, context.screens[i]));
         }},
    };
}

} // namespace vantrel::screenshots
