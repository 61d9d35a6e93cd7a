// One simulated window of another application, with scripted answers to accessibility requests.
#include "platform/sim/SimWindow.h"

#include "platform/sim/SimDisplays.h"

#include <algorithm>

namespace vantrel::sim {

namespace {
std::string name(QLatin1String s)
{
    return std::string(s.data(), std::size_t(s.size()));
}
} // namespace

SimWindow::SimWindow(std::uint64_t id, std::int32_t pid, Rect frame, SimDisplays *displays)
    : frame(frame), m_id(id), m_pid(pid), m_displays(displays)
{
}

int SimWindow::count(const std::string &prefix) const
{
    return int(
        std::count_if(m_log.begin(), m_log.end(), [&](const std::string &e) { return e.rfind(prefix, 0) == 0; }));
}

std::optional<int> SimWindow::lookup(const std::map<QString, int> &table, QLatin1String name)
{
    const auto it = table.find(QString(name));
    if (it == table.end())
        return std::nullopt;
    return it->second;
}

void SimWindow::poll()
{
    ++m_polls;
    if (vanishAtPoll > 0 && m_polls >= vanishAtPoll) {
        m_open = false;
        return;
    }
    if (onPoll)
        onPoll(*this, m_polls);
    if (const auto p = m_position.read()) {
        frame.x = p->x;
        frame.y = p->y;
    }
    if (const auto s = m_size.read()) {
        frame.width = s->width;
        frame.height = s->height;
    }
}

int SimWindow::read(AXElement::Kind kind, QLatin1String attribute, AXValue &value)
{
    return kind == AXElement::Kind::window ? readWindow(attribute, value) : readButton(kind, attribute, value);
}

int SimWindow::readWindow(QLatin1String attribute, AXValue &value)
{
    note("read " + name(attribute));
    if (attribute == AX::position)
        poll();
    if (!m_open)
        return AXError::invalidUIElement;
    if (const auto code = lookup(readErrors, attribute))
        return *code;
    if (const auto it = readValues.find(QString(attribute)); it != readValues.end()) {
        value = it->second;
        return AXError::success;
    }
    if (attribute == AX::position) {
        value = frame.origin();
    } else if (attribute == AX::size) {
        value = frame.size();
    } else if (attribute == AX::title) {
        if (!title)
            return AXError::noValue;
        value = *title;
    } else if (attribute == AX::role) {
        value = role;
    } else if (attribute == AX::subrole) {
        if (!subrole)
            return AXError::noValue;
        value = *subrole;
    } else if (attribute == AX::minimized) {
        if (m_unminimize.read())
            minimized = false;
        value = minimized;
    } else if (attribute == AX::fullScreen) {
        if (!hasFullScreenAttribute)
            return AXError::attributeUnsupported;
        if (m_exit.read())
            exitFullScreen();
        value = fullScreen;
    } else if (attribute == AX::main) {
        value = main;
    } else if (attribute == AX::fullScreenButton) {
        if (!hasFullScreenButton)
            return AXError::noValue;
        value = AXElement{AXElement::Kind::fullScreenButton, m_pid, m_id};
    } else if (attribute == AX::zoomButton) {
        if (!hasZoomButton)
            return AXError::noValue;
        value = AXElement{AXElement::Kind::zoomButton, m_pid, m_id};
    } else {
        return AXError::attributeUnsupported;
    }
    return AXError::success;
}

int SimWindow::write(QLatin1String attribute, const AXValue &value)
{
    note("write " + name(attribute));
    if (!m_open)
        return AXError::invalidUIElement;
    if (const auto code = lookup(writeErrors, attribute))
        return *code;
    if (attribute == AX::position) {
        const Point *p = std::get_if<Point>(&value);
        if (!p)
            return AXError::illegalArgument;
        if (!positionSettable)
            return AXError::attributeUnsupported;
        setPosition(*p);
        return AXError::success;
    }
    if (attribute == AX::size) {
        const Size *s = std::get_if<Size>(&value);
        if (!s)
            return AXError::illegalArgument;
        return setSize(*s);
    }
    const bool *flag = std::get_if<bool>(&value);
    if (attribute == AX::minimized) {
        if (!flag)
            return AXError::illegalArgument;
        if (*flag) {
            minimized = true;
            m_unminimize.value.reset();
        } else if (minimized && m_unminimize.request(true, unminimizeFollow, unminimizeDelayReads)) {
            minimized = false;
        }
        return AXError::success;
    }
    if (attribute == AX::fullScreen) {
        if (!hasFullScreenAttribute || !fullScreenSettable)
            return AXError::attributeUnsupported;
        if (!flag)
            return AXError::illegalArgument;
        if (*flag) {
            fullScreen = true;
            m_exit.value.reset();
            return AXError::success;
        }
        return requestFullScreenExit();
    }
    if (attribute == AX::main) {
        if (!flag)
            return AXError::illegalArgument;
        main = *flag;
        return AXError::success;
    }
    return AXError::attributeUnsupported;
}

void SimWindow::setPosition(Point p)
{
    if (fullScreen)
        return; // a full-screen window stays where it is
    if (const auto now = m_position.request(p, positionFollow, positionDelayPolls)) {
        frame.x = now->x;
        frame.y = now->y;
    }
}

int SimWindow::setSize(Size s)
{
    switch (sizeBehaviour) {
    case SizeBehaviour::notSettable:
        return AXError::attributeUnsupported;
    case SizeBehaviour::reject:
        return sizeRejectCode;
    case SizeBehaviour::ignore:
        return AXError::success;
    case SizeBehaviour::apply:
        break;
    }
    if (fullScreen)
        return AXError::success;
    if (minimumSize) {
        s.width = std::max(s.width, minimumSize->width);
        s.height = std::max(s.height, minimumSize->height);
    }
    if (maximumSize) {
        s.width = std::min(s.width, maximumSize->width);
        s.height = std::min(s.height, maximumSize->height);
    }
    if (const auto now = m_size.request(s, sizeFollow, sizeDelayPolls)) {
        frame.width = now->width;
        frame.height = now->height;
    }
    return AXError::success;
}

int SimWindow::requestFullScreenExit()
{
    if (fullScreenExitRefused)
        return AXError::cannotComplete;
    if (!fullScreen)
        return AXError::success;
    if (m_exit.request(true, fullScreenExitFollow, fullScreenExitDelayReads))
        exitFullScreen();
    return AXError::success;
}

void SimWindow::exitFullScreen()
{
    fullScreen = false;
    m_exit.value.reset();
    if (frameAfterFullScreenExit)
        frame = *frameAfterFullScreenExit;
}

int SimWindow::isSettable(QLatin1String attribute, bool &settable)
{
    note("settable " + name(attribute));
    if (!m_open)
        return AXError::invalidUIElement;
    if (const auto code = lookup(settableErrors, attribute))
        return *code;
    if (attribute == AX::position) {
        settable = positionSettable;
    } else if (attribute == AX::size) {
        settable = sizeBehaviour != SizeBehaviour::notSettable;
    } else if (attribute == AX::fullScreen) {
        if (!hasFullScreenAttribute)
            return AXError::attributeUnsupported;
        settable = fullScreenSettable;
    } else if (attribute == AX::minimized || attribute == AX::main) {
        settable = true;
    } else if (attribute == AX::title || attribute == AX::role || attribute == AX::subrole
               || attribute == AX::zoomButton || attribute == AX::fullScreenButton) {
        settable = false;
    } else {
        return AXError::attributeUnsupported;
    }
    return AXError::success;
}

int SimWindow::actionNames(AXElement::Kind kind, QStringList &names)
{
    if (kind != AXElement::Kind::window)
        return buttonActionNames(kind, names);
    note("actions");
    if (!m_open)
        return AXError::invalidUIElement;
    names = QStringList{AX::raise};
    return AXError::success;
}

int SimWindow::perform(AXElement::Kind kind, QLatin1String action)
{
    if (kind != AXElement::Kind::window)
        return buttonPerform(kind, action);
    note("perform " + name(action));
    if (!m_open)
        return AXError::invalidUIElement;
    if (const auto code = lookup(actionErrors, action))
        return *code;
    if (action != AX::raise)
        return AXError::actionUnsupported;
    if (raiseCode == AXError::success)
        ++m_raises;
    return raiseCode;
}

bool SimWindow::hasButton(AXElement::Kind button) const
{
    return (button == AXElement::Kind::zoomButton && hasZoomButton)
           || (button == AXElement::Kind::fullScreenButton && hasFullScreenButton);
}

QLatin1String SimWindow::buttonName(AXElement::Kind button) const
{
    return button == AXElement::Kind::zoomButton ? AX::zoomButton : AX::fullScreenButton;
}

int SimWindow::readButton(AXElement::Kind button, QLatin1String attribute, AXValue &value)
{
    note(name(buttonName(button)) + " read " + name(attribute));
    if (!m_open || !hasButton(button))
        return AXError::invalidUIElement;
    if (const auto code = lookup(buttonErrors, buttonName(button)))
        return *code;
    if (attribute == AX::role) {
        value = QString(AX::buttonRole);
    } else if (attribute == AX::subrole) {
        value = button == AXElement::Kind::zoomButton ? zoomButtonSubrole : QString(AX::fullScreenButtonSubrole);
    } else {
        return AXError::attributeUnsupported;
    }
    return AXError::success;
}

int SimWindow::buttonActionNames(AXElement::Kind button, QStringList &names)
{
    note(name(buttonName(button)) + " actions");
    if (!m_open || !hasButton(button))
        return AXError::invalidUIElement;
    if (const auto code = lookup(buttonErrors, buttonName(button)))
        return *code;
    names = button == AXElement::Kind::zoomButton ? zoomButtonActions : fullScreenButtonActions;
    return AXError::success;
}

int SimWindow::buttonPerform(AXElement::Kind button, QLatin1String action)
{
    note(name(buttonName(button)) + " perform " + name(action));
    if (!m_open || !hasButton(button))
        return AXError::invalidUIElement;
    if (const auto code = lookup(buttonErrors, buttonName(button)))
        return *code;
    const QStringList &offered = button == AXElement::Kind::zoomButton ? zoomButtonActions : fullScreenButtonActions;
    if (!offered.contains(QString(action)))
        return AXError::actionUnsupported;
    if (button == AXElement::Kind::fullScreenButton) {
        if (fullScreen)
            return requestFullScreenExit();
        fullScreen = true;
        return AXError::success;
    }
    return zoom();
}

std::optional<Rect> SimWindow::workArea() const
{
    if (!m_displays)
        return std::nullopt;
    std::optional<Rect> best;
    double bestArea = 0;
    for (const Screen &screen : m_displays->screens()) {
        const auto area = m_displays->accessibilityVisibleFrame(screen.displayID);
        const auto full = m_displays->accessibilityFrame(screen.displayID);
        if (!area || !full)
            continue;
        const Rect overlap = intersection(frame, *full);
        const double size = overlap.width * overlap.height;
        if (!best || size > bestArea) {
            best = area;
            bestArea = size;
        }
    }
    return best;
}

int SimWindow::zoom()
{
    switch (zoomBehaviour) {
    case ZoomBehaviour::refuse:
        return AXError::cannotComplete;
    case ZoomBehaviour::ignore:
        return AXError::success;
    case ZoomBehaviour::fill:
    case ZoomBehaviour::overshoot:
        break;
    }
    if (fullScreen)
        return AXError::success;
    std::optional<Rect> target = zoomTarget ? zoomTarget : workArea();
    if (!target)
        return AXError::cannotComplete;
    Rect result = *target;
    if (zoomBehaviour == ZoomBehaviour::overshoot) {
        result.width += zoomOvershoot;
        result.height += zoomOvershoot;
    }
    if (maximumSize) {
        result.width = std::min(result.width, maximumSize->width);
        result.height = std::min(result.height, maximumSize->height);
    }
    frame = result;
    return AXError::success;
}

} // namespace vantrel::sim
