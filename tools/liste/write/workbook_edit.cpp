/*
 * Changes single parts of a workbook's ZIP archive and leaves the table itself untouched. The
 * constructor copies the table to a scratch file and opens both, the table to read old parts from
 * and the copy to be changed. stream() and replace() merely register new contents; the work
 * happens in finish(), where closing the copy makes libzip pull each streamed part through
 * Streamed. That feeds the old bytes to XmlSplice, which parses them, calls the XmlEdit and passes
 * on unchanged what the edit does not replace. Last, finish() copies the finished archive to the
 * output.
 */
#include "write/workbook_edit.h"

#include <expat.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "common/error_text.h"
#include "common/xml_text.h"
#include "platform/host_system.h"
#include "platform/transaction.h"
#include "platform/utf8.h"
#include "read/workbook_archive.h"

namespace liste {
namespace {

constexpr std::size_t kChunk = 1 << 16;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void copyFile(const std::string& from, const std::string& to)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(lokator::host::openStream(from, "rb"), std::fclose);
    if (!in) throw FileError(from + " kann nicht gelesen werden: " + tools::errorText(errno));
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(lokator::host::openStream(to, "wb"), std::fclose);
    if (!out) throw FileError(to + " kann nicht geschrieben werden: " + tools::errorText(errno));
    const auto buffer = std::make_unique<char[]>(kChunk);
    while (const std::size_t n = std::fread(buffer.get(), 1, kChunk, in.get()))
        if (std::fwrite(buffer.get(), 1, n, out.get()) != n)
            throw FileError(to + " kann nicht geschrieben werden: " + tools::errorText(errno));
    // fread() gives 0 at the end and on an error alike, so the loop above cannot tell them apart.
    if (std::ferror(in.get())) throw FileError(from + " kann nicht gelesen werden: " + tools::errorText(errno));
    // The closing by unique_ptr drops the result of fclose(), so the last buffered bytes are
    // forced out here, where a full disk can still be reported.
    if (std::fflush(out.get()) != 0) throw FileError(to + " kann nicht geschrieben werden: " + tools::errorText(errno));
}

zip_int64_t located(zip_t* archive, const std::string& part)
{
    // Negative when the archive has no such part, which callers must check before they use it as
    // an index.
    return zip_name_locate(archive, part.c_str(), ZIP_FL_NOCASE);
}

}  // namespace

// libzip writes the archive to a file of its own, beside the output: the
// only temporary file of the edit.
struct ScratchCopy {
    explicit ScratchCopy(const std::string& output) : file(made(output)) {}
    // A function rather than a constructor body, so that the member can be initialised from it and
    // a failure still be turned into a FileError.
    static lokator::ScratchFile made(const std::string& output)
    {
        try {
            return lokator::ScratchFile(output);
        } catch (const std::system_error& error) {
            throw FileError(output + " kann nicht geschrieben werden: " + tools::errorText(error.code().value()));
        }
    }
    lokator::ScratchFile file;
};

// A part that libzip pulls while it writes the archive: the old part is
// read and edited only as far as libzip asks, so that no more than a
// piece of it and of what it becomes is held.
struct WorkbookEdit::Streamed {
    Streamed(zip_t* archive, zip_uint64_t at, std::uint64_t bound, XmlEdit& edit, std::string part)
        : input(archive), index(at), limit(bound), splice(edit, std::move(part))
    {
        zip_error_init(&error);
    }
    ~Streamed()
    {
        // Still open when libzip gave up without a close command.
        if (file) zip_fclose(file);
        zip_error_fini(&error);
    }

    zip_t* input;
    zip_uint64_t index;
    std::uint64_t limit;
    XmlSplice splice;
    zip_file_t* file = nullptr;
    bool opened = false, done = false;
    // Bytes unpacked so far, held against `limit`.
    std::uint64_t read = 0;
    // Edited bytes libzip has not fetched yet; those before `readyFrom` are already handed over.
    std::string ready;
    std::size_t readyFrom = 0;
    // The first exception of this part; later ones, which may only follow from it, do not replace
    // it.
    std::exception_ptr failure;
    zip_error_t error;
    std::time_t mtime = 0;

