// The launcher window grid view: column count for the width, cards with previews or placeholders,
// titles, empty states, scrolling to the highlighted card, and clicks that move a window.
#include "Vantrel/launcher/list/LauncherAppList.h"
#include "Vantrel/launcher/list/LauncherEmptyState.h"
#include "Vantrel/launcher/list/LauncherWindowCard.h"
#include "Vantrel/launcher/tests/LauncherViewScene.h"
#include "Vantrel/ui/DisplayText.h"
#include "Vantrel/ui/PlainToolTip.h"

#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QToolTip>

using namespace vantrel;
using namespace vantrel::sim;
using namespace vantrel::test;
using Direction = WindowGridNavigation::Direction;

namespace {

// The view's width for a given content width: the grid's padding (24) and the scroll bar (14) on top.
int viewWidthFor(int contentWidth)
{
    return contentWidth + 24 + 14;
}

QStringList cardTitles(const LauncherWindowGrid &grid)
{
    QStringList titles;
    for (const LauncherWindowCard *card : grid.shownCards())
        titles << card->titleLines().join(u'|');
    return titles;
}

// A title cut to two lines shows whole as a tool tip, markup and all as plain text; a title that
// fits has none. Application rows do the same with their names.
TEST(LauncherGridViewTest, ACutTitleShowsWholeAsAToolTip)
{
    widgetsApplication();
    const auto toolTipAt = [](QWidget &widget, const QPoint &point) {
        // A request left unanswered is ignored; Qt hides a shown tip only after a moment.
        QHelpEvent event(QEvent::ToolTip, point, widget.mapToGlobal(point));
        QCoreApplication::sendEvent(&widget, &event);
        return event.isAccepted() && QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    const auto toolTipOf = [&](QWidget &widget) { return toolTipAt(widget, widget.rect().center()); };
    const QString longTitle = QStringLiteral("<b>Quarterly report</b> — draft & notes ").repeated(6);
    LauncherWindowCard card;
    card.resize(200, card.cardHeight());
    card.show();
    card.setContent({QUuid::createUuid(), longTitle, std::nullopt, false, {}, false, {}});
    EXPECT_TRUE(card.titleIsCut());
    EXPECT_EQ(toolTipOf(card), plainToolTip(DisplayText::multiLine(longTitle)));
    card.setContent({QUuid::createUuid(), QStringLiteral("notes.txt"), std::nullopt, false, {}, false, {}});
    EXPECT_FALSE(card.titleIsCut());
    EXPECT_EQ(toolTipOf(card), QString());

    // A row 300 wide in the application list, the pointer over the middle of its label.
    LauncherAppList list;
    list.show();
    const auto rowToolTip = [&](const QString &name) {
        RunningApp app;
        app.processID = 501;
        app.name = name;
        list.setApps({app}, {}, 0);
        list.resize(320, list.layoutFor(320));
        QWidget &viewport = list.rowsViewport();
        const QRect row = list.shownRowRect(0);
        return toolTipAt(viewport, viewport.mapFrom(&list, QPoint(row.left() + 150, row.center().y())));
    };
    EXPECT_EQ(rowToolTip(longTitle), plainToolTip(DisplayText::singleLine(longTitle)));
    EXPECT_EQ(rowToolTip(QStringLiteral("Files")), QString());
    QToolTip::hideText();
}

TEST(LauncherGridViewTest, ColumnsFollowTheContentWidthAndReachTheModel)
{
    LauncherViewScene scene;
    scene.app(601, "Editor", 6);
    scene.show(viewWidthFor(431), 640);
    scene.listShown();
    EXPECT_EQ(scene.view->content().scrollBarWidth(), 14);
    EXPECT_EQ(scene.model->windowColumns(), 1) << "written when the container appears, in list mode too";

    scene.enterShown(601);
    struct Row {
        int contentWidth;
        int columns;
    };
    for (const Row &row : {Row{431, 1}, Row{432, 2}, Row{653, 2}, Row{654, 3}, Row{900, 4}, Row{200, 1}}) {
        SCOPED_TRACE(row.contentWidth);
        scene.view->resize(viewWidthFor(row.contentWidth), 640);
        scene.settle();
        EXPECT_EQ(scene.view->content().columnCount(), row.columns);
        EXPECT_EQ(scene.model->windowColumns(), row.columns);
        // The grid lays out the same count: the first row's cards share one top, equal in width.
        const std::vector<LauncherWindowCard *> &cards = scene.grid().shownCards();
        int inFirstRow = 0;
        for (const LauncherWindowCard *card : cards)
            inFirstRow += card->y() == cards.front()->y() ? 1 : 0;
        EXPECT_EQ(inFirstRow, std::min(row.columns, 6));
        EXPECT_NEAR(cards.back()->width(), cards.front()->width(), 1);
        EXPECT_EQ(cards.front()->x(), 12);
    }
    // The arrow keys use what the view reported.
    scene.model->navigateWindows(Direction::down);
    EXPECT_EQ(scene.model->selection(), 1);
}

TEST(LauncherGridViewTest, AHighlightedCardScrollsIntoViewOnlyWhenNotWhollyVisible)
{
    LauncherViewScene scene;
    scene.app(601, "Editor", 9);
    scene.show(viewWidthFor(700), 480);
    scene.listShown();
    scene.enterShown(601);
    ASSERT_EQ(scene.model->windowColumns(), 3);
    QScrollBar &bar = scene.scrollBar();
    const QWidget &viewport = *scene.view->content().viewport();
    const auto whollyVisible = [&](int index) {
        const QWidget &card = *scene.grid().shownCard(index);
        const QRect area(card.mapTo(&viewport, QPoint(0, 0)), card.size());
        return viewport.rect().contains(area);
    };
    ASSERT_TRUE(whollyVisible(0));
    ASSERT_FALSE(whollyVisible(3)) << "the second row is cut off at this height";
    ASSERT_EQ(bar.value(), 0);

    scene.model->navigateWindows(Direction::right);
    scene.settle();
    EXPECT_EQ(bar.value(), 0) << "card 1 is visible: no scroll";

    scene.model->navigateWindows(Direction::down);
    scene.settle();
    ASSERT_EQ(scene.model->selection(), 4);
    EXPECT_TRUE(whollyVisible(4));
    const QWidget &fourth = *scene.grid().shownCard(4);
    EXPECT_EQ(fourth.mapTo(&viewport, QPoint(0, 0)).y() + fourth.height(), viewport.height())
        << "the smallest scroll: the card's bottom at the viewport's bottom";
    const int scrolled = bar.value();
    EXPECT_GT(scrolled, 0);

    scene.model->navigateWindows(Direction::left);
    scene.settle();
    EXPECT_EQ(bar.value(), scrolled) << "card 3 is in the same, visible row";

    scene.model->navigateWindows(Direction::up);
    scene.settle();
    EXPECT_TRUE(whollyVisible(0));
    EXPECT_EQ(bar.value(), 12) << "the card's top at the viewport's top; the grid's padding stays above";
}

TEST(LauncherGridViewTest, CardsShowPreviewsOrPlaceholdersThatSayWhy)
{
    LauncherViewScene scene;
    SimApp &app = scene.app(601, "Editor", 0);
    app.addWindow({0, 0, 640, 480}, "Normal");
    app.addWindow({0, 0, 640, 480}, "Hidden").minimized = true;
    scene.show();
    scene.listShown();

    // Without screen capture neither card has an image; each names its state by the symbol.
    scene.desktop.permissions().screenCapture = false;
    scene.permissions.refresh();
    scene.enterShown(601);
    ASSERT_EQ(scene.grid().shownCards().size(), 2u);
    const LauncherWindowCard &normal = *scene.grid().shownCard(0);
    const LauncherWindowCard &minimized = *scene.grid().shownCard(1);
    EXPECT_EQ(normal.placeholderSymbol(), "macwindow");
    EXPECT_EQ(minimized.placeholderSymbol(), "minus.rectangle");
    EXPECT_EQ(normal.content().previewMessage, "Allow Screen Recording to see previews");
    EXPECT_EQ(normal.cardHeight(), minimized.cardHeight());
    EXPECT_GE(normal.cardHeight(), 9 + 130 + 8 + 32 + 9);

    // With it, the normal window's card shows its image; the minimized one says why it has none.
    scene.desktop.permissions().screenCapture = true;
    scene.permissions.refresh();
    scene.model->back();
    scene.enterShown(601);
    EXPECT_EQ(scene.grid().shownCard(0)->placeholderSymbol(), "");
    EXPECT_TRUE(scene.grid().shownCard(0)->content().thumbnail);
    EXPECT_EQ(scene.grid().shownCard(1)->placeholderSymbol(), "minus.rectangle");
    EXPECT_EQ(scene.grid().shownCard(1)->content().previewMessage, "Minimized · Select to restore and move");

    // A click moves that window here at once, without highlighting it first.
    scene.grid().shownCard(0)->click();
    EXPECT_TRUE(scene.model->isMoving());
    EXPECT_EQ(scene.model->selection(), 0);
    scene.finishMoving();
    EXPECT_EQ(scene.hooks, QStringList({"success"}));
    EXPECT_TRUE(inside(app.windows().front()->frame, sideArea));
}

TEST(LauncherGridViewTest, TitlesTakeTwoLinesAtMostAndUntitledWindowsSaySo)
{
    LauncherViewScene scene;
    SimApp &app = scene.app(601, "Editor", 0);
    app.addWindow({0, 0, 640, 480}, "");
    app.addWindow({0, 0, 640, 480}, "Line one\nLine two\nLine three");
    app.addWindow({0, 0, 640, 480}, "<b>bold</b> <img src=x>");
    app.addWindow({0, 0, 640, 480}, QString(100 * 1024, QChar(u'x')));
    app.addWindow({0, 0, 640, 480}, "Short");
    scene.show();
    scene.listShown();
    scene.enterShown(601);
    const LauncherWindowGrid &grid = scene.grid();

    const QStringList titles = cardTitles(grid);
    ASSERT_EQ(titles.size(), 5);
    EXPECT_EQ(titles[0], "Untitled window");
    EXPECT_EQ(grid.shownCard(0)->accessibleName(), "Move Untitled window to Side");
    EXPECT_EQ(titles[1], "Line one|Line two…") << "the third line is cut, and the cut shows";
    EXPECT_EQ(titles[2], "<b>bold</b> <img src=x>") << "markup as literal text";
    EXPECT_EQ(grid.shownCard(2)->accessibleName(), "Move <b>bold</b> <img src=x> to Side");
    EXPECT_EQ(titles[4], "Short");

    // A huge title wraps into two full lines, the second cut with an ellipsis within the card.
    const LauncherWindowCard &huge = *grid.shownCard(3);
    const QStringList lines = huge.titleLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026)));
    const QFontMetrics metrics(TextStyle::withWeight(TextStyle::font(TextRole::callout, huge.font()), QFont::Medium));
    for (const QString &line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), huge.width() - 18);

    // Every card of an application whose windows all lack titles is an untitled one.
    SimApp &blank = scene.app(602, "Blank", 0);
    blank.addWindow({0, 0, 640, 480}, "");
    blank.addWindow({0, 0, 640, 480}, std::nullopt);
    scene.model->back();
    scene.listShown();
    scene.enterShown(602);
    EXPECT_EQ(cardTitles(grid), QStringList({"Untitled window", "Untitled window"}));
    for (const LauncherWindowCard *card : grid.shownCards())
        EXPECT_EQ(card->accessibleName(), "Move Untitled window to Side");
}

