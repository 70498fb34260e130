#pragma once
// What the workbook readers share: the parts of a ZIP archive unpacked
// against a bound, and expat without document types, whose handlers may throw.
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "read/errors.h"
#include "read/limits.h"
#include "read/row.h"

struct XML_ParserStruct;
struct zip;

namespace liste {

// The local part of a name that expat gives as "namespace|local".
std::string_view localName(const char* name);

// The value of the attribute with this local name; a namespace is required
// when `namespaced` (the relation id of a sheet), forbidden otherwise.
const char* attribute(const char** attributes, std::string_view local, bool namespaced = false);

// The same, in the namespace given by its URI.
const char* attributeIn(const char** attributes, std::string_view space, std::string_view local);

// Exceptions must not cross expat's C frames: a handler's call runs in the
// trap, which keeps the first exception, stops the parser, and raises it
// again once expat has returned.
class ExpatTrap {
public:
    template <typename Call>
    void run(XML_ParserStruct* parser, Call call) noexcept
    {
        if (failure_) return;
        try {
            call();
        } catch (...) {
            caught(parser);
        }
    }
    // One piece of `part` through expat: the exception kept, else a
    // refusal that names the line where the XML goes wrong.
    void parse(XML_ParserStruct* parser, const std::string& part, std::string_view bytes, bool last);

private:
    void caught(XML_ParserStruct* parser) noexcept;
    std::exception_ptr failure_;
};

class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    virtual void start(std::string_view element, const char** attributes) = 0;
    virtual void end(std::string_view element) = 0;
    virtual void text(std::string_view) {}
    // Whether `element` is a cell (or a shared string), within which the
    // parser bounds the count of elements.
    virtual bool countsAsCell(std::string_view) const { return false; }
};

// How deep a workbook's XML may nest, and how many elements one cell may
// hold: a real workbook stays far below both, and a crafted one beyond them
// is refused at once instead of taking the memory of the machine.
inline constexpr std::size_t kDeepestNesting = 256;
inline constexpr std::size_t kMostElementsInACell = 10000;

// Expat with namespaces, without any document type: a workbook has none,
// and entities are the way XML blows up. `kind` names the workbook's kind
// in that refusal (".xlsx").
class XmlParser {
public:
    XmlParser(XmlHandler& handler, std::string part, std::string kind);
    XmlParser(const XmlParser&) = delete;
    XmlParser& operator=(const XmlParser&) = delete;
    ~XmlParser();

    void feed(std::string_view bytes, bool last);

private:
    template <typename Call>
    static void guarded(void* data, Call call);
    static void onStart(void* data, const char* name, const char** attributes);
    static void onEnd(void* data, const char* name);
    static void onText(void* data, const char* text, int size);
    static void onDoctype(void* data, const char*, const char*, const char*, int);

    XmlHandler& handler_;
    std::string part_;
    std::string kind_;
    XML_ParserStruct* parser_ = nullptr;
    ExpatTrap trap_;
    std::size_t depth_ = 0;
    std::size_t cellDepth_ = 0;  // 0: in no cell
    std::size_t inCell_ = 0;     // elements in the cell so far
};

class Archive {
public:
    // `kind` names what the file should be in the messages (".xlsx").
    Archive(const std::string& path, std::string kind);
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;
    ~Archive();

    bool has(const std::string& part) const;
    const std::string& name() const { return name_; }
    const std::string& kind() const { return kind_; }
    // From now on the messages name the archive as this kind.
    void setKind(std::string kind) { kind_ = std::move(kind); }

    // Hands on the unpacked bytes of `part` in pieces, never more than `limit`
    // of them, whatever the archive's directory claims.
    void stream(const std::string& part, std::uint64_t limit, const std::function<void(std::string_view, bool)>& take);

    void parse(const std::string& part, std::uint64_t limit, XmlHandler& handler);

private:
    std::string tooLarge(const std::string& part, std::uint64_t limit) const;

    std::string name_;
    std::string kind_;
    struct zip* archive_ = nullptr;
};

// False when the text would make the field longer than its bound; the
// caller names the place only then, not at every piece expat hands on.
bool appendBounded(std::string& to, std::string_view text, const Limits& limits);

[[noreturn]] void fieldTooLong(const std::string& where, const Limits& limits);

}  // namespace liste
