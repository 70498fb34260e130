#pragma once
// A workbook written back by editing it: every part of the archive is
// copied as it is (libzip takes over its compressed bytes), and only the
// parts that gain something are made anew, the sheet read as it streams
// through expat, with its bytes copied where nothing changes.
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "read/limits.h"
#include "read/workbook_archive.h"
#include "write/line_writer.h"
#include "write/table_back.h"

struct XML_ParserStruct;
struct zip;

namespace liste {

class XmlSplice;
struct ScratchCopy;

// What an edit does at the events of a part's XML. The handler copies the
// bytes it keeps up to a place (copyTo) before it writes something of its
// own; what it has not copied is held, so it copies often.
class XmlEdit {
public:
    virtual ~XmlEdit() = default;
    virtual void start(XmlSplice& splice, std::string_view element, const char** attributes) = 0;
    virtual void end(XmlSplice& splice, std::string_view element) = 0;
    virtual void text(XmlSplice& /*splice*/, std::string_view /*bytes*/) {}
    virtual void namespaceDeclared(std::string_view /*prefix*/, std::string_view /*uri*/) {}
};

// A part's XML fed in pieces, its bytes kept but where the edit changes them.
class XmlSplice {
public:
    XmlSplice(XmlEdit& edit, std::string part);
    XmlSplice(const XmlSplice&) = delete;
    XmlSplice& operator=(const XmlSplice&) = delete;
    ~XmlSplice();

    // Appends to `out` what is settled; `last` copies the rest.
    void feed(std::string_view bytes, bool last, std::string& out);

    // The bytes of the event being handled: where they begin in the part,
    // how many (none for the end of an element written as <x/>).
    std::uint64_t eventStart() const;
    std::size_t eventLength() const;
    // Bytes not yet copied, from `from` on (which is no earlier than the last copy).
    std::string_view held(std::uint64_t from, std::uint64_t to) const;
    void copyTo(std::uint64_t at);
    // The bytes up to `at` are not copied: the edit writes what takes their place.
    void skipTo(std::uint64_t at);
    void write(std::string_view text);
    const std::string& part() const { return part_; }

private:
    static void onStart(void* data, const char* name, const char** attributes);
    static void onEnd(void* data, const char* name);
    static void onText(void* data, const char* text, int size);
    static void onNamespace(void* data, const char* prefix, const char* uri);
    template <typename Call>
    static void guarded(void* data, Call call);

    XmlEdit& edit_;
    std::string part_;
    XML_ParserStruct* parser_ = nullptr;
    ExpatTrap trap_;
    std::string held_;  // the part's bytes from heldStart_ on
    std::uint64_t heldStart_ = 0;
    std::uint64_t copied_ = 0;  // what is copied or skipped, from the part's start
    std::string* out_ = nullptr;
    bool started_ = false;
};

// The qualified name's prefix with its colon ("x:" of "<x:row r=...>"),
// from the raw bytes of a start tag.
std::string prefixOf(std::string_view tag);

// The start tag with the attribute `name` (as written, "count") set to
// `value`; added before its end when it has none. Null `value`: taken out.
std::string withAttribute(std::string_view tag, std::string_view name, const std::string* value);

// A text in XML: & < > " escaped (tools::escapeText) and everything beyond ASCII
// as a character reference, so that it fits a part of any encoding.
std::string xmlText(std::string_view utf8);

// The name of a spreadsheet column: 1 is A, 27 is AA.
std::string columnName(std::size_t column);

// The workbook `table`, copied beside `output`, with some parts replaced.
class WorkbookEdit {
public:
    WorkbookEdit(const std::string& table, const std::string& output, const Limits& limits);
    WorkbookEdit(const WorkbookEdit&) = delete;
    WorkbookEdit& operator=(const WorkbookEdit&) = delete;
    ~WorkbookEdit();

    // `part` made as `edit` makes it from its bytes; `edit` lives until finish().
    void stream(const std::string& part, XmlEdit& edit);
    // `part` replaced by `bytes`.
    void replace(const std::string& part, std::string bytes);
    // The archive written, handed to `out` in pieces.
    void finish(LineWriter& out);

    struct Streamed;

private:
    std::string table_;
    const Limits& limits_;
    std::unique_ptr<ScratchCopy> scratch_;
    struct zip* input_ = nullptr;
    struct zip* output_ = nullptr;
    std::vector<std::unique_ptr<Streamed>> streamed_;
    std::vector<std::unique_ptr<std::string>> replaced_;
};

// The .xlsx workbook `table` back with the cells of `back` added to its
// first sheet; `notes` gets what the report must say of what was not kept.
void xlsxBack(const std::string& table, const std::string& output, const TableBack& back, const Limits& limits,
              LineWriter& out, std::vector<std::string>& notes);

// The same for an .ods spreadsheet and its first table.
void odsBack(const std::string& table, const std::string& output, const TableBack& back, const Limits& limits,
             LineWriter& out, std::vector<std::string>& notes);

}  // namespace liste