    void fill(std::size_t wanted)
    {
        char buffer[kChunk];
        // One piece of input may yield no output, when the edit holds it back, or more than asked
        // for, so this reads until enough is ready or the part ends.
        while (!done && ready.size() - readyFrom < wanted) {
            const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
            if (n < 0) throw TableError(splice.part() + " ist beschädigt");
            read += static_cast<std::uint64_t>(n);
            // Counts what was really unpacked, not the size the archive states.
            if (read > limit)
                throw TableError(splice.part() + " wäre entpackt größer als " + std::to_string(limit >> 20) + " MiB");
            if (readyFrom > 0) {
                // Done once per piece read rather than at each fetch, so that small fetches do not
                // keep moving the rest of the buffer.
                ready.erase(0, readyFrom);
                readyFrom = 0;
            }
            // The empty read at the end is fed as well: it tells the parser that the document is
            // over and makes the splice give out what it still holds.
            splice.feed(std::string_view(buffer, static_cast<std::size_t>(n)), n == 0, ready);
            done = n == 0;
        }
    }

    zip_int64_t command(void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        try {
            switch (command) {
            case ZIP_SOURCE_OPEN:
                // The edit runs once; libzip reads a part it writes only once.
                if (opened) throw TableError(splice.part() + ": zweimal gelesen");
                opened = true;
                file = zip_fopen_index(input, index, 0);
                if (!file) throw TableError(splice.part() + " lässt sich nicht entpacken");
                return 0;
            case ZIP_SOURCE_READ: {
                fill(length);
                const std::size_t n = std::min<std::size_t>(length, ready.size() - readyFrom);
                std::copy_n(ready.data() + readyFrom, n, static_cast<char*>(data));
                readyFrom += n;
                // libzip takes 0 as the end of the part. fill() comes back with nothing ready only
                // when the part is done, so no early 0 can cut it short.
                return static_cast<zip_int64_t>(n);
            }
            case ZIP_SOURCE_CLOSE:
                if (file) zip_fclose(file);
                file = nullptr;
                return 0;
            // Gives the time but no size, since the length after the edit is not known before it
            // has run.
            case ZIP_SOURCE_STAT: {
                auto* stat = static_cast<zip_stat_t*>(data);
                zip_stat_init(stat);
                stat->mtime = mtime;
                stat->valid |= ZIP_STAT_MTIME;
                return sizeof(zip_stat_t);
            }
            case ZIP_SOURCE_ERROR:
                return zip_error_to_data(&error, data, length);
            case ZIP_SOURCE_FREE:
                // Nothing to free here: WorkbookEdit owns this object through `streamed_`.
                return 0;
            case ZIP_SOURCE_SUPPORTS:
                // Seeking is not offered, because the edit can only run forwards; -1 ends the
                // list.
                return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                      ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
            default:
                zip_error_set(&error, ZIP_ER_OPNOTSUPP, 0);
                return -1;
            }
        } catch (...) {
            // No exception crosses libzip's C frames; finish() raises it.
            if (!failure) failure = std::current_exception();
            zip_error_set(&error, ZIP_ER_INTERNAL, 0);
            return -1;
        }
    }

    static zip_int64_t callback(void* self, void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        return static_cast<Streamed*>(self)->command(data, length, command);
    }
};

XmlSplice::XmlSplice(XmlEdit& edit, std::string part) : edit_(edit), part_(std::move(part))
{
    // Makes expat resolve prefixes and hand names on as "uri|name", so that an element is
    // recognised whatever prefix the workbook gave it.
    parser_ = XML_ParserCreateNS(nullptr, '|');
    if (!parser_) throw std::bad_alloc();
    // Expat keeps this address, so the object must not move while it parses.
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, onStart, onEnd);
    XML_SetCharacterDataHandler(parser_, onText);
    XML_SetStartNamespaceDeclHandler(parser_, onNamespace);
    // A workbook's part has no document type; one is the way XML blows up.
    XML_SetStartDoctypeDeclHandler(parser_, [](void* data, const char*, const char*, const char*, int) {
        guarded(data, [](XmlSplice& s) -> void { throw TableError(s.part_ + " enthält eine DTD"); });
    });
}

XmlSplice::~XmlSplice() { XML_ParserFree(parser_); }

