#include "clusters.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <tuple>
#include <unordered_map>

#include "border_frame.h"

namespace seite {

double pictureWidth(const lokator::MapFrame& frame)
{
    return frame.wideLayout ? frame.screenWidth : frame.screenHeight;
}
double pictureHeight(const lokator::MapFrame& frame)
{
    return frame.wideLayout ? frame.screenHeight : frame.screenWidth;
}

double hitSizeFor(const lokator::MapFrame& frame, double drawnWidth)
{
    return std::ceil(24 * pictureWidth(frame) / drawnWidth) + 1;
}

std::vector<Group> groupLines(const std::vector<PlaceLine>& lines, const lokator::MapFrame& frame, double hitSize)
{
    const double half = hitSize / 2;
    const double width = pictureWidth(frame), height = pictureHeight(frame);
    std::map<std::tuple<std::string, std::string, std::string>, std::size_t> index;
    std::vector<Group> groups;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const PlaceLine& line = lines[i];
        if (line.standing == Standing::NoCode) continue;
        auto [at, fresh] = index.try_emplace({codeKey(line.code), line.lonText, line.latText}, groups.size());
        if (fresh) {
            Group group;
            group.key = std::get<0>(at->first);
            const PagePoint point = northUpPoint(frame, line.lon, line.lat);
            // A NaN fails both tests and lands at the edge as well.
            group.x = point.x >= half ? std::min(point.x, width - half) : half;
            group.y = point.y >= half ? std::min(point.y, height - half) : half;
            groups.push_back(std::move(group));
        }
        Group& group = groups[at->second];
        group.lines.push_back(i);
        group.guessed = group.guessed || line.standing == Standing::Guessed;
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

std::vector<Marker> clusterGroups(const std::vector<Group>& groups, double hitSize)
{
    // The order of precedence: more lines first, then the lower code. The
    // groups come ordered by code, so a stable sort by count does it.
    std::vector<Marker> markers;
    markers.reserve(groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i)
        markers.push_back({{i}, groups[i].lines.size(), groups[i].x, groups[i].y});
    std::stable_sort(markers.begin(), markers.end(),
                     [](const Marker& a, const Marker& b) { return a.count > b.count; });

    // Rounds until one joins nothing. Within a round each marker takes all
    // it overlaps where they stood at the round's start; its new place may
    // overlap others, which the next round finds.
    std::vector<bool> alive(markers.size(), true);
    auto cell = [&](double v) { return static_cast<long long>(std::floor(v / hitSize)); };
    for (bool joined = true; joined;) {
        joined = false;
        std::unordered_map<long long, std::vector<std::size_t>> grid;
        auto cellKey = [](long long cx, long long cy) { return cx * 1'000'003 + cy; };
        for (std::size_t i = 0; i < markers.size(); ++i)
            if (alive[i]) grid[cellKey(cell(markers[i].x), cell(markers[i].y))].push_back(i);
        const std::vector<Marker> start = markers;
        for (std::size_t i = 0; i < markers.size(); ++i) {
            if (!alive[i]) continue;
            const long long cx = cell(start[i].x), cy = cell(start[i].y);
            double sumX = markers[i].x * static_cast<double>(markers[i].count);
            double sumY = markers[i].y * static_cast<double>(markers[i].count);
            for (long long dx = -1; dx <= 1; ++dx) {
                for (long long dy = -1; dy <= 1; ++dy) {
                    const auto found = grid.find(cellKey(cx + dx, cy + dy));
                    if (found == grid.end()) continue;
                    for (std::size_t j : found->second) {
                        if (j == i || !alive[j]) continue;
                        if (std::abs(start[j].x - start[i].x) >= hitSize ||
                            std::abs(start[j].y - start[i].y) >= hitSize)
                            continue;
                        alive[j] = false;
                        joined = true;
                        Marker& into = markers[i];
                        const Marker& from = markers[j];
                        into.groups.insert(into.groups.end(), from.groups.begin(), from.groups.end());
                        into.count += from.count;
                        sumX += from.x * static_cast<double>(from.count);
                        sumY += from.y * static_cast<double>(from.count);
                    }
                }
            }
            markers[i].x = sumX / static_cast<double>(markers[i].count);
            markers[i].y = sumY / static_cast<double>(markers[i].count);
        }
    }

    std::vector<Marker> result;
    for (std::size_t i = 0; i < markers.size(); ++i) {
        if (!alive[i]) continue;
        std::sort(markers[i].groups.begin(), markers[i].groups.end());
        result.push_back(std::move(markers[i]));
    }
    std::sort(result.begin(), result.end(),
              [](const Marker& a, const Marker& b) { return a.groups.front() < b.groups.front(); });
    return result;
}

}  // namespace seite
