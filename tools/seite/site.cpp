#include "site.h"

#include "file_io.h"
#include "image_map.h"
#include "page.h"
#include "platform/files.h"
#include "png_writer.h"
#include "textio/file_names.h"

namespace seite {
namespace {

// The run's files are found as lokator finds its own: without regard to case.
std::string runFile(std::string_view name)
{
    ReadResult file = readWholeFile(lokator::hostPath(name));
    if (!file.found)
        throw InputError(std::string(name) + " not found: run 'lokator LIST KARTE {r,a}' in this folder first");
    return std::move(file.bytes);
}

}  // namespace

Site buildSite(std::string_view bitmap, std::string_view fullMap, std::string_view halfMap,
               std::optional<Layout> layout)
{
    const Picture screen = readBitmap(bitmap);
    const ImageMap large = parseImageMap(fullMap, "LOKATOR.MAP");
    ImageMap small = parseImageMap(halfMap, "LOKATOR2.MAP");
    const std::size_t places = large.circles().size();
    if (small.circles().size() != places)
        throw InputError("LOKATOR.MAP has " + std::to_string(places) + " places and LOKATOR2.MAP " +
                         std::to_string(small.circles().size()) + ": they are not of the same map run");

    Site site;
    site.layout = layout ? *layout : inferLayout(large.circles(), screen);
    const Picture full = northUp(screen, site.layout);
    const Picture half = halved(full);
    fitFallbackArea(small, half.width, half.height);

    site.largePicture = pngBytes(full);
    site.smallPicture = pngBytes(half);
    site.largePage = mapPage(large, {kLargePicture, full.width, full.height}, "Karte der Orte",
                             "<p>Der Name eines Ortes zeigt sich, wenn der Zeiger auf ihm ruht; ein Klick folgt "
                             "seinem Link.</p>\n");
    site.smallPage = mapPage(small, {kSmallPicture, half.width, half.height}, "Karte der Orte",
                             "<p><a href=\"karte.html\">Zur gro\xC3\x9F"
                             "en interaktiven Karte</a></p>\n");
    return site;
}

Layout writeSite(std::optional<Layout> layout, const PageStyle& style)
{
    const std::string bitmap = runFile(lokator::files::kBitmap);
    const std::string fullMap = runFile(lokator::files::kImageMap);
    const std::string halfMap = runFile(lokator::files::kHalfImageMap);
    Site site = buildSite(bitmap, fullMap, halfMap, layout);

    // index.html and its data files.
    const std::vector<PlaceLine> places =
        readPlaces(readRunFile(lokator::files::kCoordinates, kMaxRunFileBytes),
                   readRunFile(lokator::files::kLookupLog, kMaxRunFileBytes), fullMap);
    const BorderFrame border = readBorderFrame(readBorderFile());
    const IndexFiles index = buildIndexFiles(places, border, style);
    if (style.ink || style.background) {
        Picture full = northUp(readBitmap(bitmap), site.layout);
        applyColours(full, style);
        site.largePicture = pngBytes(full);
        site.smallPicture = pngBytes(halved(full));
    }

    // The pictures before the pages, and the small page last: no page
    // points at a file that is not there yet.
    OutputFiles out;
    out.stage(std::string(kLargePicture), site.largePicture);
    out.stage(std::string(kSmallPicture), site.smallPicture);
    out.stage(std::string(kLargePage), site.largePage);
    out.stage(std::string(kSmallPage), site.smallPage);
    out.stage(std::string(kGeoJson), index.geoJson);
    out.stage(std::string(kCsv), index.csv);
    out.stage(std::string(kIndexPage), index.page);
    out.commit();
    return site.layout;
}

}  // namespace seite
