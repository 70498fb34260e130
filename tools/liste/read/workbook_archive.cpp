/*
 * Opens a workbook as a ZIP archive and feeds its XML parts through expat to a handler, piece by
 * piece. Archive::parse joins the two halves: stream unpacks a part in chunks, and XmlParser turns
 * them into the handler's start, text and end calls. Exceptions thrown in those calls must not
 * pass through expat's C code, so ExpatTrap holds them until XML_Parse has returned. Limits on
 * bytes, nesting and elements in a cell apply while the part is being read, before a handler has
 * built anything large from it.
 */
#include "read/workbook_archive.h"

#include <expat.h>
#include <zip.h>

#include <memory>

namespace liste {
namespace {

constexpr std::size_t kChunk = 1 << 16;

}  // namespace

std::string_view localName(const char* name)
{
    // The parser joins namespace and name with '|'. The last bar is the one that counts, since a
    // local name cannot contain it; a name without a namespace comes back whole.
    const std::string_view full(name);
    const std::size_t bar = full.rfind('|');
    return bar == std::string_view::npos ? full : full.substr(bar + 1);
}

const char* attribute(const char** attributes, std::string_view local, bool namespaced)
{
    // Expat lists names and values in turn and ends with a null pointer, hence the steps of two.
    // `namespaced` tells r:id from a plain id, which share a local name.
    for (; *attributes; attributes += 2) {
        const std::string_view full(attributes[0]);
        if ((full.find('|') != std::string_view::npos) == namespaced && localName(attributes[0]) == local)
            return attributes[1];
    }
    return nullptr;
}

const char* attributeIn(const char** attributes, std::string_view space, std::string_view local)
{
    for (; *attributes; attributes += 2) {
        const std::string_view full(attributes[0]);
        // The exact length comes first: it makes the three parts fill the name without overlap and
        // keeps the index behind the namespace in range.
        if (full.size() == space.size() + 1 + local.size() && full.starts_with(space) && full[space.size()] == '|' &&
            full.ends_with(local))
            return attributes[1];
    }
    return nullptr;
}

XmlParser::XmlParser(XmlHandler& handler, std::string part, std::string kind)
    : handler_(handler), part_(std::move(part)), kind_(std::move(kind))
{
    parser_ = XML_ParserCreateNS(nullptr, '|');
    if (!parser_) throw std::bad_alloc();
    // The static callbacks get this address back as `data`, so the object must stay where it is
    // while it parses.
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, onStart, onEnd);
    XML_SetCharacterDataHandler(parser_, onText);
    XML_SetStartDoctypeDeclHandler(parser_, onDoctype);
}

XmlParser::~XmlParser() { XML_ParserFree(parser_); }

void ExpatTrap::caught(XML_ParserStruct* parser) noexcept
{
    // Called while the exception is being handled, the only time current_exception can give it.
    // Stopping with XML_FALSE ends the parse for good.
    failure_ = std::current_exception();
    XML_StopParser(parser, XML_FALSE);
}

void ExpatTrap::parse(XML_ParserStruct* parser, const std::string& part, std::string_view bytes, bool last)
{
    const XML_Status status = XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), last);
    // Must precede the status test: a stopped parse also returns an error, and the handler's own
    // message would be lost behind one about invalid XML.
    if (failure_) std::rethrow_exception(failure_);
    if (status != XML_STATUS_OK) {
        throw TableError(part + " ist kein gültiges XML (Zeile " + std::to_string(XML_GetCurrentLineNumber(parser)) +
                         ": " + XML_ErrorString(XML_GetErrorCode(parser)) + ")");
    }
}

void XmlParser::feed(std::string_view bytes, bool last) { trap_.parse(parser_, part_, bytes, last); }

template <typename Call>
void XmlParser::guarded(void* data, Call call)
{
    auto* self = static_cast<XmlParser*>(data);
    // Each expat callback goes through here, so that whatever it throws ends in the trap.
    self->trap_.run(self->parser_, [&] { call(*self); });
}

void XmlParser::onStart(void* data, const char* name, const char** attributes)
{
    guarded(data, [&](XmlParser& p) {
        const std::string_view element = localName(name);
        // Both limits are tested before the handler sees the element.
        if (++p.depth_ > kDeepestNesting)
            throw TableError(p.part_ + " ist tiefer verschachtelt als die " + std::to_string(kDeepestNesting) +
                             " Ebenen, die eine " + p.kind_ + "-Mappe haben kann");
        if (p.cellDepth_ != 0 && ++p.inCell_ > kMostElementsInACell)
            throw TableError(p.part_ + ": eine Zelle mit mehr als " + std::to_string(kMostElementsInACell) +
                             " Elementen, wie sie keine " + p.kind_ + "-Mappe hat");
        // cellDepth_ remembers the depth at which the cell opened, 0 meaning outside any. A cell
        // nested in it does not start a new count but adds to the outer one.
        if (p.cellDepth_ == 0 && p.handler_.countsAsCell(element)) {
            p.cellDepth_ = p.depth_;
            p.inCell_ = 0;
        }
        p.handler_.start(element, attributes);
    });
}

