#pragma once
// Where the lines of the list go.
#include <string_view>

namespace liste {

class LineWriter {
public:
    virtual ~LineWriter() = default;
    virtual void write(std::string_view line) = 0;
};

// For a run that writes the table back or the groups' lists: the list
// itself goes nowhere.
class NoLines : public LineWriter {
public:
    void write(std::string_view) override {}
};

}  // namespace liste
