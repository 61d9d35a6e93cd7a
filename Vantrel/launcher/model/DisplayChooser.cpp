// The display chooser's model: the displays to choose from, the highlighted row and an error text.
#include "Vantrel/launcher/model/DisplayChooser.h"

namespace vantrel {

// Holds the copied display list and one highlighted row, and reports choices by signal. Keys move
// the highlight through step() or setIndex(); confirm() sends the highlighted display's id, and
// chooseNumber() does both at once.
DisplayChooser::DisplayChooser(const std::vector<Screen> &screens, QObject *parent) : QObject(parent)
{
    m_displays.reserve(screens.size());
    for (const Screen &screen : screens)
        m_displays.push_back({screen.displayID, screen.localizedName});
}

void DisplayChooser::setError(std::optional<QString> error)
{
    if (error == m_error)
        return;
    m_error = std::move(error);
    emit errorChanged();
}

void DisplayChooser::step(int delta)
{
    if (m_displays.empty())
        return;
    // Signed on purpose, since the remainder may be negative: from row 0 of 3, a delta of -1 gives
    // (-1 + 3) % 3 = 2.
    const auto count = long(m_displays.size());
    // Any delta, however large, lands inside the list.
    setIndex(int(((long(m_index) + long(delta)) % count + count) % count));
}

void DisplayChooser::setIndex(int index)
{
    if (index < 0 || index >= int(m_displays.size()) || index == m_index)
        return;
    m_index = index;
    emit indexChanged(m_index);
}

void DisplayChooser::confirm()
{
    // With no displays m_index is still 0, so the range has to be checked here.
    if (m_index < 0 || m_index >= int(m_displays.size()))
        return;
    emit selected(m_displays[std::size_t(m_index)].id);
}

void DisplayChooser::cancel()
{
    emit cancelled();
}

void DisplayChooser::chooseNumber(int number)
{
    // "1" is row 0 and "0" is row 9.
    const int row = number == 0 ? 9 : number - 1;
    if (row < 0 || row >= int(m_displays.size()))
        return;
    setIndex(row);
    confirm();
}

QString DisplayChooser::rowNumber(int row)
{
    return row == 9 ? QStringLiteral("0") : QString::number(row + 1);
}

} // namespace vantrel
