#pragma once
// How a sort fails.

#include <stdexcept>

namespace msort {

// Messages are complete sentences for the user, without the program name.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The command line could not be understood.
class UsageError : public Error {
public:
    using Error::Error;
};

// Reading, writing or temporary storage failed.
class IoError : public Error {
public:
    using Error::Error;
};

}  // namespace msort