TEST(LauncherGridViewTest, EmptyGridsSayWhetherTheQueryOrTheApplicationLeftNothing)
{
    LauncherViewScene scene;
    scene.app(601, "Editor", 2);
    scene.app(602, "Empty", 0);
    scene.show();
    scene.listShown();

    // Without an owner to reopen it, an application without windows opens as an empty grid.
    QObject::disconnect(scene.model.get(), &LauncherModel::reopenRequested, nullptr, nullptr);
    scene.enterShown(602);
    EXPECT_TRUE(scene.grid().shownCards().empty());
    EXPECT_TRUE(scene.grid().emptyState().isVisible());
    EXPECT_EQ(scene.grid().emptyState().text(), "No available windows");
    EXPECT_EQ(scene.grid().emptyState().symbol(), "macwindow");
    EXPECT_EQ(scene.grid().emptyState().y(), 24) << "below the empty grid with its padding";

    scene.model->back();
    scene.enterShown(601);
    EXPECT_FALSE(scene.grid().emptyState().isVisible());
    LauncherWindowCard *first = scene.grid().shownCard(0);
    scene.type("zzz");
    EXPECT_TRUE(scene.grid().emptyState().isVisible());
    EXPECT_EQ(scene.grid().emptyState().text(), "No matching windows");
    scene.key(Qt::Key_Backspace);
    scene.key(Qt::Key_Backspace);
    scene.key(Qt::Key_Backspace);
    EXPECT_EQ(scene.grid().shownCard(0), first) << "cards are reused by window";
    EXPECT_FALSE(scene.grid().emptyState().isVisible());
}

TEST(LauncherGridViewTest, TheHighlightedCardIsCheckedForAssistiveTechnology)
{
    LauncherViewScene scene;
    scene.app(601, "Editor", 3);
    scene.show();
    scene.listShown();
    scene.enterShown(601);
    scene.model->step(2);
    scene.settle();
    std::vector<bool> checked;
    for (const LauncherWindowCard *card : scene.grid().shownCards())
        checked.push_back(card->isChecked());
    EXPECT_EQ(checked, std::vector<bool>({false, false, true}));
}

} // namespace
