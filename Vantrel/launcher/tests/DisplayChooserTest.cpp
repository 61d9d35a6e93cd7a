// The display chooser's model (stepping, digits, confirming) and its view (rows, numbers, the
// local display, the error line), offscreen.
#include "Vantrel/launcher/model/DisplayChooser.h"
#include "Vantrel/launcher/panels/DisplayChooserRow.h"
#include "Vantrel/launcher/panels/DisplayChooserView.h"
#include "tests/support/EnglishTexts.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WidgetsTestApplication.h"
#include "Vantrel/ui/SymbolButton.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

namespace vantrel::test {
namespace {

// Checks the chooser's model alone first, then its view over a model. Here screens() lays out 800
// x 600 displays side by side with ids counting up from 100, so row i carries id 100 + i, and
// every expected id below rests on that. Chosen collects the ids the model's selected signal
// passes and has to be attached before the call whose outcome is checked. The view tests go both
// ways: they change the model and read the rows, or click in the view and read the model.
std::vector<Screen> screens(int count)
{
    std::vector<Screen> list;
    for (int i = 0; i < count; ++i)
        list.push_back({std::uint32_t(100 + i),
                        QStringLiteral("Display ") + QString::number(i + 1),
                        {double(i) * 800, 0, 800, 600},
                        {double(i) * 800, 0, 800, 600}});
    return list;
}

struct Chosen {
    std::vector<std::uint32_t> ids;
    void attach(DisplayChooser &model)
    {
        // The connection keeps this object's address and names no receiver that could end it, so a
        // Chosen must not be copied, moved or destroyed while the model can still emit.
        QObject::connect(&model, &DisplayChooser::selected, [this](std::uint32_t id) { ids.push_back(id); });
    }
};

TEST(DisplayChooserTest, StepsWrapAroundBothEnds)
{
    DisplayChooser model(screens(3));
    EXPECT_EQ(model.index(), 0);
    model.step(-1);
    EXPECT_EQ(model.index(), 2) << "up on the first row highlights the last";
    model.step(+1);
    EXPECT_EQ(model.index(), 0) << "down on the last row highlights the first";
    model.step(+1);
    EXPECT_EQ(model.index(), 1);
    // A step longer than the list wraps more than once: 1 - 7 = -6, which is row 0 modulo 3.
    // Adding the count a single time would leave -3.
    model.step(-7);
    EXPECT_EQ(model.index(), 0);

    // With no displays there is no row to wrap to or to choose. The calls must neither divide by
    // the count nor index the list, and the index stays 0 although it names no row.
    DisplayChooser empty({});
    empty.step(1);
    empty.confirm();
    empty.chooseNumber(1);
    EXPECT_EQ(empty.index(), 0);
}

TEST(DisplayChooserTest, DigitsChooseTheirRowAndZeroIsTheTenth)
{
    struct Case {
        int displays;
        int digit;
        std::optional<std::uint32_t> chosen;
    };
    // Digits 1 to 9 mean rows 0 to 8, so 9 gives id 108, and 0 means row 9, id 109. A digit past
    // the last row chooses nothing and leaves the highlight at 0. An eleventh row has no digit.
    const std::vector<Case> cases{
        {3, 1, 100},  {3, 3, 102},  {3, 4, std::nullopt}, {3, 0, std::nullopt},
        {11, 9, 108}, {11, 0, 109}, {10, 0, 109},         {1, 1, 100},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(testing::Message() << row.displays << " displays, digit " << row.digit);
        DisplayChooser model(screens(row.displays));
        Chosen chosen;
        chosen.attach(model);
        model.chooseNumber(row.digit);
        if (row.chosen) {
            EXPECT_EQ(chosen.ids, std::vector<std::uint32_t>{*row.chosen});
            // The digit moves the highlight as well, so the index and the emitted id must name the
            // same display.
            EXPECT_EQ(model.displays()[std::size_t(model.index())].id, *row.chosen);
        } else {
            EXPECT_TRUE(chosen.ids.empty());
            EXPECT_EQ(model.index(), 0);
        }
    }
}

TEST(DisplayChooserTest, ConfirmPassesTheHighlightedDisplayOnlyWithAHook)
{
    DisplayChooser model(screens(2));
    // Moves off the first row, so that 101 can only come from the highlight and not from a
    // default.
    model.step(1);
    model.confirm(); // no hook: nothing
    Chosen chosen;
    chosen.attach(model);
    model.confirm();
    EXPECT_EQ(chosen.ids, std::vector<std::uint32_t>{101});

    // A receiver may release the model it belongs to.
    auto *owned = new DisplayChooser(screens(2));
    // The connection is direct, so the delete runs inside confirm() while it emits. After the
    // signal confirm() must not touch a member again.
    QObject::connect(owned, &DisplayChooser::selected, [owned](std::uint32_t) { delete owned; });
    owned->confirm();
}

class ChooserViewTest : public ::testing::Test {
protected:
    // Qt needs the application object before the first widget is made.
    void SetUp() override { widgetsApplication(); }
    EnglishTexts texts;
};

TEST_F(ChooserViewTest, RowsAreNumberedWithTheLocalDisplayMarked)
{
    // Eleven displays are one more than the digits reach. The local display is 101, the second
    // row, so the local mark and the first highlight fall on different rows.
    DisplayChooser model(screens(11));
    DisplayChooserView view(model, 101);
    view.resize(460, 420);
    view.show();
    ASSERT_EQ(view.rows().size(), 11u);
    QStringList numbers;
    for (DisplayChooserRow *row : view.rows())
        numbers << row->numberText();
    // The tenth row shows 0, the key that chooses it, and the eleventh shows its position.
    EXPECT_EQ(numbers.join(' '), QStringLiteral("1 2 3 4 5 6 7 8 9 0 11"));
    EXPECT_EQ(view.rows()[1]->accessibleDescription(), QStringLiteral("This display"));
    EXPECT_EQ(view.rows()[0]->accessibleDescription(), QString());
    EXPECT_TRUE(view.rows()[1]->isLocal());
    EXPECT_FALSE(view.rows()[0]->isLocal());
    // The accessible name gives the position as 10 where the row draws 0. The second half is the
    // display's own name, here the same words.
    EXPECT_EQ(view.rows()[9]->accessibleName(), QStringLiteral("Display 10: Display 10"));
    EXPECT_TRUE(view.rows()[0]->isSelected());

    // The highlight follows the model, scrolling the last row into view.
    model.step(-1);
    EXPECT_TRUE(view.rows()[10]->isSelected());
    EXPECT_FALSE(view.rows()[0]->isSelected());
    // Depends on the small size above: if eleven rows fitted, the value would stay 0.
    EXPECT_GT(view.list().verticalScrollBar()->value(), 0);

    // A click highlights and chooses the row.
    Chosen chosen;
    chosen.attach(model);
    view.rows()[3]->click();
    EXPECT_EQ(model.index(), 3);
    EXPECT_EQ(chosen.ids, std::vector<std::uint32_t>{103});
    int cancelled = 0;
    QObject::connect(&model, &DisplayChooser::cancelled, [&] { ++cancelled; });
    view.closeButton().click();
    EXPECT_EQ(cancelled, 1);
}

TEST_F(ChooserViewTest, OneDisplayIsStillOfferedAsThisDisplay)
{
    DisplayChooser model(screens(1));
    DisplayChooserView view(model, 100);
    ASSERT_EQ(view.rows().size(), 1u);
    EXPECT_EQ(view.rows()[0]->numberText(), QStringLiteral("1"));
    EXPECT_TRUE(view.rows()[0]->isLocal());
}

TEST_F(ChooserViewTest, TheErrorLineComesAndGoesBesideTheInstructions)
{
    DisplayChooser model(screens(2));
    DisplayChooserView view(model, 100);
    view.resize(460, 420);
    view.show();
    auto *instructions = view.findChild<QLabel *>(QStringLiteral("chooser.instructions"));
    ASSERT_NE(instructions, nullptr);
    // A child counts as visible only when its window is shown, so the view has to be shown before
    // these checks mean anything.
    EXPECT_FALSE(view.errorLine().isVisible());
    // Another program's text, shown as written.
    model.setError(QStringLiteral("<b>Display</b> gone"));
    EXPECT_TRUE(view.errorLine().isVisible());
    EXPECT_EQ(view.errorLabel().text(), QStringLiteral("<b>Display</b> gone"));
    // A label left on automatic format would render the tags, while text() would return the same
    // string. The format has to be checked on its own.
    EXPECT_EQ(view.errorLabel().textFormat(), Qt::PlainText);
    EXPECT_TRUE(instructions->isVisible());
    EXPECT_FALSE(instructions->text().isEmpty());
    model.setError(std::nullopt);
    EXPECT_FALSE(view.errorLine().isVisible());
}

TEST_F(ChooserViewTest, LongAndMarkedUpNamesStayPlainOnTwoLines)
{
    std::vector<Screen> list = screens(1);
    // Three hundred wide letters cannot fit two lines at this width, and the tags in front show
    // whether the name is taken as markup.
    list[0].localizedName = QStringLiteral("<i>Monitor</i> ") + QString(300, QChar('W'));
    DisplayChooser model(list);
    DisplayChooserView view(model, 100);
    view.resize(460, 420);
    view.show();
    const QStringList lines = view.rows()[0]->nameLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("<i>Monitor</i>")));
    // U+2026 is the ellipsis: the second line is cut short instead of a third being added.
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026)));
}

} // namespace
} // namespace vantrel::test
