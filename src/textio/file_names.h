#pragma once
// The fixed names of every file the program reads or writes in the working
// folder (only the input list is named on the command line). Other programs
// and later runs find the files under these names, so they never change.
//
// Who writes and reads what, in the order of a run ("create" first):
//
// | file         | written by (format)                        | read by                              |
// |--------------|--------------------------------------------|--------------------------------------|
// | LOKATOR.DAT  | (raw place data, shipped)                  | raw import                           |
// | LOKATOR.PLZ  | raw import: place lines, unsorted          | sort into LOKATOR.TMP (2nd)          |
// |              | centres: postal-code table, one line/code  | every lookup; LOKATOR.PLZ is final   |
// | LOKATOR.BND  | raw import: state lines (code, state key)  | sort into LOKATOR.TMP (1st)          |
// |              | federal states: code and state name        | (outside use)                        |
// | LOKATOR.STD  | raw import: code and place name            | sort into LOKATOR.STT                |
// | LOKATOR.STT  | sort: LOKATOR.STD by code                  | pages (lookup/place_names.h)         |
// | LOKATOR.TMP  | sort (1st): state lines by code            | federal states                       |
// |              | sort (2nd): place lines by code            | centres                              |
// | LOKATOR.BUL  | (federal-state table, shipped)             | federal states, once per code        |
// | LOKATOR.KORR | (the user's own corrections, if any)       | raw import                           |
// | LOKATOR.ORT  | centres: the place lines of one code       | centres, when a code has several     |
// | LOKATOR.BRD  | (border outline source, shipped)           | border outline                       |
// | LOKATOR.BR   | border outline: the points, one a line     | border outline, behind the bounds    |
// | LOKATOR.PLG  | border outline: bounds, count, points      | map frame                            |
// | LOKATOR.KOO  | lookup: code and coordinates, columns      | (outside use)                        |
// | LOKATOR.PRI  | lookup: symbol entries                     | (outside use)                        |
// | LOKATOR.PMP  | lookup, map runs: markers' final places    | (outside use)                        |
// | LOKATOR.LOG  | lookup: input lines not found exactly      | (people checking their list)         |
// | LOKATOR.MAP  | lookup, map runs: full-size image map      | (web pages)                          |
// | LOKATOR2.MAP | lookup, map runs: half-size image map      | (web pages)                          |
// | LOKATOR.BMP  | bitmap capture at the end of a map run     | (web pages)                          |
// | LOKATOR.ERG  | every run: its results, sizes, checksums   | lokator-seite; the next run          |
// | LOKATOR.BAU  | "create", while it builds: the journal     | the next run                         |
//
// While "create" runs, the LOKATOR.PLZ and LOKATOR.PLG of before wait aside
// under the names platform/transaction.h gives them (app/all_or_nothing.h).
//
// The line forms live with their writers, and the readers of the run's files
// beside them: builder/place_line.h, builder/state_line.h,
// lookup/postal_table.h, lookup/coordinate_lists.h, lookup/lookup_log.h,
// lookup/image_maps.h, lookup/place_names.h.
#include <string_view>

namespace lokator::files {

inline constexpr std::string_view kRawData = "LOKATOR.DAT";
inline constexpr std::string_view kStateTable = "LOKATOR.BUL";
inline constexpr std::string_view kBorderSource = "LOKATOR.BRD";
// The user's own corrections, applied by the raw import when there are any.
inline constexpr std::string_view kCorrections = "LOKATOR.KORR";

inline constexpr std::string_view kPostalTable = "LOKATOR.PLZ";
inline constexpr std::string_view kStates = "LOKATOR.BND";
inline constexpr std::string_view kPlaceNames = "LOKATOR.STD";
inline constexpr std::string_view kSortedPlaceNames = "LOKATOR.STT";
inline constexpr std::string_view kSorted = "LOKATOR.TMP";
inline constexpr std::string_view kGroup = "LOKATOR.ORT";
inline constexpr std::string_view kBorderStaging = "LOKATOR.BR";
inline constexpr std::string_view kBorder = "LOKATOR.PLG";
// The journal of "create", there only while it builds the files of kBaseResults.
inline constexpr std::string_view kBuildJournal = "LOKATOR.BAU";
inline constexpr std::string_view kBaseResults[] = {kPostalTable, kBorder};

inline constexpr std::string_view kCoordinates = "LOKATOR.KOO";
inline constexpr std::string_view kSymbols = "LOKATOR.PRI";
inline constexpr std::string_view kMarkerPlaces = "LOKATOR.PMP";
inline constexpr std::string_view kLookupLog = "LOKATOR.LOG";
inline constexpr std::string_view kImageMap = "LOKATOR.MAP";
inline constexpr std::string_view kHalfImageMap = "LOKATOR2.MAP";
inline constexpr std::string_view kBitmap = "LOKATOR.BMP";
// Which results belong to one run, written with them (lookup/run_record.h).
inline constexpr std::string_view kRunRecord = "LOKATOR.ERG";

// Every result a lookup or map run may write, in the order of its commit; a
// map run writes all of them.
inline constexpr std::string_view kRunResults[] = {kCoordinates, kSymbols,      kMarkerPlaces, kLookupLog,
                                                   kImageMap,    kHalfImageMap, kBitmap};

}  // namespace lokator::files
