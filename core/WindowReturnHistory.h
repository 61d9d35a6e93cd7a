// The remembered return placements by window, in the order the windows were first moved.
#pragma once

#include "core/WindowReturnPlacement.h"

#include <QHash>
#include <QList>

#include <optional>

namespace vantrel {

// Key needs qHash and operator== (QUuid, int, QString, ...).
template<typename Key>
class WindowReturnHistory {
public:
    WindowReturnHistory() = default;

    // The keys in the order in which they were first remembered; each at most once.
    const QList<Key> &order() const { return m_order; }
    qsizetype count() const { return m_order.size(); }

    std::optional<WindowReturnPlacement> operator[](const Key &key) const
    {
        const auto it = m_placements.constFind(key);
        if (it == m_placements.cend())
            return std::nullopt;
        return *it;
    }

    // The first placement of a window wins: a key that has one already is left unchanged (false).
    bool remember(const WindowReturnPlacement &placement, const Key &key)
    {
        if (m_placements.contains(key))
            return false;
        m_placements.insert(key, placement);
        m_order.append(key);
        return true;
    }

    // Harmless for a key that is not present.
    void remove(const Key &key)
    {
        m_placements.remove(key);
        m_order.removeAll(key);
    }

private:
    QList<Key> m_order;
    QHash<Key, WindowReturnPlacement> m_placements;
};

} // namespace vantrel
