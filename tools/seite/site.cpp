#include "site.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <thread>

#include "common/word_list.h"
#include "data/exports.h"
#include "drawn/page.h"
#include "drawn/png_writer.h"
#include "grouped_page.h"
#include "lookup/place_names.h"
#include "lookup/run_record.h"
#include "map/bitmap.h"
#include "page/page_text.h"
#include "page/svg_markers.h"
#include "places/border_frame.h"
#include "places/crop.h"
#include "places/file_io.h"
#include "places/frame_choice.h"
#include "places/image_map.h"
#include "places/places.h"
#include "places/regions.h"
#include "places/towns.h"
#include "platform/cp437.h"
#include "platform/folder_lock.h"
#include "platform/host_paths.h"
#include "platform/installed_data.h"
#include "platform/transaction.h"
#include "textio/file_names.h"

namespace seite {
namespace {

// The marker argument quoted, so that the hint can be pasted into a shell,
// where {r,a} unquoted would become two words.
const std::string kRunFirst = "zuerst lokator LISTE KARTE '{4,2}' in diesem Ordner aufrufen";

// A file of the run, found as lokator finds its own: without regard to
// case; the border file also installed with the program. Its size is
// checked before it is read.
std::string runFile(std::string_view name, std::uint64_t limit, bool installed = false, bool optional = false)
{
    std::string path = lokator::hostPath(name);
    ReadResult file = readWholeFile(path, limit);
    if (!file.found && installed) {
        path = lokator::installedDataFile(name);
        if (!path.empty()) file = readWholeFile(path, limit);
    }
    const std::string shown(name);
    if (!file.found && optional) return {};
    if (!file.found) throw InputError(shown + " nicht gefunden: " + kRunFirst);
    if (!file.regular) throw InputError(shown + " ist keine gewöhnliche Datei, wie ein Kartenlauf sie schreibt");
    if (file.tooLarge && name == lokator::files::kBitmap)
        throw InputError(shown + " hat " + std::to_string(file.size) +
                         " Bytes und ist nicht die Bitmap eines Kartenlaufs (640 x 480 Pixel, 16 Farben, " +
                         std::to_string(lokator::kBitmapFileSize) + " Bytes)");
    if (file.tooLarge)
        throw InputError(shown + " hat " + std::to_string(file.size) + " Bytes, mehr als die " + std::to_string(limit) +
                         " Bytes, die lokator-seite liest");
    return std::move(file.bytes);
}

// The first name of each line's code in the base data, if it has one.
std::vector<std::string> placesOf(const std::vector<PlaceLine>& lines, const lokator::PlaceNames& names)
{
    std::vector<std::string> places;
    places.reserve(lines.size());
    for (const PlaceLine& line : lines) {
        const auto& its = names.of(codeKey(line.code));
        places.push_back(line.standing == Standing::NoCode || its.empty() ? std::string() : its.front());
    }
    return places;
}

std::string namesOf(const std::vector<std::string_view>& names) { return tools::wordList(names); }

// The folder's lock, waited for a while: another lokator-seite holds it
// while it builds its site, and a run of lokator may be committing.
std::unique_ptr<lokator::FolderLock> folderLock()
{
    for (int tries = 0;; ++tries) {
        auto lock = std::make_unique<lokator::FolderLock>();
        if (!lock->busy()) return lock;
        if (tries == 100)
            throw InputError("lokator l\xC3\xA4uft gerade in diesem Ordner: lokator-seite danach wiederholen.");
        lock.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

using Outputs = std::map<std::string_view, std::unique_ptr<lokator::Replacement>>;

// What takes the place of each output, opened before any work: a folder
// that takes no new file, a foreign link or a folder under an output's name
// ends the run before anything is read.
Outputs openOutputs()
{
    Outputs outputs;
    for (const std::string_view name : kOutputs)
        outputs[name] = std::make_unique<lokator::Replacement>(std::string(name));
    return outputs;
}

// All of them or none, with the files named in `removed` gone: see
// platform/transaction.h. An output neither written nor removed stays as it
// was.
void commitFiles(const std::vector<OutputFile>& files, const std::vector<std::string_view>& removed,
                 const Outputs& outputs)
{
    std::vector<lokator::Replacement*> all;
    for (const OutputFile& file : files) all.push_back(outputs.at(file.name).get());
    // Before index.html: a page that names no line never stands beside
    // pages that name them all.
    for (const std::string_view name : removed) {
        lokator::Replacement& output = *outputs.at(name);
        output.removeAtCommit();
        all.insert(all.end() - 1, &output);
    }
    lokator::Replacement::commitAll(all);
}

// The groups' places as lines of the list, for the frame around them: a
// line for each line of a group.
std::vector<PlaceLine> groupPlaces(const RegionGrouping& grouping)
{
    std::vector<PlaceLine> places;
    for (const RegionGroup& group : grouping.groups) {
        PlaceLine place;
        place.code = group.code;
        place.lon = group.lon;
        place.lat = group.lat;
        places.insert(places.end(), group.count, place);
    }
    return places;
}

// The name of a state that LOKATOR.BUL gives by its key ("BY"), else the
// text as it is.
std::string stateNamed(std::string_view text, std::string_view table)
{
    for (std::size_t at = 0; at < table.size();) {
        const std::size_t end = std::min(table.find('\n', at), table.size());
        std::string_view line = table.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > 3 && line[2] == ' ' && line.substr(0, 2) == text) return lokator::cp437ToUtf8(line.substr(3));
    }
    return std::string(text);
}

struct Framing {
    BorderFrame frame;
    std::string outside;  // the console's note of the lines outside it
};

// The frame of a cropped map: around the bulk of `places` (the lines, or
// the groups' places), or around the codes of a range or a state.
Framing framed(const RunFiles& run, const BorderFrame& border, const std::vector<PlaceLine>& places,
               const Publishing& publishing, bool nameCodes)
{
    if (!publishing.cropToPlaces) return {border, {}};
    std::vector<PlaceLine> around;
    if (publishing.cropArea.empty()) {
        for (const std::size_t i : bulkOfPlaces(places)) around.push_back(places[i]);
    } else if (const auto ranges = parseCodeRanges(publishing.cropArea)) {
        around = tableCodes(run.postalTable, *ranges);
        if (around.empty())
            throw InputError("--ausschnitt=" + publishing.cropArea + ": LOKATOR.PLZ hat keine PLZ in diesem Bereich");
    } else {
        around = stateCodes(run.postalTable, run.states, stateNamed(publishing.cropArea, run.stateTable));
        if (around.empty())
            throw InputError("--ausschnitt=" + publishing.cropArea +
                             " ist weder ein PLZ-Bereich (etwa 8,9 oder 80-87) noch ein Bundesland von LOKATOR.BUL "
                             "mit PLZ in LOKATOR.BND (etwa Bayern oder BY)");
    }
    Framing result{aroundPlaces(border, around), {}};
    const std::vector<std::size_t> outside = outsideFrame(places, result.frame.frame);
    if (nameCodes)
        result.outside = outsideNote(places, outside);
    else if (!outside.empty())
        result.outside = entries(outside.size()) +
                         " au\xC3\x9F"
                         "erhalb des Ausschnitts";
    return result;
}

void addSlides(const FilePut& put, const Slide& slide, const Publishing& publishing)
{
    if (!publishing.slides) return;
    put(kSlideSvg, slideSvg(slide));
    put(kSlidePng, slidePng(slide));
    if (publishing.printedMap) put(kPrintedMap, slidePdf(slide, publishing.uprightPrint));
}

// What a run read and no longer needs, given back at once.
void release(std::string& bytes) { std::string().swap(bytes); }

// The towns a map may name: the largest of the part it shows. More than it
// names, so that a marker over a town finds it and a name with no room
// gives way to the next.
std::vector<Town> townsShown(const TownIndex& towns, const lokator::MapFrame& frame)
{
    return townsWithin(towns.towns, frame, kTownsOffered);
}

}  // namespace

Site buildSite(RunFiles& run, std::optional<Layout> layout, const PageStyle& given, const Publishing& publishing,
               const FilePut& written)
{
    PageStyle style = given;
    style.printEveryLine = style.printEveryLine || publishing.printEveryLine;
    Site site;
    // Each file goes as soon as it is made, so that no two of the larger
    // ones are held at once; the site names them in the order they are put
    // in place.
    const FilePut put = [&](std::string_view name, std::string bytes) {
        site.files.push_back({name});
        written(name, std::move(bytes));
    };
    const BorderFrame border = readBorderFrame(run.border);
    std::vector<PlaceLine> lines;
    {
        // The image maps are needed for the lines and the drawn pages alone,
        // and are held one at a time.
        const Picture screen = readBitmap(run.bitmap);
        const std::size_t smallPlaces = parseImageMap(run.halfMap, "LOKATOR2.MAP").circles().size();
        ImageMap large = parseImageMap(run.fullMap, "LOKATOR.MAP");
        release(run.fullMap);
        const std::size_t places = large.circles().size();
        if (smallPlaces != places)
            throw InputError("LOKATOR.MAP hat " + std::to_string(places) + " Orte und LOKATOR2.MAP " +
                             std::to_string(smallPlaces) + ": sie sind nicht vom selben Kartenlauf");

        site.layout = layout ? *layout : border.frame.wideLayout ? Layout::Wide : Layout::Turned;
        Picture full = northUp(screen, site.layout);
        const std::vector<double> radii = takeDrawnRadii(large, full, site.layout);
        // The pictures carry the colours of index.html, so that all of them match.
        applyColours(full, style);
        const Picture half = halved(full);

        site.minimum = publishing.minimum;
        lines = readPlaces(run.coordinates, run.lookupLog, large);
        release(run.coordinates);
        release(run.lookupLog);
        checkPlacesInFrame(lines, border.frame);
        if (publishing.minimum == 0) {
            put(kLargePicture, pngBytes(full));
            put(kSmallPicture, pngBytes(half));
            const std::string title = style.title.empty() ? std::string(kPageTitle) : style.title;
            put(kLargePage, mapPage(large, {kLargePicture, full.width, full.height}, title,
                                    "<p>Der Name eines Ortes zeigt sich, wenn der Zeiger auf ihm ruht; "
                                    "ein Klick folgt seinem Link.</p>\n"));
            large = {};
            ImageMap small = parseImageMap(run.halfMap, "LOKATOR2.MAP");
            halveRadii(small, radii);
            fitFallbackArea(small, half.width, half.height);
            put(kSmallPage, mapPage(small, {kSmallPicture, half.width, half.height}, title,
                                    "<p><a href=\"" + std::string(kLargePage) +
                                        "\">Zur gro\xC3\x9F"
                                        "en interaktiven Karte</a></p>\n"));
        }
        release(run.halfMap);
    }

    const TownIndex towns = townIndex(run.placeNames, run.postalTable);
    if (publishing.minimum > 0) {
        const RegionGrouping grouping = groupByRegion(lines, publishing.minimum, townsOfCodes(towns, run.placeNames));
        // Framed around what is published: a line not placed does not
        // widen the map towards where it lives.
        Framing framing = framed(run, border, groupPlaces(grouping), publishing, false);
        site.outside = std::move(framing.outside);
        IndexFiles index = buildGroupedIndexFiles(grouping, lines.size(), publishing.minimum, framing.frame, style,
                                                  townsShown(towns, framing.frame.frame));
        put(kIndexPage, std::move(index.page));
        put(kGeoJson, groupGeoJson(grouping));
        put(kCsv, groupCsvTable(grouping));
        put(kWorkbook, groupWorkbookBytes(grouping));
        addSlides(put, index.slide, publishing);
    } else {
        // The drawn pages stay as the run drew them; index.html may show a
        // part, named by its own towns, not the country's largest.
        Framing framing = framed(run, border, lines, publishing, true);
        site.outside = std::move(framing.outside);
        const BorderFrame& shown = framing.frame;
        if (publishing.cropToPlaces) checkPlacesInFrame(lines, shown.frame);
        Slide slide;
        {
            IndexFiles index = buildIndexFiles(lines, shown, style, run.placeNames, townsShown(towns, shown.frame));
            put(kIndexPage, std::move(index.page));
            slide = std::move(index.slide);
        }
        put(kGeoJson, geoJson(lines));
        put(kCsv, csvTable(lines));
        put(kWorkbook, workbookBytes(lines, placesOf(lines, run.placeNames)));
        std::vector<PlaceLine>().swap(lines);
        run.placeNames = {};
        release(run.postalTable);
        addSlides(put, slide, publishing);
    }
    std::sort(site.files.begin(), site.files.end(), [](const OutputFile& a, const OutputFile& b) {
        return std::find(kOutputs.begin(), kOutputs.end(), a.name) <
               std::find(kOutputs.begin(), kOutputs.end(), b.name);
    });
    return site;
}

RunFiles readRunFiles()
{
    // No run of lokator commits while the run's files are read, and they
    // must all be one map run's.
    const auto lock = folderLock();
    return readRunFilesLocked();
}

RunFiles readRunFilesLocked()
{
    RunFiles run;
    if (const std::string problem = lokator::mapRunProblem(std::max(kImageMapLimit, kMaxRunFileBytes));
        !problem.empty())
        throw InputError(problem);
    run.bitmap = runFile(lokator::files::kBitmap, lokator::kBitmapFileSize);
    run.fullMap = runFile(lokator::files::kImageMap, kImageMapLimit);
    run.halfMap = runFile(lokator::files::kHalfImageMap, kImageMapLimit);
    run.border = runFile(lokator::files::kBorder, kBorderFileLimit, true);
    run.coordinates = runFile(lokator::files::kCoordinates, kMaxRunFileBytes);
    run.lookupLog = runFile(lokator::files::kLookupLog, kMaxRunFileBytes);
    run.placeNames = lokator::readPlaceNames();
    run.postalTable = runFile(lokator::files::kPostalTable, kBaseFileLimit, true, true);
    // For a frame by state: small, and read as the other base files are.
    run.states = runFile(lokator::files::kStates, kBaseFileLimit, true, true);
    run.stateTable = runFile(lokator::files::kStateTable, kBaseFileLimit, true, true);
    return run;
}

Site writeSite(std::optional<Layout> layout, const PageStyle& style, const Publishing& publishing)
{
    // No run of lokator commits from the reading of the run's files to the
    // commit of the site, which must be one map run's, and no other
    // lokator-seite writes the site meanwhile.
    const auto lock = folderLock();
    lokator::recoverFolder({}, std::vector<std::string_view>(kOutputs.begin(), kOutputs.end()));
    const auto outputs = openOutputs();
    RunFiles run = readRunFilesLocked();
    Site site = buildSite(run, layout, style, publishing,
                          [&](std::string_view name, std::string bytes) { outputs.at(name)->write(bytes); });

    if (site.minimum > 0) {
        for (const std::string_view name : kDrawnPages)
            if (readWholeFile(std::string(name), 0).found) site.removed.push_back(name);
        // A printed map of a run before shows every place: it goes unless
        // this run draws it anew from the groups.
        if (!publishing.printedMap && readWholeFile(std::string(kPrintedMap), 0).found)
            site.removed.push_back(kPrintedMap);
    }
    commitFiles(site.files, site.removed, outputs);
    return site;
}

std::string summaryLine(const Site& site)
{
    std::vector<std::string_view> written;
    for (const OutputFile& file : site.files) written.push_back(file.name);
    std::string text =
        std::string(site.layout == Layout::Turned ? "Karte gedreht (Norden rechts)" : "Karte breit (Norden oben)") +
        ": " + namesOf(written) + " geschrieben\n";
    if (!site.outside.empty()) text += site.outside + "\n";
    if (site.minimum == 0) return text;
    text += "Orte mit weniger als " + std::to_string(site.minimum) +
            " Eintr\xC3\xA4gen mit ihrer Region zusammengefasst, ohne Namen und Links der Zeilen; " +
            namesOf({kDrawnPages.begin(), kDrawnPages.end()}) +
            " nicht geschrieben, sie zeigen jede Zeile mit ihrem Namen\n";
    if (!site.removed.empty()) text += namesOf(site.removed) + " eines fr\xC3\xBCheren Laufs entfernt\n";
    return text;
}

std::string serverFilesNote(const Site& site)
{
    const auto written = [&](std::string_view name) {
        return std::any_of(site.files.begin(), site.files.end(),
                           [&](const OutputFile& out) { return out.name == name; });
    };
    std::string note = "Auf den Webserver kopieren:";
    for (const std::string_view file : kServerFiles)
        if (written(file)) note += " " + std::string(file);
    note += "\nF\xC3\xBCr Folien:";
    for (const std::string_view file : kSlideFiles)
        if (written(file)) note += " " + std::string(file);
    return note + "\n";
}

}  // namespace seite