// The handlers do their work through here, because an exception must not unwind through expat's C
// frames; feed() parses through the same `trap_`.
template <typename Call>
void XmlSplice::guarded(void* data, Call call)
{
    auto* self = static_cast<XmlSplice*>(data);
    self->trap_.run(self->parser_, [&] { call(*self); });
}

void XmlSplice::onStart(void* data, const char* name, const char** attributes)
{
    guarded(data, [&](XmlSplice& s) { s.edit_.start(s, localName(name), attributes); });
}

void XmlSplice::onEnd(void* data, const char* name)
{
    guarded(data, [&](XmlSplice& s) { s.edit_.end(s, localName(name)); });
}

void XmlSplice::onText(void* data, const char* text, int size)
{
    guarded(data, [&](XmlSplice& s) { s.edit_.text(s, std::string_view(text, static_cast<std::size_t>(size))); });
}

void XmlSplice::onNamespace(void* data, const char* prefix, const char* uri)
{
    // Expat gives a null prefix for the default namespace and a null address where one is
    // undeclared; the edit gets empty strings for both.
    guarded(data, [&](XmlSplice& s) { s.edit_.namespaceDeclared(prefix ? prefix : "", uri ? uri : ""); });
}

void XmlSplice::feed(std::string_view bytes, bool last, std::string& out)
{
    // Set for this call alone: copyTo() and write() work only from within the handlers that the
    // parsing below calls.
    out_ = &out;
    if (!started_ && !bytes.empty()) {
        started_ = true;
        // What is inserted is ASCII: a part in UTF-16 would take it as garbage.
        if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF") ||
            (bytes.size() > 1 && (bytes[0] == '\0' || bytes[1] == '\0')))
            throw TableError(part_ + " ist in UTF-16 geschrieben und kann so nicht ergänzt werden");
    }
    // Drops what has been copied or skipped and keeps the rest, since a tag may begin in one piece
    // and end in the next. `heldStart_` is the offset in the part of the first byte held: with 40
    // there and 100 in `copied_`, 60 bytes go. An edit that never copies makes the whole part pile
    // up here.
    held_.erase(0, static_cast<std::size_t>(copied_ - heldStart_));
    heldStart_ = copied_;
    held_.append(bytes);
    trap_.parse(parser_, part_, bytes, last);
    // Whatever the edit left alone after its last change goes out now, so an edit that does
    // nothing gives back the same bytes.
    if (last) copyTo(heldStart_ + held_.size());
    out_ = nullptr;
}

// Counted from the start of the part, not of the piece, and thus on the same scale as `copied_`
// and `heldStart_`.
std::uint64_t XmlSplice::eventStart() const { return static_cast<std::uint64_t>(XML_GetCurrentByteIndex(parser_)); }

std::size_t XmlSplice::eventLength() const { return static_cast<std::size_t>(XML_GetCurrentByteCount(parser_)); }

std::string_view XmlSplice::held(std::uint64_t from, std::uint64_t to) const
{
    // `from` must not lie before `heldStart_`: those bytes are gone.
    return std::string_view(held_).substr(static_cast<std::size_t>(from - heldStart_),
                                          static_cast<std::size_t>(to - from));
}

void XmlSplice::copyTo(std::uint64_t at)
{
    // A position already passed is ignored, so no byte goes out twice.
    if (at <= copied_) return;
    out_->append(held(copied_, at));
    copied_ = at;
}

void XmlSplice::skipTo(std::uint64_t at)
{
    // Leaves the bytes up to `at` out of the output. To replace a tag of 30 bytes at 200, an edit
    // calls copyTo(200), write() and skipTo(230). `at` must not lie beyond the bytes fed so far,
    // or `held_` and `heldStart_` would no longer fit together.
    if (at > copied_) copied_ = at;
}

// Appends at once and moves no position, so copyTo() has to bring the output up to the right place
// first.
void XmlSplice::write(std::string_view text) { out_->append(text); }

// Takes the raw text of a start tag: `<x:row r="1">` gives "x:", with the colon, ready to stand
// before the name of an inserted element, and `<row>` gives an empty string.
std::string prefixOf(std::string_view tag)
{
    std::size_t end = 1;
    while (end < tag.size() && !isSpace(tag[end]) && tag[end] != '/' && tag[end] != '>') ++end;
    const std::string_view name = tag.substr(1, end - 1);
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? std::string() : std::string(name.substr(0, colon + 1));
}

