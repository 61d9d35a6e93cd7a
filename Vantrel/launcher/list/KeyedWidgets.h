// Child widgets kept by identity (an application's process, a window record's id) and reused from
// one update to the next: the list and the grid hide and move them, they never make them anew.
#pragma once

#include <QWidget>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <vector>

namespace vantrel {

// Owns nothing itself: the widgets are children of the list or grid that holds this.
template<typename Key, typename Widget>
class KeyedWidgets final {
public:
    // The widget of `key`, made with `make` the first time it is asked for.
    Widget &obtain(const Key &key, const std::function<Widget *()> &make)
    {
        Widget *&widget = m_widgets[key];
        if (!widget)
            widget = make();
        return *widget;
    }
    Widget *find(const Key &key) const
    {
        const auto it = m_widgets.find(key);
        return it == m_widgets.end() ? nullptr : it->second;
    }

    // The widgets to show, in order; those shown before and not among them are hidden. The caller
    // places and shows the new ones.
    void setShown(std::vector<Widget *> shown)
    {
        for (Widget *widget : m_shown) {
            if (std::find(shown.begin(), shown.end(), widget) == shown.end())
                widget->hide();
        }
        m_shown = std::move(shown);
    }
    const std::vector<Widget *> &shown() const { return m_shown; }
    Widget *shownAt(int index) const
    {
        return index >= 0 && std::size_t(index) < m_shown.size() ? m_shown[std::size_t(index)] : nullptr;
    }

    // Releases the widgets that are not shown and whose key `keep` does not accept.
    void keepOnly(const std::function<bool(const Key &)> &keep)
    {
        for (auto it = m_widgets.begin(); it != m_widgets.end();) {
            if (keep(it->first) || std::find(m_shown.begin(), m_shown.end(), it->second) != m_shown.end()) {
                ++it;
                continue;
            }
            // Later: a click on this widget may still be on the stack.
            it->second->hide();
            it->second->deleteLater();
            it = m_widgets.erase(it);
        }
    }

private:
    std::map<Key, Widget *> m_widgets;
    std::vector<Widget *> m_shown;
};

} // namespace vantrel
