// CXMLNode text form: writer, reader, files, and enciphered ("Encr1") nodes.
//
// Element form: "<" name, then per attribute ' name="value"', then
//   ">" children "</" name ">"   when the node has a child list (even empty),
//   ">" data "</" name ">"       when it has data but no child list,
//   " />"                        otherwise.
// Nothing is escaped. The reader is lenient where the dialect allows (end tag
// names are not compared, text between elements is skipped) but refuses every
// text that ends before the element does.

#include "xml.h"

#include "globals.h"
#include "globalsCipher.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kDeclaration[] = "<?xml version=\"1.0\"?>";

// Positions are ints; longer texts are refused rather than overflowed.
constexpr int64_t kMaxText = INT_MAX - 64;

// The most attributes a node's list is sized for before its first is added.
constexpr std::ptrdiff_t kAttributeHint = 64;

// Where the innermost element that failed to parse starts (1-based), and
// the line of it after the last read.
thread_local int t_failedAt = 0;
thread_local int t_errorLine = 0;

const CXMLNode* child_at_c(const TList* list, int i)
{
    return static_cast<const CXMLNode*>(list->Items[i]);
}

void append_start_tag(std::string& out, const CXMLNode& node)
{
    out += '<';
    out += node.m_name.str();
    if (node.m_attributes) {
        for (int i = 0; i + 1 < node.m_attributes->Count(); i += 2) {
            out += ' ';
            out += node.m_attributes->Strings[i].str();
            out += "=\"";
            out += node.m_attributes->Strings[i + 1].str();
            out += '"';
        }
    }
}

void append_end_tag(std::string& out, const CXMLNode& node)
{
    out += "</";
    out += node.m_name.str();
    out += '>';
}

void write_string(std::string& out, const CXMLNode& node)
{
    append_start_tag(out, node);
    if (node.m_children) {
        out += '>';
        for (int i = 0; i < node.m_children->Count(); ++i)
            write_string(out, *child_at_c(node.m_children, i));
        append_end_tag(out, node);
    } else if (!node.m_data.IsEmpty()) {
        out += '>';
        out += node.m_data.str();
        append_end_tag(out, node);
    } else {
        out += " />";
    }
}

// The lines of the file form, each handed to line(text) as it is complete.
template <typename Sink>
void write_lines(const CXMLNode& node, int level, Sink&& line)
{
    std::string out(static_cast<size_t>(level), ' ');
    append_start_tag(out, node);
    if (node.m_children) {
        out += '>';
        line(out);
        for (int i = 0; i < node.m_children->Count(); ++i)
            write_lines(*child_at_c(node.m_children, i), level + 2, line);
        out.assign(static_cast<size_t>(level), ' ');
        append_end_tag(out, node);
    } else if (!node.m_data.IsEmpty()) {
        out += '>';
        out += node.m_data.str();
        append_end_tag(out, node);
    } else {
        out += " />";
    }
    line(out);
}

// Not an errno value: the reason for refusing a target that is no file.
constexpr int kNotRegular = -1;

std::string errno_text(int err)
{
    if (err == kNotRegular)
        return "not a regular file";
    return std::error_code(err, std::generic_category()).message();
}

const char kCannotWrite[] = " : cannot write file (";

AnsiString write_error(const AnsiString& path, int err)
{
    return path + kCannotWrite + AnsiString(errno_text(err)) + ")";
}