// Works on the tag's raw text, so that the other attributes keep their bytes. For `<c r="A1"
// s="2"/>`, s with "5" gives `<c r="A1" s="5"/>`, s with null gives `<c r="A1"/>`, and t with "n",
// not there yet, gives `<c r="A1" s="2" t="n"/>`.
std::string withAttribute(std::string_view tag, std::string_view name, const std::string* value)
{
    std::size_t at = 1;
    while (at < tag.size() && !isSpace(tag[at]) && tag[at] != '/' && tag[at] != '>') ++at;
    while (at < tag.size()) {
        const std::size_t before = at;  // the blanks before the attribute
        while (at < tag.size() && isSpace(tag[at])) ++at;
        if (at >= tag.size() || tag[at] == '/' || tag[at] == '>') {
            at = before;
            break;
        }
        const std::size_t nameStart = at;
        while (at < tag.size() && tag[at] != '=' && !isSpace(tag[at])) ++at;
        const std::string_view found = tag.substr(nameStart, at - nameStart);
        while (at < tag.size() && tag[at] != '"' && tag[at] != '\'') ++at;
        if (at >= tag.size()) break;
        // Only the same kind of quote closes the value; the other kind, a blank or '>' may stand
        // inside it.
        const char quote = tag[at];
        const std::size_t valueStart = ++at;
        while (at < tag.size() && tag[at] != quote) ++at;
        const std::size_t valueEnd = at++;
        // Names are compared as written, prefix included.
        if (found != name) continue;
        if (!value) return std::string(tag.substr(0, before)) + std::string(tag.substr(at));
        return std::string(tag.substr(0, valueStart)) + xmlText(*value) + std::string(tag.substr(valueEnd));
    }
    if (!value) return std::string(tag);
    // Steps back over '>' and the '/' of an empty element, so that a new attribute lands inside
    // the tag.
    std::size_t end = tag.size();
    if (end > 0 && tag[end - 1] == '>') --end;
    if (end > 0 && tag[end - 1] == '/') --end;
    return std::string(tag.substr(0, end)) + " " + std::string(name) + "=\"" + xmlText(*value) + "\"" +
           std::string(tag.substr(end));
}

std::string xmlText(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        std::size_t ascii = 0;
        while (ascii < utf8.size() && static_cast<unsigned char>(utf8[ascii]) < 0x80) ++ascii;
        out += tools::escapeText(utf8.substr(0, ascii));
        utf8.remove_prefix(ascii);
        if (utf8.empty()) break;
        const lokator::Utf8Char decoded = lokator::decodeUtf8(utf8);
        // Beyond ASCII a character becomes a numeric reference, so "Länge" turns into "L&#228;nge"
        // and fits a part in any encoding that contains ASCII. Bytes that are not valid UTF-8
        // become "?".
        out += decoded.valid ? "&#" + std::to_string(static_cast<std::uint32_t>(decoded.codePoint)) + ";" : "?";
        utf8.remove_prefix(decoded.length);
    }
    return out;
}

std::string columnName(std::size_t column)
{
    std::string name;
    // The letters count from 1 and have no zero, hence the 1 taken off at each step: 28 gives B,
    // then 1 is left and gives A, so AB; 26 gives Z. Column 0 gives an empty name.
    for (; column > 0; column = (column - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (column - 1) % 26));
    return name;
}

WorkbookEdit::WorkbookEdit(const std::string& table, const std::string& output, const Limits& limits)
    : table_(table), limits_(limits), scratch_(std::make_unique<ScratchCopy>(output))
{
    copyFile(table, scratch_->file.path());
    int error = 0;
    input_ = zip_open(table.c_str(), ZIP_RDONLY, &error);
    if (input_) output_ = zip_open(scratch_->file.path().c_str(), 0, &error);
    if (!input_ || !output_) throw TableError(table + " lässt sich nicht als ZIP-Archiv öffnen");
}

WorkbookEdit::~WorkbookEdit()
{
    // The order matters: the sources in `output_` point to the Streamed objects, and a file these
    // still have open belongs to `input_`. After a successful finish() `output_` is null.
    if (output_) zip_discard(output_);
    streamed_.clear();
    if (input_) zip_discard(input_);
}

