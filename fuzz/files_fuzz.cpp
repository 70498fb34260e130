// Line read, number read and the end test on a real file, against a plain
// model of the rules; and writers, rewritten and replacing, read back: a
// replacing writer's file holds the bytes of before until it is committed,
// and leaves no temporary file either way.
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/files.h"
#include "support.h"
#include "textio/reading.h"

namespace {

// The reading rules worked out byte by byte: a UTF-8 byte-order mark is
// skipped, and a file that holds a LF anywhere ends its lines at LF (a CR
// right before it is dropped, any other CR is text); only a file without
// any LF ends its lines at CR.
struct Model {
    explicit Model(std::string_view file) : bytes(file)
    {
        if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
        lineEnd = bytes.find('\n') == std::string::npos ? '\r' : '\n';
    }

    std::string bytes;
    std::size_t pos = 0;
    char lineEnd = 0;  // '\r' or '\n'

    bool atEnd() const { return pos == bytes.size(); }
    void note(char c)
    {
        if (lineEnd == 0) lineEnd = c;
    }
    std::string line()
    {
        const auto stop = lineEnd == 0 ? bytes.find_first_of("\r\n", pos) : bytes.find(lineEnd, pos);
        if (stop == std::string::npos) {
            std::string text = bytes.substr(pos);
            pos = bytes.size();
            return text;
        }
        note(bytes[stop]);
        std::string text = bytes.substr(pos, stop - pos);
        pos = stop + 1;
        if (lineEnd == '\n') {
            if (!text.empty() && text.back() == '\r') text.pop_back();
        } else if (pos < bytes.size() && bytes[pos] == '\n') {
            ++pos;
        }
        return text;
    }
    // False when only blanks and line ends are left.
    bool token(std::string& text)
    {
        while (pos < bytes.size() && (bytes[pos] == ' ' || bytes[pos] == '\r' || bytes[pos] == '\n')) {
            if (bytes[pos] != ' ') note(bytes[pos]);
            ++pos;
        }
        if (pos == bytes.size()) return false;
        text.clear();
        while (pos < bytes.size()) {
            const char c = bytes[pos];
            if (c == '\r' || c == '\n') note(c);
            if (c == ' ' || c == '\r' || c == '\n') break;
            ++pos;
            if (c == ',') break;
            text += c;
        }
        return true;
    }
};

template <typename Read>
bool readsPastTheEnd(Read&& read)
{
    try {
        read();
    } catch (const lokator::RunError& e) {
        fuzz::check(e.code() == lokator::ErrorCode::InputPastEnd, "reading at the end fails with another error");
        return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::freshWorkingFolder();
    const auto input = fuzz::parts(data, size, 2);
    const std::string_view script = input[0];
    Model model(input[1]);
    fuzz::writeFile("LOKATOR.TMP", input[1]);
    fuzz::writeFile("LOKATOR.ORT", "what an earlier group left, longer than most");

    lokator::FileReader in("lokator.tmp");  // found without regard to case
    auto out = std::make_optional<lokator::FileWriter>("LOKATOR.ORT", lokator::OutputKind::kRewritten);
    std::string written;
    std::string result = "what a run before left";  // LOKATOR.KOO as it stands
    fuzz::writeFile("LOKATOR.KOO", result);
    auto replacing = std::make_optional<lokator::FileWriter>("LOKATOR.KOO", lokator::OutputKind::kReplacing);
    std::string replaced;
    for (std::size_t i = 0; i < script.size(); ++i) {
        const auto op = static_cast<unsigned char>(script[i]);
        switch (op % 6) {
        case 0:
            if (model.atEnd()) {
                fuzz::check(readsPastTheEnd([&] { in.lineRead(); }), "a line read past the end");
            } else {
                fuzz::check(in.lineRead() == model.line(), "line read differs from the rule");
            }
            break;
        case 1: {
            std::string expected;
            if (!model.token(expected)) {
                fuzz::check(readsPastTheEnd([&] { lokator::numberRead(in); }), "a number read past the end");
            } else {
                const double value = lokator::numberRead(in);
                fuzz::check(value == lokator::textValue(expected), "number read differs from the rule");
            }
            break;
        }
        case 2:
            fuzz::check(in.atEnd() == model.atEnd(), "end test differs from the rule");
            break;
        case 3: {
            // The next few bytes of the script as a piece of output, with or without line end.
            const std::size_t n = std::min<std::size_t>(op / 5 % 16, script.size() - i - 1);
            const std::string_view piece = script.substr(i + 1, n);
            if (op & 0x80) {
                out->printLine(piece);
                replacing->printLine(piece);
                written += std::string(piece) + "\r\n";
                replaced += std::string(piece) + "\r\n";
            } else {
                out->print(piece);
                replacing->print(piece);
                written += piece;
                replaced += piece;
            }
            i += n;
            break;
        }
        case 4: {
            // A run's result committed, or dropped as by a run that ends early.
            if (op & 0x40) {
                replacing->commit();
                result = replaced;
            } else {
                replacing.reset();
            }
            fuzz::check(fuzz::readFile("LOKATOR.KOO") == result, "a replaced file holds other bytes");
            for (const auto& entry : std::filesystem::directory_iterator("."))
                fuzz::check(entry.path().filename().string().front() != '.', "a temporary file is left");
            replacing.emplace("LOKATOR.KOO", lokator::OutputKind::kReplacing);
            replaced.clear();
            break;
        }
        default:
            // A group file rewritten: it holds exactly what was written since.
            out->close();
            fuzz::check(fuzz::readFile("LOKATOR.ORT") == written, "rewritten file holds other bytes");
            out.emplace("LOKATOR.ORT", lokator::OutputKind::kRewritten);
            written.clear();
            break;
        }
    }
    out->close();
    fuzz::check(fuzz::readFile("LOKATOR.ORT") == written, "rewritten file holds other bytes at the end");
    replacing.reset();
    fuzz::check(fuzz::readFile("LOKATOR.KOO") == result, "a dropped writer changed the file of before");
    return 0;
}
