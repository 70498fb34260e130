#include "check/country.h"

#include "check/place_match.h"

namespace liste {
namespace {

struct Country {
    std::string_view name;     // German
    std::string_view aliases;  // ISO 3166 codes of two and three letters, vehicle codes, names; "|" between
};

// Germany's neighbours, the EU and the rest of Europe, and a few countries
// whose addresses turn up in club and customer lists. Codes that are also
// those of a German federal state (BE, BY, SN, ST, SH, TH, MV, NI, BB) stand
// for the state: see kGerman.
constexpr Country kForeign[] = {
    {"Österreich", "at|aut|a|österreich|austria"},
    {"Schweiz", "ch|che|schweiz|switzerland|suisse|svizzera|svizra"},
    {"Frankreich", "fr|fra|f|frankreich|france"},
    {"Niederlande", "nl|nld|niederlande|netherlands|the netherlands|holland|nederland"},
    {"Belgien", "bel|b|belgien|belgium|belgique|belgië"},
    {"Luxemburg", "lu|lux|l|luxemburg|luxembourg|lëtzebuerg"},
    {"Dänemark", "dk|dnk|dänemark|denmark|danmark"},
    {"Polen", "pl|pol|polen|poland|polska"},
    {"Tschechien", "cz|cze|tschechien|tschechische republik|czech republic|czechia|česko|česká republika"},
    {"Italien", "it|ita|i|italien|italy|italia"},
    {"Spanien", "es|esp|e|spanien|spain|españa"},
    {"Portugal", "pt|prt|p|portugal"},
    {"Irland", "ie|irl|irland|ireland|éire"},
    {"Griechenland", "gr|grc|griechenland|greece|hellas"},
    {"Schweden", "se|swe|s|schweden|sweden|sverige"},
    {"Finnland", "fi|fin|finnland|finland|suomi"},
    {"Estland", "ee|est|estland|estonia|eesti"},
    {"Lettland", "lv|lva|lettland|latvia|latvija"},
    {"Litauen", "lt|ltu|litauen|lithuania|lietuva"},
    {"Slowakei", "sk|svk|slowakei|slovakia|slovensko"},
    {"Slowenien", "si|svn|slo|slowenien|slovenia|slovenija"},
    {"Ungarn", "hu|hun|h|ungarn|hungary|magyarország"},
    {"Kroatien", "hr|hrv|kroatien|croatia|hrvatska"},
    {"Rumänien", "ro|rou|rumänien|romania|românia"},
    {"Bulgarien", "bg|bgr|bulgarien|bulgaria"},
    {"Malta", "mt|mlt|m|malta"},
    {"Zypern", "cy|cyp|zypern|cyprus"},
    {"Liechtenstein", "li|lie|fl|liechtenstein"},
    {"Norwegen", "no|nor|n|norwegen|norway|norge"},
    {"Island", "is|isl|island|iceland"},
    {"Vereinigtes Königreich",
     "gb|gbr|uk|großbritannien|vereinigtes königreich|united kingdom|great britain|england|schottland|scotland|"
     "wales|nordirland|northern ireland"},
    {"Türkei", "tr|tur|türkei|turkey|türkiye"},
    {"Russland", "ru|rus|russland|russia|russische föderation|russian federation"},
    {"Ukraine", "ua|ukr|ukraine"},
    {"Belarus", "blr|belarus|weißrussland"},
    {"Serbien", "rs|srb|serbien|serbia"},
    {"Bosnien und Herzegowina", "ba|bih|bosnien|bosnien und herzegowina|bosnia and herzegovina"},
    {"Montenegro", "me|mne|montenegro"},
    {"Nordmazedonien", "mk|mkd|nordmazedonien|mazedonien|north macedonia"},
    {"Albanien", "al|alb|albanien|albania"},
    {"Kosovo", "xk|kos|kosovo"},
    {"Moldau", "md|mda|moldau|moldova|republik moldau"},
    {"Monaco", "mc|mco|monaco"},
    {"San Marino", "sm|smr|rsm|san marino"},
    {"Andorra", "ad|and|andorra"},
    {"Vatikanstadt", "va|vat|vatikan|vatikanstadt|vatican"},
    {"Vereinigte Staaten", "us|usa|vereinigte staaten|united states|united states of america"},
    {"Kanada", "ca|can|kanada|canada"},
    {"Australien", "au|aus|australien|australia"},
    {"China", "cn|chn|china"},
    {"Japan", "jp|jpn|japan"},
    {"Brasilien", "br|bra|brasilien|brazil|brasil"},
};

// Germany and its federal states, by name and by their usual codes.
constexpr std::string_view kGerman =
    "de|d|deu|brd|deutschland|germany|bundesrepublik deutschland|federal republic of germany|"
    "baden-württemberg|bw|bayern|bavaria|by|berlin|be|brandenburg|bb|bremen|hb|hamburg|hh|hessen|hesse|he|"
    "mecklenburg-vorpommern|mv|niedersachsen|lower saxony|ni|nordrhein-westfalen|north rhine-westphalia|nrw|nw|"
    "rheinland-pfalz|rhineland-palatinate|rp|rlp|saarland|sl|sachsen|saxony|sn|sachsen-anhalt|saxony-anhalt|st|"
    "schleswig-holstein|sh|thüringen|thuringia|th";

template <typename Add>
void eachAlias(std::string_view aliases, Add add)
{
    std::size_t from = 0;
    while (from <= aliases.size()) {
        std::size_t end = aliases.find('|', from);
        if (end == std::string_view::npos) end = aliases.size();
        add(foldedName(aliases.substr(from, end - from)));
        from = end + 1;
    }
}

}  // namespace

Countries::Countries()
{
    eachAlias(kGerman, [&](std::string alias) { german_.insert(std::move(alias)); });
    for (const Country& country : kForeign)
        eachAlias(country.aliases, [&](std::string alias) {
            if (german_.count(alias) == 0) foreign_.emplace(std::move(alias), country.name);
        });
}

std::optional<std::string> Countries::foreign(std::string_view cell) const
{
    const std::string folded = foldedName(cell);
    if (folded.empty() || german_.count(folded) != 0) return std::nullopt;
    const auto found = foreign_.find(folded);
    if (found == foreign_.end()) return std::nullopt;
    return std::string(found->second);
}

}  // namespace liste