// Nothing is read here: `edit` is called during finish() and must live until then.
void WorkbookEdit::stream(const std::string& part, XmlEdit& edit)
{
    // The index is looked up in both archives: the old bytes come from `input_`, because `output_`
    // is being written while they are pulled.
    const zip_int64_t from = located(input_, part), to = located(output_, part);
    if (from < 0 || to < 0) throw TableError(table_ + ": " + part + " fehlt");
    auto streamed = std::make_unique<Streamed>(input_, static_cast<zip_uint64_t>(from), limits_.entryBytes, edit,
                                               table_ + ": " + part);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(input_, static_cast<zip_uint64_t>(from), 0, &stat) == 0 && (stat.valid & ZIP_STAT_MTIME))
        streamed->mtime = stat.mtime;
    zip_source_t* source = zip_source_function(output_, Streamed::callback, streamed.get());
    const auto index = static_cast<zip_uint64_t>(to);
    if (!source || zip_file_replace(output_, index, source, 0) != 0) {
        // The archive takes over the source only when the replacing succeeds; otherwise it is
        // still ours to free.
        if (source) zip_source_free(source);
        throw TableError(table_ + ": " + part + " lässt sich nicht ersetzen");
    }
    // A low level: a large sheet is packed faster at the price of a somewhat larger file.
    zip_set_file_compression(output_, index, ZIP_CM_DEFAULT, 3);
    zip_file_set_mtime(output_, index, streamed->mtime, 0);
    streamed_.push_back(std::move(streamed));
}

void WorkbookEdit::replace(const std::string& part, std::string bytes)
{
    const zip_int64_t at = located(output_, part);
    if (at < 0) throw TableError(table_ + ": " + part + " fehlt");
    const auto index = static_cast<zip_uint64_t>(at);
    zip_stat_t stat;
    zip_stat_init(&stat);
    // Read before the part is replaced, as the new source has no date of its own to offer.
    const bool dated = zip_stat_index(output_, index, 0, &stat) == 0 && (stat.valid & ZIP_STAT_MTIME);
    // libzip does not copy the buffer and reads it only on closing. The string has its own
    // allocation because a short one keeps its bytes inside the object, which would move when the
    // vector grows.
    replaced_.push_back(std::make_unique<std::string>(std::move(bytes)));
    const std::string& kept = *replaced_.back();
    zip_source_t* source = zip_source_buffer(output_, kept.data(), kept.size(), 0);
    if (!source || zip_file_replace(output_, index, source, 0) != 0) {
        if (source) zip_source_free(source);
        throw TableError(table_ + ": " + part + " lässt sich nicht ersetzen");
    }
    zip_set_file_compression(output_, index, ZIP_CM_DEFAULT, 3);
    if (dated) zip_file_set_mtime(output_, index, stat.mtime, 0);
}

void WorkbookEdit::finish(LineWriter& out)
{
    scratch_->file.allowRenameOver();  // libzip renames the archive it wrote over it
    const int closed = zip_close(output_);
    if (closed != 0) {
        // libzip knows just an internal error here; the exception kept by the part says what
        // really went wrong and goes first. `output_` stays set, since a failed close leaves the
        // archive open for the destructor to discard.
        for (const auto& streamed : streamed_)
            if (streamed->failure) std::rethrow_exception(streamed->failure);
        const std::string why = zip_error_strerror(zip_get_error(output_));
        throw FileError(scratch_->file.path() + " kann nicht geschrieben werden: " + why);
    }
    // A successful close has freed the handle, so the destructor must not discard it again.
    output_ = nullptr;
    // Opened by its path only now, since libzip has put a new file in the place of the old one.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> written(lokator::host::openStream(scratch_->file.path(), "rb"),
                                                            std::fclose);
    if (!written) throw FileError(scratch_->file.path() + " kann nicht gelesen werden: " + tools::errorText(errno));
    const auto buffer = std::make_unique<char[]>(kChunk);
    while (const std::size_t n = std::fread(buffer.get(), 1, kChunk, written.get()))
        out.write(std::string_view(buffer.get(), n));
    if (std::ferror(written.get()))
        throw FileError(scratch_->file.path() + " kann nicht gelesen werden: " + tools::errorText(errno));
}

}  // namespace liste
