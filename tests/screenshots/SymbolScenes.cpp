// A sheet of the logo and every symbol drawing at the sizes the views use.
#include "Vantrel/launcher/panels/LauncherPanel.h"
#include "tests/screenshots/Scene.h"
#include "Vantrel/ui/SymbolImage.h"

#include <QPainter>

namespace vantrel::screenshots {

namespace {

// Paints every symbol at three sizes, with its name, on one sheet inside a borderless panel.
// sheetSize() and paintEvent() each work from SymbolImage::names() and the same cell constants, so
// a change to the grid must suit both. The sheet does not size itself: the scene reads sheetSize()
// and sets the panel's frame from it.
class SymbolSheet final : public QWidget {
public:
    static constexpr int cellWidth = 300;
    static constexpr int cellHeight = 56;
    static constexpr int columns = 4;

    explicit SymbolSheet(QWidget *parent = nullptr) : QWidget(parent) { setAutoFillBackground(true); }

    QSize sheetSize() const
    {
        // Rounds up, so a part-filled last row counts: 9 names give (9 + 3) / 4 = 3 rows, 8 give
        // 2.
        const auto rows = (SymbolImage::names().size() + columns - 1) / columns;
        // The extra 16 is the 8 above the first row, where paintEvent() starts, and 8 below the
        // last.
        return {columns * cellWidth, int(rows) * cellHeight + 16};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QColor ink = palette().color(QPalette::WindowText);
        const QStringList names = SymbolImage::names();
        for (int i = 0; i < names.size(); ++i) {
            const int x = 8 + (i % columns) * cellWidth;
            const int y = 8 + (i / columns) * cellHeight;
            const std::optional<SymbolImage> symbol = SymbolImage::named(names[i]);
            int left = x;
            for (const int side : {16, 22, 40}) {
                // Centres each size in a band 40 high: 16 is moved down by 12, 22 by 9 and 40 by
                // 0.
                symbol->paint(painter, QRectF(left, y + (40 - side) / 2, side, side), ink);
                left += side + 8;
            }
            painter.setPen(ink);
            // By now `left` is x + 102, so the name gets 300 - 102 - 8 = 190 and ends 4 before the
            // next cell.
            painter.drawText(QRect(left + 4, y, cellWidth - (left - x) - 8, 40), Qt::AlignVCenter, names[i]);
        }
    }
};

} // namespace

std::vector<Scene> symbolScenes()
{
    return {{QStringLiteral("symbols"), QStringLiteral("the logo and every symbol at 16, 22 and 40 points"),
             [](SceneContext &context) {
                 auto panel =
                     std::make_unique<LauncherPanel>(context.platform.panelWindows, LauncherPanel::Style::borderless);
                 auto *sheet = new SymbolSheet;
                 const QSize size = sheet->sheetSize();
                 const Rect &area = context.screens.front().visibleFrame;
                 // The origin's y plus the height comes to maxY() - 40, so the gap to that edge
                 // stays 40 however many rows there are.
                 panel->setFrame(
                     {area.minX() + 40, area.maxY() - 40 - size.height(), double(size.width()), double(size.height())});
                 panel->setContent(sheet, 0);
                 context.cropAround(QStringLiteral("sheet"), context.keep(std::move(panel)), 0);
             }}};
}

} // namespace vantrel::screenshots