bool write_all(int fd, const std::string& data, int& err)
{
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Writes data to a new file beside path and renames it over path, so that
// the old file survives any failure. False with the reason in err. Only a
// regular file is replaced: a device, a pipe, a folder or a dangling link
// would otherwise become a plain file.
bool replace_file(const std::string& path, const std::function<bool(int fd, int& err)>& write, int& err)
{
    std::string target = path;
    struct stat st;
    struct stat lst;
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (!exists && ::lstat(path.c_str(), &lst) == 0) {
        err = ENOENT;  // a link to nothing
        return false;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        err = S_ISDIR(st.st_mode) ? EISDIR : kNotRegular;
        return false;
    }
    if (exists) {
        // A read-only file stays unwritten, as an in-place write would.
        if (::access(path.c_str(), W_OK) != 0) {
            err = errno;
            return false;
        }
        // Replace the file a link points to, not the link.
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = target + ".~" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + ".tmp";
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        err = errno;
        return false;
    }
    bool ok = write(fd, err);
    if (ok && exists && ::fchmod(fd, st.st_mode & 07777) != 0) {
        err = errno;
        ok = false;
    }
    if (ok && ::fsync(fd) != 0) {
        err = errno;
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        err = errno;
        ok = false;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        err = errno;
        ok = false;
    }
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

bool replace_file(const std::string& path, const std::string& data, int& err)
{
    return replace_file(path, [&](int fd, int& e) { return write_all(fd, data, e); }, err);
}

enum class EReadResult { ok, no_name, cannot_open, not_regular, read_error, too_large };

// The XML part of a file as the line reader gives it: up to the first NUL
// (run data may follow it), CR LF and a last CR read as LF, and a last line
// without a line break ended by one.
EReadResult read_xml_text(const AnsiString& file_name, std::string& text)
{
    text.clear();
    if (file_name.IsEmpty())
        return EReadResult::no_name;
    // Opened without blocking and checked before any read: a pipe or a
    // device would wait or stream for ever.
    const int fd = ::open(file_name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return EReadResult::cannot_open;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return EReadResult::not_regular;
    }
    // Sized by the file, one byte more for the read that meets its end;
    // read in bounded pieces, so that run data after the NUL stays unread.
    constexpr size_t kPiece = size_t{1} << 20;
    const size_t limit = static_cast<size_t>(kMaxText) + 1;
    size_t want = std::min(static_cast<size_t>(st.st_size > 0 ? st.st_size : 0), limit - 1) + 1;
    size_t size = 0;
    EReadResult result = EReadResult::ok;
    while (size < limit) {
        // A file that grew since fstat is read on to its end.
        const size_t room = std::min({size < want ? want - size : kPiece, kPiece, limit - size});
        text.resize(size + room);
        const ssize_t n = ::read(fd, text.data() + size, room);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            result = EReadResult::read_error;
            break;
        }
        if (n == 0)
            break;
        if (const void* z = std::memchr(text.data() + size, 0, static_cast<size_t>(n))) {
            size = static_cast<size_t>(static_cast<const char*>(z) - text.data());
            break;
        }
        size += static_cast<size_t>(n);
    }
    ::close(fd);
    if (result == EReadResult::ok && size >= limit)
        result = EReadResult::too_large;
    if (result != EReadResult::ok) {
        text.clear();
        return result;
    }
    text.resize(size);
    // CR LF to LF in place, from the first one on.
    size_t w = text.find("\r\n");
    if (w != std::string::npos) {
        for (size_t r = w; r < text.size(); ++r)
            if (text[r] != '\r' || r + 1 == text.size() || text[r + 1] != '\n')
                text[w++] = text[r];
        text.resize(w);
    }
    if (!text.empty() && text.back() != '\n') {
        if (text.back() == '\r')
            text.back() = '\n';
        else
            text += '\n';
    }
    return EReadResult::ok;
}

}  // namespace

// ---- writer -----------------------------------------------------------------

void CXMLNode::WriteToList(TStringList* list, int level) const
{
    if (!list)
        return;
    write_lines(*this, level < 0 ? 0 : level, [list](const std::string& l) { list->Add(AnsiString(l)); });
}

void CXMLNode::WriteToString(AnsiString& text) const
{
    write_string(text.str(), *this);
}

bool ReplaceFileData(const AnsiString& path, const std::string& data, AnsiString& error)
{
    if (path.IsEmpty()) {
        error = "No file name";
        return false;
    }
    int err = 0;
    if (!replace_file(path.str(), data, err)) {
        error = write_error(path, err);
        return false;
    }
    return true;
}

bool ReplaceFileWith(const AnsiString& path, const std::function<bool(FILE*)>& write, AnsiString& error)
{
    if (path.IsEmpty()) {
        error = "No file name";
        return false;
    }
    int err = 0;
    const bool ok = replace_file(
        path.str(),
        [&](int fd, int& e) {
            // The stream gets its own descriptor: the caller of this closes fd.
            const int own = ::dup(fd);
            FILE* file = own >= 0 ? ::fdopen(own, "wb") : nullptr;
            if (!file) {
                e = errno;
                if (own >= 0)
                    ::close(own);
                return false;
            }
            errno = 0;
            bool written = write(file);
            if (std::fflush(file) != 0 || std::ferror(file))
                written = false;
            if (!written)
                e = errno != 0 ? errno : EIO;
            if (std::fclose(file) != 0 && written) {
                e = errno;
                written = false;
            }
            return written;
        },
        err);
    if (!ok)
        error = write_error(path, err);
    return ok;
}

AnsiString WriteErrorReason(const AnsiString& error)
{
    const std::string lead = kCannotWrite;
    const std::string& s = error.str();
    // The last one: the file's own name may hold the words.
    const size_t at = s.rfind(lead);
    if (at == std::string::npos || s.empty() || s.back() != ')')
        return error;
    const size_t from = at + lead.size();
    return AnsiString(s.substr(from, s.size() - 1 - from));
}

bool CXMLNode::WriteToFile(const AnsiString& file_name)
{
    return WriteToFile(file_name, std::string());
}

