#include "places/clusters.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <tuple>
#include <unordered_map>

#include "places/border_frame.h"

namespace seite {

double hitSizeFor(const lokator::MapFrame& frame, double drawnWidth)
{
    return std::ceil(24 * lokator::northUpWidth(frame) / drawnWidth) + 1;
}

std::vector<Group> groupLines(const std::vector<PlaceLine>& lines, const lokator::MapFrame& frame, double hitSize)
{
    const double half = hitSize / 2;
    const double width = lokator::northUpWidth(frame), height = lokator::northUpHeight(frame);
    std::map<std::tuple<std::string, std::string, std::string>, std::size_t> index;
    std::vector<Group> groups;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const PlaceLine& line = lines[i];
        if (line.standing == Standing::NoCode) continue;
        auto [at, fresh] = index.try_emplace({codeKey(line.code), line.lonText, line.latText}, groups.size());
        if (fresh) {
            Group group;
            group.key = std::get<0>(at->first);
            const lokator::PlanePoint point = lokator::northUpPoint(frame, line.lon, line.lat);
            // A NaN fails both tests and lands at the edge as well.
            group.x = point.x >= half ? std::min(point.x, width - half) : half;
            group.y = point.y >= half ? std::min(point.y, height - half) : half;
            groups.push_back(std::move(group));
        }
        Group& group = groups[at->second];
        group.lines.push_back(i);
        group.guessed = group.guessed || line.standing == Standing::Guessed;
        if (line.standing == Standing::Guessed) ++group.guessedLines;
    }
    std::vector<std::size_t> order(groups.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return groups[a].key < groups[b].key; });
    std::vector<Group> sorted;
    sorted.reserve(groups.size());
    for (std::size_t i : order) sorted.push_back(std::move(groups[i]));
    return sorted;
}

std::size_t guessedLines(const std::vector<Group>& groups, const Marker& marker)
{
    std::size_t count = 0;
    for (std::size_t g : marker.groups) count += groups[g].guessedLines;
    return count;
}

std::vector<Marker> clusterGroups(const std::vector<Group>& groups, double hitSize)
{
    // Leaders by precedence: more lines first, then the lower code (the
    // groups come ordered by code, so a stable sort by count does it). A
    // leader takes every group not yet taken whose place lies within a hit
    // box of its own and stays where it is: a later leader lay outside every
    // earlier one's box, so no two boxes overlap, and a crowd cannot grow
    // from one neighbour to the next across the country.
    std::vector<std::size_t> order(groups.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return groups[a].lines.size() > groups[b].lines.size(); });

    auto cell = [&](double v) { return static_cast<long long>(std::floor(v / hitSize)); };
    auto cellKey = [](long long cx, long long cy) { return cx * 1'000'003 + cy; };
    std::unordered_map<long long, std::vector<std::size_t>> grid;
    for (std::size_t g = 0; g < groups.size(); ++g) grid[cellKey(cell(groups[g].x), cell(groups[g].y))].push_back(g);

    std::vector<bool> taken(groups.size(), false);
    std::vector<Marker> markers;
    for (std::size_t leader : order) {
        if (taken[leader]) continue;
        const Group& lead = groups[leader];
        Marker marker{{}, 0, lead.x, lead.y};
        const long long cx = cell(lead.x), cy = cell(lead.y);
        for (long long dx = -1; dx <= 1; ++dx) {
            for (long long dy = -1; dy <= 1; ++dy) {
                const auto found = grid.find(cellKey(cx + dx, cy + dy));
                if (found == grid.end()) continue;
                for (std::size_t g : found->second) {
                    if (taken[g] || std::abs(groups[g].x - lead.x) >= hitSize ||
                        std::abs(groups[g].y - lead.y) >= hitSize)
                        continue;
                    taken[g] = true;
                    marker.groups.push_back(g);
                    marker.count += groups[g].lines.size();
                }
            }
        }
        std::sort(marker.groups.begin(), marker.groups.end());
        markers.push_back(std::move(marker));
    }
    std::sort(markers.begin(), markers.end(),
              [](const Marker& a, const Marker& b) { return a.groups.front() < b.groups.front(); });
    return markers;
}

}  // namespace seite
