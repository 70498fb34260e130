#include "page/index_content.h"

#include <algorithm>

#include "textio/link_rule.h"

namespace seite {

std::vector<std::string> markerLinks(const IndexContent& content, const Marker& marker)
{
    std::vector<std::string> links;
    for (std::size_t g : marker.groups)
        for (std::size_t l : content.groups[g].lines) {
            const std::string& link = content.lines[l].link;
            if (lokator::isPublishedLink(link) && std::find(links.begin(), links.end(), link) == links.end())
                links.push_back(link);
        }
    return links;
}

bool looksGuessed(const IndexContent& content, const Marker& marker)
{
    return mostlyGuessed(guessedLines(content, marker), marker.count);
}

std::size_t guessedLines(const IndexContent& content, const Marker& marker)
{
    return guessedLines(content.groups, marker);
}

const Group& leadGroup(const IndexContent& content, const Marker& marker)
{
    std::size_t lead = marker.groups.front();
    for (std::size_t g : marker.groups)
        if (content.groups[g].lines.size() > content.groups[lead].lines.size()) lead = g;
    return content.groups[lead];
}

std::string placeOf(const IndexContent& content, const Group& group)
{
    const auto& names = content.names.of(group.key);
    return names.empty() ? std::string() : names.front();
}

std::string markerHeading(const IndexContent& content, const Marker& marker)
{
    const Group& lead = leadGroup(content, marker);
    const std::string place = placeOf(content, lead);
    if (marker.groups.size() > 1) return (place.empty() ? "PLZ " + lead.key : place) + " und Umgebung";
    return place.empty() ? lead.key : place;
}

}  // namespace seite