bool CXMLNode::WriteToFile(const AnsiString& file_name, const std::string& tail)
{
    if (file_name.IsEmpty()) {
        m_error = "No file name";
        return false;
    }
    std::string data = kDeclaration;
    data += '\n';
    write_lines(*this, 0, [&data](const std::string& l) {
        data += l;
        data += '\n';
    });
    data += tail;
    AnsiString error;
    if (!ReplaceFileData(file_name, data, error)) {
        m_error = error;
        return false;
    }
    return true;
}

// ---- reader -----------------------------------------------------------------

bool CXMLNode::ReadFromFile(const AnsiString& file_name)
{
    m_store = false;
    m_global_errstr = AnsiString();
    t_failedAt = 0;
    t_errorLine = 0;
    std::string text;
    switch (read_xml_text(file_name, text)) {
    case EReadResult::ok:
        break;
    case EReadResult::no_name:
        m_global_errstr = "No file name";
        m_error = m_global_errstr;
        return false;
    case EReadResult::cannot_open:
        m_global_errstr = "Cannot open file";
        m_error = m_global_errstr;
        return false;
    case EReadResult::read_error:
        m_global_errstr = "Error reading file";
        m_error = m_global_errstr;
        return false;
    case EReadResult::not_regular:
        m_error = file_name + " : not a regular file";
        m_global_errstr = m_error;
        return false;
    case EReadResult::too_large:
        m_error = file_name + " : file too large";
        return false;
    }
    bool parsed = false;
    // "<top>" holds no line break: positions count lines alike in both.
    const AnsiString body(m_name.IsEmpty() ? "<top>" + text + "</top>" : std::move(text));
    if (!m_name.IsEmpty()) {
        const int p = FindNode(body, m_name);
        parsed = p >= 1 && ExecuteNode(body, p) >= 0;
    } else {
        parsed = ExecuteNode(body, 1) >= 0;
    }
    if (!parsed) {
        m_error = file_name + " : wrong file format";
        if (t_failedAt > 0) {
            const std::string& s = body.str();
            t_errorLine = 1 + static_cast<int>(std::count(s.begin(), s.begin() + (t_failedAt - 1), '\n'));
        }
    }
    return parsed;
}

int CXMLNode::ReadErrorLine()
{
    return t_errorLine;
}

int CXMLNode::FindNode(const AnsiString& text, const AnsiString& name)
{
    const std::string& s = text.str();
    size_t p = s.find("<" + name.str() + ">");
    if (p == std::string::npos)
        p = s.find("<" + name.str() + " ");
    if (p == std::string::npos || p >= static_cast<size_t>(INT_MAX))
        return 0;
    return static_cast<int>(p) + 1;
}

int CXMLNode::ExecuteNode(const AnsiString& text, int position)
{
    return ExecuteNodeAt(text, position, 0);
}

int CXMLNode::ExecuteBody(const AnsiString& text, int position)
{
    return ExecuteBodyAt(text, position, 0);
}

int CXMLNode::ExecuteNodeAt(const AnsiString& text, int p, int depth)
{
    const int r = ParseNodeAt(text, p, depth);
    // The innermost failure returns first; its parents keep its place.
    if (r < 0 && t_failedAt == 0)
        t_failedAt = p;
    return r;
}

int CXMLNode::ParseNodeAt(const AnsiString& text, int p, int depth)
{
    m_store = false;
    const std::string& s = text.str();
    if (p < 1)
        return 0;
    if (static_cast<int64_t>(s.size()) > kMaxText || depth > kMaxDepth)
        return -1;
    const int L = static_cast<int>(s.size());
    // A start tag needs at least its stop character and something after it.
    if (p >= L - 1)
        return -1;
    int i = p + 1;
    while (i < L && s[i - 1] != '>' && s[i - 1] != ' ')
        ++i;
    if (i >= L)
        return -1;  // the start tag runs to the end of the text
    m_name.str().assign(s, static_cast<size_t>(p), static_cast<size_t>(i - p - 1));
    if (s[i - 1] == '>')
        return ExecuteBodyAt(text, i + 1, depth);
    const int r = ExecuteAttributes(text, i + 1);
    if (r < 0 || r > L)
        return -1;
    if (s[r - 1] == '/') {
        // "/" must be the start of "/>".
        if (r + 1 > L || s[r] != '>')
            return -1;
        return r + 2;
    }
    return ExecuteBodyAt(text, r + 1, depth);
}