void XmlParser::onEnd(void* data, const char* name)
{
    guarded(data, [&](XmlParser& p) {
        // Compared before the depth is lowered: a cell opened at depth 6 ends while depth_ is
        // still 6.
        if (p.depth_ == p.cellDepth_) p.cellDepth_ = 0;
        --p.depth_;
        p.handler_.end(localName(name));
    });
}

void XmlParser::onText(void* data, const char* text, int size)
{
    guarded(data, [&](XmlParser& p) { p.handler_.text(std::string_view(text, static_cast<std::size_t>(size))); });
}

void XmlParser::onDoctype(void* data, const char*, const char*, const char*, int)
{
    guarded(data, [](XmlParser& p) -> void {
        // Thrown as the DOCTYPE begins, before the declarations inside it are read.
        throw TableError(p.part_ + " enthält eine DTD; eine " + p.kind_ + "-Mappe hat keine");
    });
}

Archive::Archive(const std::string& path, std::string kind) : name_(path), kind_(std::move(kind))
{
    int error = 0;
    archive_ = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (archive_) return;
    // The file was opened once already; a read or seek that fails now is
    // the archive's fault (an offset beyond its end), not the file system's.
    if (error == ZIP_ER_MEMORY) throw std::bad_alloc();
    if (error == ZIP_ER_OPEN) throw FileError(name_ + " kann nicht gelesen werden");
    throw TableError(name_ + " ist keine " + kind_ + "-Mappe: kein lesbares ZIP-Archiv");
}

Archive::~Archive() { zip_discard(archive_); }

// Ignores case just as stream does, so a part found here is found there too.
bool Archive::has(const std::string& part) const { return zip_name_locate(archive_, part.c_str(), ZIP_FL_NOCASE) >= 0; }

void Archive::stream(const std::string& part, std::uint64_t limit,
                     const std::function<void(std::string_view, bool)>& take)
{
    const zip_int64_t index = zip_name_locate(archive_, part.c_str(), ZIP_FL_NOCASE);
    if (index < 0) throw TableError(name_ + " ist keine " + kind_ + "-Mappe: " + part + " fehlt");
    const auto entry = static_cast<zip_uint64_t>(index);
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The size in the archive's directory permits an early refusal, but it may be absent, so the
    // loop below counts the bytes really unpacked as well.
    if (zip_stat_index(archive_, entry, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) && stat.size > limit)
        throw TableError(tooLarge(part, limit));
    zip_file_t* file = zip_fopen_index(archive_, entry, 0);
    if (!file) throw TableError(name_ + ": " + part + " lässt sich nicht entpacken");
    const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> closer(file, zip_fclose);
    const auto buffer = std::make_unique<char[]>(kChunk);
    std::uint64_t total = 0;
    while (true) {
        const zip_int64_t n = zip_fread(file, buffer.get(), kChunk);
        if (n < 0) throw TableError(name_ + ": " + part + " ist beschädigt");
        total += static_cast<std::uint64_t>(n);
        if (total > limit) throw TableError(tooLarge(part, limit));
        // The last call carries no bytes and `last` set, which tells expat that the document is
        // over. A part of 100000 bytes arrives in chunks of at most 65536 and then this empty one;
        // an empty part gets the final call alone.
        take(std::string_view(buffer.get(), static_cast<std::size_t>(n)), n == 0);
        if (n == 0) return;
    }
}

void Archive::parse(const std::string& part, std::uint64_t limit, XmlHandler& handler)
{
    // A new parser for each part, labelled with archive and part for its messages.
    XmlParser parser(handler, name_ + ": " + part, kind_);
    stream(part, limit, [&](std::string_view bytes, bool last) { parser.feed(bytes, last); });
}

std::string Archive::tooLarge(const std::string& part, std::uint64_t limit) const
{
    return name_ + ": " + part + " wäre entpackt größer als " + std::to_string(limit >> 20) + " MiB (eine ZIP-Bombe?)";
}

bool appendBounded(std::string& to, std::string_view text, const Limits& limits)
{
    // All or nothing: with a limit of 131072 and 131070 bytes held, 2 more fit, while 3 are
    // refused and leave `to` as it was. The caller reports the failure, as it knows the row.
    if (to.size() + text.size() > limits.fieldBytes) return false;
    to.append(text);
    return true;
}

[[noreturn]] void fieldTooLong(const std::string& where, const Limits& limits)
{
    throw TableError(where + "ein Feld ist länger als " + std::to_string(limits.fieldBytes >> 10) + " KiB");
}

}  // namespace liste
