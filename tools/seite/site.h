#pragma once
// The files of the web page, made from the files of a map run.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/workbook.h"
#include "index_page.h"
#include "lookup/place_names.h"
#include "page/output_names.h"
#include "places/picture.h"

namespace seite {

// Every file the site writes. Their stale temporary files are looked for
// under these names; the site puts them in place in the order of
// Site::files.
inline constexpr std::array kOutputs = {kLargePicture, kSmallPicture, kLargePage, kSmallPage, kSlideSvg, kSlidePng,
                                        kPrintedMap,   kGeoJson,      kCsv,       kWorkbook,  kIndexPage};

// The most a map run's image map or border file may hold; a larger one is
// refused before it is read (the bitmap has its one size).
inline constexpr std::uint64_t kImageMapLimit = 64ull << 20;
inline constexpr std::uint64_t kBorderFileLimit = 16ull << 20;
// LOKATOR.KOO and LOKATOR.LOG: far beyond any list a page can show, and
// small enough to hold in memory.
inline constexpr std::uint64_t kMaxRunFileBytes = 64ull << 20;
// LOKATOR.PLZ of the bundled data holds well under 1 MB.
inline constexpr std::uint64_t kBaseFileLimit = 16ull << 20;

struct Site;

// What a web server needs of the site, in the order named at the end of a
// run; none of the LOKATOR.* files.
inline constexpr std::array kServerFiles = {kIndexPage,    kLargePage, kSmallPage, kLargePicture,
                                            kSmallPicture, kGeoJson,   kCsv,       kWorkbook};
std::string serverFilesNote(const Site& site);
// The files for slides, named after those for the server.
inline constexpr std::array kSlideFiles = {kSlideSvg, kSlidePng, kPrintedMap};

// What the command line chooses beyond the page's looks.
struct Publishing {
    // At least 2: no marker, entry or row stands for fewer lines, no label or
    // link of a line is published, and the drawn pages are neither written
    // nor left from before. 0: every line as it is.
    std::size_t minimum = 0;
    bool cropToPlaces = false;  // the map around the run's places, not all the border
    // What the crop frames: empty for the bulk of the places, else a range
    // of codes ("8,9", "80-87") or a federal state of LOKATOR.BUL.
    std::string cropArea;
    bool printedMap = false;      // karte.pdf beside the slides
    bool uprightPrint = false;    // karte.pdf on A4 upright, not across
    bool printEveryLine = false;  // index.html prints every line, not a line per place
    bool slides = true;           // karte.svg and karte-gross.png
};

// The bytes of the run's files.
struct RunFiles {
    std::string bitmap;              // LOKATOR.BMP
    std::string fullMap;             // LOKATOR.MAP
    std::string halfMap;             // LOKATOR2.MAP
    std::string border;              // LOKATOR.PLG
    std::string coordinates;         // LOKATOR.KOO
    std::string lookupLog;           // LOKATOR.LOG
    lokator::PlaceNames placeNames;  // LOKATOR.STT; none when there is none
    std::string postalTable;         // LOKATOR.PLZ, for the towns; empty when there is none
    std::string states;              // LOKATOR.BND, for a frame by state; empty when there is none
    std::string stateTable;          // LOKATOR.BUL, the states' keys and names
};

// The drawn pages: they show every line at its own place with its label.
inline constexpr std::array kDrawnPages = {kLargePicture, kSmallPicture, kLargePage, kSmallPage};

struct OutputFile {
    std::string_view name;  // one of kOutputs
};

// Takes a file of the site as soon as it is made.
using FilePut = std::function<void(std::string_view name, std::string bytes)>;

struct Site {
    Layout layout = Layout::Turned;
    // In the order they are put in place: the pictures before the pages,
    // the data files before index.html, and index.html last, so that no page
    // points at a file that is not there yet.
    std::vector<OutputFile> files;
    std::size_t minimum = 0;  // as Publishing has it
    // Drawn pages of a run before, removed with the new files in place.
    std::vector<std::string_view> removed;
    // The lines a cropped map leaves outside its frame, as the console
    // names them; empty when none.
    std::string outside;
};

// From the run's files, which it empties as it goes; the layout as given,
// else the one the map run took from the border file; index.html and its
// data files in the style given. Each file goes to `put` as it is made.
// Input that a complete map run does not leave throws InputError.
Site buildSite(RunFiles& run, std::optional<Layout> layout, const PageStyle& style, const Publishing& publishing,
               const FilePut& put);

// The run's files from the working folder, as writeSite reads them, under
// the folder's lock. Throws InputError as writeSite does.
RunFiles readRunFiles();
// The same for a caller that holds the folder's lock already.
RunFiles readRunFilesLocked();

// The run's files from the working folder (LOKATOR.PLG as lokator finds it:
// there, else the copy installed with the program), the site written
// beside them; returns the site it wrote. Throws InputError as buildSite
// does, and FileError when a file cannot be read or written.
Site writeSite(std::optional<Layout> layout, const PageStyle& style = {}, const Publishing& publishing = {});

// The console lines of a site written.
std::string summaryLine(const Site& site);

}  // namespace seite
