// Pairs accessibility windows with capture windows by process, frame and title, only where unambiguous both ways.
#pragma once

#include "core/Geometry.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace vantrel {

// One window as either side lists it; both sides must use the same coordinate space.
struct WindowCandidate {
    std::uint32_t id = 0; // the capture window number, or the position in the accessibility list
    std::int32_t processID = 0;
    QString title; // "" when there is none
    Rect frame;
    QStringList alternativeTitles; // further titles the other side may list the window under

    // The non-empty strings among the title and the alternative titles.
    QSet<QString> knownTitles() const;

    friend bool operator==(const WindowCandidate &, const WindowCandidate &) = default;
};

namespace WindowMatcher {

// The id of the one candidate of the same process whose frame is within 6 points and whose titles
// agree; none when there is no such candidate or several.
std::optional<std::uint32_t> uniqueMatch(std::int32_t processID, const QString &title, const Rect &frame,
                                         const std::vector<WindowCandidate> &candidates,
                                         const QStringList &alternativeTitles = {});

// Record id → candidate id for the pairs that match uniquely in both directions.
std::map<std::uint32_t, std::uint32_t> uniqueMatches(const std::vector<WindowCandidate> &records,
                                                     const std::vector<WindowCandidate> &candidates);

inline constexpr double frameTolerance = 6;

} // namespace WindowMatcher

} // namespace vantrel
