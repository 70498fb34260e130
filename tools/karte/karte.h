#pragma once
// A run of lokator-karte: the table read and checked as lokator-liste reads
// it, the lookup and the map made as lokator makes them in a work folder of
// the run's own, the pages made as lokator-seite makes them, and the folder
// to upload replaced by them whole.
#include <cstdio>

#include "command_line.h"

namespace karte {

// The exit status of the run; every message goes to `err` (UTF-8), nothing
// to standard output.
int runKarte(const Options& options, std::FILE* err);

// The marker size for a map of `lines` lines: the largest of the sizes the
// drawn map has room for.
MarkerSize markerFor(std::size_t lines);

}  // namespace karte
