#pragma once
// How a run of lokator-karte ends early: refused (status 1) or failed
// (status 2), each with its German message (UTF-8).
#include <stdexcept>

namespace karte {

inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1;  // the command line, no usable row, a folder not ours, busy
inline constexpr int kExitFailed = 2;   // a file that cannot be read or written, any other failure
inline constexpr int kExitStrict = 3;   // --streng: rows left out or guessed, the folder written all the same

class Refusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace karte