int CXMLNode::ExecuteAttributes(const AnsiString& text, int q)
{
    const std::string& s = text.str();
    if (q < 1)
        return 0;
    if (static_cast<int64_t>(s.size()) > kMaxText)
        return -1;
    const int L = static_cast<int>(s.size());
    for (;;) {
        if (q > L)
            return -1;
        int e = q;
        while (e <= L && s[e - 1] != '=') {
            if (s[e - 1] == '>' || s[e - 1] == '/')
                return e;
            ++e;
        }
        if (e > L)
            return -1;
        // The character after "=" stands for the opening quote, unlooked at.
        const int v = e + 2;
        if (v > L)
            return -1;
        const size_t quote = s.find('"', static_cast<size_t>(v - 1));
        if (quote == std::string::npos)
            return -1;
        const int close = static_cast<int>(quote) + 1;
        if (!m_attributes) {
            // Sized once by the "=" up to the tag's first ">": a hint only,
            // capped so that no text makes it large.
            const size_t gt = std::min(s.find('>', static_cast<size_t>(q - 1)), s.size());
            const auto equals = std::count(s.begin() + (q - 1), s.begin() + static_cast<std::ptrdiff_t>(gt), '=');
            m_attributes = new TStringList;
            m_attributes->Reserve(2 * static_cast<int>(std::min<std::ptrdiff_t>(equals, kAttributeHint)));
        }
        const std::string_view all(s);
        AppendAttribute(AnsiString::TrimView(all.substr(static_cast<size_t>(q - 1), static_cast<size_t>(e - q))),
                        AnsiString::TrimView(all.substr(static_cast<size_t>(v - 1), static_cast<size_t>(close - v))));
        q = close + 1;
    }
}

int CXMLNode::ExecuteBodyAt(const AnsiString& text, int b, int depth)
{
    const std::string& s = text.str();
    if (b < 1)
        return 0;
    if (static_cast<int64_t>(s.size()) > kMaxText)
        return -1;
    const int L = static_cast<int>(s.size());
    if (b > L)
        return -1;
    int pos = b;
    const char first = s[pos - 1];
    if (first != '<' && first != '\r' && first != '\n') {
        const size_t lt = s.find_first_of(std::string_view("<\0", 2), static_cast<size_t>(pos - 1));
        if (lt == std::string::npos || s[lt] == 0)
            return -1;
        m_data.str().assign(s, static_cast<size_t>(pos - 1), lt - static_cast<size_t>(pos - 1));
        pos = static_cast<int>(lt) + 1;
    }
    while (pos <= L) {
        const char c = s[pos - 1];
        if (c == 0)
            return -1;  // a NUL inside an open element: the text is cut short
        if (c != '<') {
            ++pos;
            continue;
        }
        if (pos == L)
            return -1;
        if (s[pos] == '/') {
            const size_t gt = s.find('>', static_cast<size_t>(pos + 1));
            if (gt == std::string::npos)
                return -1;
            return static_cast<int>(gt) + 2;
        }
        CXMLNode* child = CreateNode(AnsiString());
        child->m_store = true;
        const int r = child->ExecuteNodeAt(text, pos, depth + 1);
        if (r < 0)
            return -1;
        pos = r;
    }
    return -1;
}

// ---- enciphered nodes -------------------------------------------------------

bool CXMLNode::M(const unsigned char* key)
{
    AnsiString text;
    WriteToString(text);
    AnsiString cipher;
    const AnsiString check = F(key, StrToSafe(text), cipher);
    ClearNode();
    m_data = cipher;
    CreateAttribute("Encr1", check);
    return true;
}

bool CXMLNode::N(const unsigned char* key)
{
    if (!AttributeExists("Encr1"))
        return false;
    AnsiString plain;
    const AnsiString check = I(key, m_data, plain);
    // Nothing is parsed from a text that fails its check.
    if (check != GetAttribute("Encr1", AnsiString()))
        return false;
    const AnsiString text = SafeToStr(plain);
    // The node's own start tag is the first one of its name; a later plain
    // "<name>" belongs to its content (an embedded attachment, say).
    const std::string& t = text.str();
    const std::string tag = "<" + m_name.str();
    size_t at = t.find(tag);
    while (at != std::string::npos && at + tag.size() < t.size() && t[at + tag.size()] != '>' &&
           t[at + tag.size()] != ' ')
        at = t.find(tag, at + 1);
    if (at == std::string::npos || at >= static_cast<size_t>(INT_MAX))
        return false;
    const int p = static_cast<int>(at) + 1;
    CXMLNode content;
    if (content.ExecuteNode(text, p) < 0)
        return false;
    AppendContent(content);
    m_store = false;
    return true;
}

// Moves the parsed attributes, children and data of source behind this
// node's own.
void CXMLNode::AppendContent(CXMLNode& source)
{
    if (source.m_attributes) {
        for (int i = 0; i + 1 < source.m_attributes->Count(); i += 2)
            CreateAttribute(source.m_attributes->Strings[i], source.m_attributes->Strings[i + 1]);
    }
    if (source.m_children) {
        if (!m_children)
            m_children = new TList;
        for (int i = 0; i < source.m_children->Count(); ++i)
            m_children->Add(source.m_children->Items[i]);
        delete source.m_children;
        source.m_children = nullptr;
    }
    if (!source.m_data.IsEmpty())
        m_data = source.m_data;
}
