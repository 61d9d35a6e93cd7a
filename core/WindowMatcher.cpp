// Pairs accessibility windows with capture windows by process, frame and title, only where unambiguous both ways.
#include "core/WindowMatcher.h"

#include "core/WindowGeometry.h"

#include <algorithm>
#include <unordered_map>

namespace vantrel {

namespace {
// Matches windows by process and nearby frame first, then lets titles decide among those left.
// uniqueMatch answers for one window against a list; uniqueMatches runs it from records to
// candidates, then back again for each pair found. A pair is kept only if both directions agree.
// Empty titles are dropped here, so two untitled windows never count as sharing a title.
QSet<QString> nonEmpty(const QString &title, const QStringList &alternatives)
{
    QSet<QString> titles;
    if (!title.isEmpty())
        titles.insert(title);
    for (const QString &t : alternatives) {
        if (!t.isEmpty())
            titles.insert(t);
    }
    return titles;
}
} // namespace

QSet<QString> WindowCandidate::knownTitles() const
{
    return nonEmpty(title, alternativeTitles);
}

namespace WindowMatcher {

std::optional<std::uint32_t> uniqueMatch(std::int32_t processID, const QString &title, const Rect &frame,
                                         const std::vector<WindowCandidate> &candidates,
                                         const QStringList &alternativeTitles)
{
    const QSet<QString> queryTitles = nonEmpty(title, alternativeTitles);
    const WindowCandidate *onlyFrameMatch = nullptr;
    int frameMatches = 0;
    const WindowCandidate *onlyTitleMatch = nullptr;
    int titleMatches = 0;
    for (const WindowCandidate &c : candidates) {
        if (c.processID != processID || !WindowGeometry::approximatelyEqual(c.frame, frame, frameTolerance))
            continue;
        ++frameMatches;
        onlyFrameMatch = &c;
        if (c.knownTitles().intersects(queryTitles)) {
            ++titleMatches;
            onlyTitleMatch = &c;
        }
    }
    // One shared title settles it even when several windows lie at the same frame.
    if (titleMatches == 1)
        return onlyTitleMatch->id;
    // Without a shared title, the frame alone decides, provided just one candidate lies there and
    // at least one side is untitled.
    if (titleMatches == 0 && frameMatches == 1) {
        // Both sides have titles and they differ: a different window in the same place.
        if (!queryTitles.isEmpty() && !onlyFrameMatch->knownTitles().isEmpty())
            return std::nullopt;
        return onlyFrameMatch->id;
    }
    return std::nullopt;
}

std::map<std::uint32_t, std::uint32_t> uniqueMatches(const std::vector<WindowCandidate> &records,
                                                     const std::vector<WindowCandidate> &candidates)
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    std::unordered_map<std::uint32_t, int> pairsPerCandidate;
    for (const WindowCandidate &r : records) {
        if (const auto m = uniqueMatch(r.processID, r.title, r.frame, candidates, r.alternativeTitles)) {
            pairs.emplace_back(r.id, *m);
            ++pairsPerCandidate[*m];
        }
    }

    std::map<std::uint32_t, std::uint32_t> result;
    for (const auto &[recordID, candidateID] : pairs) {
        // Two records claiming one candidate are both dropped, rather than the first one winning.
        if (pairsPerCandidate[candidateID] != 1)
            continue;
        const auto c = std::find_if(candidates.begin(), candidates.end(),
                                    [id = candidateID](const WindowCandidate &w) { return w.id == id; });
        if (c == candidates.end())
            continue;
        // The count above misses a rival record that was itself ambiguous. In one place, let
        // records be r1 titled A and r2 titled A and B, and candidates c1 titled A and c2 titled
        // B. Only r1 claims c1, but c1 finds both records, so the pair is refused.
        if (uniqueMatch(c->processID, c->title, c->frame, records, c->alternativeTitles) == recordID)
            result[recordID] = candidateID;
    }
    return result;
}

} // namespace WindowMatcher

} // namespace vantrel
