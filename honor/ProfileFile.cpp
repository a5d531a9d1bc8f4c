/*
 * Reads and rewrites a settings file in the INI dialect of QSettings without going through
 * QSettings, so that several processes can share it and a failed write leaves the old file in
 * place. CProfileDoc holds the raw bytes and an index of line offsets into them; Set edits only
 * the values concerned and parses again, which leaves other lines and comments as they were.
 * CProfileFile::Update takes the lock, reads, lets the caller edit a copy, writes a new file
 * beside the target and renames it over the old one. Content that is cut off, holds NUL or is not
 * UTF-8 counts as foreign and is kept under another name before it is replaced.
 */
#include "ProfileFile.h"

#include "NarrowText.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>

namespace {

// WriteAll writes through this pointer, so a replacement set by SetWriteFunction must keep the
// contract of write: the count written, or -1 with errno set.
CProfileFile::WriteFn s_write = ::write;

class CSteadyWaiter final : public CProfileFile::CLockWaiter {
public:
    Clock::time_point Now() override { return Clock::now(); }
    void Sleep(Clock::duration nap) override { std::this_thread::sleep_for(nap); }
    std::uint32_t Draw() override
    {
        // Waiters that start together must not wake together: each sleeps a random while.
        static thread_local std::minstd_rand jitter(
            static_cast<unsigned>(::getpid()) * 2654435761u ^
            static_cast<unsigned>(Clock::now().time_since_epoch().count()));
        return static_cast<std::uint32_t>(jitter());
    }
};

// Borrowed, not owned: a waiter set here must outlive the lock attempts that use it. Null selects
// the steady one in LockWaiter.
std::atomic<CProfileFile::CLockWaiter*> s_lockWaiter{nullptr};

CProfileFile::CLockWaiter& LockWaiter()
{
    static CSteadyWaiter steady;
    CProfileFile::CLockWaiter* const waiter = s_lockWaiter.load();
    return waiter ? *waiter : steady;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (IsSpace(text.front()) || text.front() == '\n' || text.front() == '\r')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (IsSpace(text.back()) || text.back() == '\n' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

bool StartsWith(std::string_view text, std::string_view start)
{
    return text.substr(0, start.size()) == start;
}

// Gives -1 for anything but a hex digit; callers test for a negative result to find where an
// escape ends.
int HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// A key or section name as QSettings writes it: "\" for "/", %XX and %UXXXX escapes.
std::string UnescapeKey(std::string_view raw)
{
    const QString decoded = QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
    QString result;
    const qsizetype size = decoded.size();
    for (qsizetype i = 0; i < size;) {
        const QChar ch = decoded.at(i);
        if (ch == u'\\') {
            result += u'/';
            ++i;
            continue;
        }
        // A percent sign as the last character has nothing after it to decode and stands for
        // itself.
        if (ch != u'%' || i == size - 1) {
            result += ch;
            ++i;
            continue;
        }
        int digits = 2;
        qsizetype first = i + 1;
        if (decoded.at(first) == u'U') {
            ++first;
            digits = 4;
        }
        bool ok = false;
        // The length is tested before slicing, since sliced must stay inside the string. "%41"
        // becomes "A" and "%U0141" a single code unit, while "%zz" fails to convert and keeps its
        // percent sign.
        const ushort code = first + digits <= size
                                ? QStringView(decoded).sliced(first, digits).toUShort(&ok, 16)
                                : 0;
        if (!ok) {
            result += u'%';
            ++i;
            continue;
        }
        result += QChar(code);
        i = first + digits;
    }
    return result.toStdString();
}

// Only unescaped spaces at the end are dropped; limit marks the end of what came from an escape or
// from quotes. For a value written as a\t with two spaces after it, the text has four characters
// and the limit is 2, so the tab stays.
void ChopTrailingSpaces(QString& text, qsizetype limit)
{
    while (text.size() > limit && (text.back() == u' ' || text.back() == u'\t')) {
        text.chop(1);
    }
}

// A value as QSettings reads it from one line: quotes, backslash escapes and comma lists. True
// when it is a list.
bool UnescapeValue(std::string_view raw, QString& text)
{
    static const char escapes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},
                                      {'r', '\r'}, {'t', '\t'}, {'v', '\v'}, {'"', '"'},
                                      {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    // One decoder serves the whole value, but the runs given to it end only at a backslash, quote
    // or comma. These are ASCII, so no valid UTF-8 character is split between runs.
    QStringDecoder fromUtf8(QStringDecoder::Utf8);
    bool list = false, inQuotes = false, quoted = false;
    std::size_t i = 0;
    const std::size_t size = raw.size();
    const auto skipSpaces = [&] {
        while (i < size && (raw[i] == ' ' || raw[i] == '\t')) {
            ++i;
        }
    };
    skipSpaces();
    qsizetype chopLimit = 0;
    while (i < size) {
        const char ch = raw[i];
        if (ch == '\\') {
            if (++i >= size) {
                break;
            }
            const char e = raw[i++];
            bool done = false;
            for (const auto& code : escapes) {
                if (e == code[0]) {
                    text += QLatin1Char(code[1]);
                    chopLimit = text.size();
                    done = true;
                    break;
                }
            }
            if (done) {
                continue;
            }
            if (e == 'x' || (e >= '0' && e <= '7')) {
                // An escaped code unit: hex digits after x, octal digits from the first.
                const bool hex = e == 'x';
                char16_t value = hex ? 0 : char16_t(e - '0');
                // An x with no hex digit after it adds nothing to the text; the character that
                // follows is then read as ordinary input.
                if (hex && (i >= size || HexValue(raw[i]) < 0)) {
                    chopLimit = text.size();
                    continue;
                }
                while (i < size) {
                    const int d = hex ? HexValue(raw[i]) : (raw[i] >= '0' && raw[i] <= '7' ? raw[i] - '0' : -1);
                    if (d < 0) {
                        break;
                    }
                    // Digits are taken for as long as they come, and the cast keeps the low 16
                    // bits: \x41 and \101 both give "A", while \x12345 gives 0x2345. This is why
                    // EscapeValue has to escape a digit that follows such an escape.
                    value = char16_t((value << (hex ? 4 : 3)) + d);
                    ++i;
                }
                text += QChar(value);
                chopLimit = text.size();
                continue;
            }
            chopLimit = text.size();  // any other escaped character is skipped
            continue;
        }
        if (ch == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) {
                // Spaces after a closing quote are dropped but the text may go on, so "a" b in the
                // file reads as ab.
                skipSpaces();
                chopLimit = text.size();
            }
            continue;
        }
        if (ch == ',' && !inQuotes) {
            // A list: what a text value never is.
            list = true;
            ++i;
            text.clear();
            quoted = false;
            skipSpaces();
            chopLimit = 0;
            continue;
        }
        // Starts one past i so that the loop moves on in any case: a comma inside quotes got past
        // the test above and is taken here as plain text.
        std::size_t j = i + 1;
        while (j < size && raw[j] != '\\' && raw[j] != '"' && raw[j] != ',') {
            ++j;
        }
        text += fromUtf8(QByteArrayView(raw.data() + i, static_cast<qsizetype>(j - i)));
        i = j;
    }
    if (!quoted) {
        ChopTrailingSpaces(text, chopLimit);
    }
    return list;
}

std::string Dirname(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Basename(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The final target of a symlinked profile, so that it is written through; none for a loop.
std::optional<std::string> ResolveLinks(std::string path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return path;
        }
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf);
        // A result that fills the buffer may have been cut short, and a cut target would name some
        // other file.
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buf) {
            return std::nullopt;
        }
        std::string link(buf, static_cast<std::size_t>(n));
        // A relative target counts from the folder of the link, not from the working directory:
        // a/b pointing to c gives a/c.
        path = link.front() == '/' ? link : Dirname(path) + "/" + link;
    }
    return std::nullopt;
}

// The status comes from the same descriptor as the bytes, so the mode Update passes on belongs to
// the file that was read.
struct CFileRead {
    CProfileFile::CRead read;
    struct stat st {};
};

CFileRead ReadPath(const std::string& path)
{
    CFileRead out;
    // Non-blocking: a FIFO put in the profile's place must not hang the game at its open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Update treats these two differently: an absent profile is created, while one that exists
        // but can't be opened makes it give up rather than replace the file.
        out.read.state = errno == ENOENT || errno == ENOTDIR ? CProfileFile::EState::Absent
                                                             : CProfileFile::EState::Unreadable;
        return out;
    }
    if (::fstat(fd, &out.st) != 0 || !S_ISREG(out.st.st_mode)) {
        ::close(fd);
        out.read.state = CProfileFile::EState::NotAFile;
        return out;
    }
    const std::size_t limit = CProfileFile::kMaxBytes;
    std::string bytes;
    // The reported size is only a hint for the reservation and is held between 0 and the limit;
    // the read loop decides how much there really is.
    bytes.reserve(std::min<std::size_t>(static_cast<std::size_t>(std::max<off_t>(out.st.st_size, 0)), limit) + 1);
    char chunk[65536];
    bool failed = false;
    while (bytes.size() <= limit) {
        // Up to one byte beyond the limit is asked for. That extra byte tells a file of exactly
        // the limit, which is complete, from a longer one, which is marked truncated.
        const std::size_t want = std::min(sizeof chunk, limit + 1 - bytes.size());
        const ssize_t n = ::read(fd, chunk, want);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            failed = true;
            break;
        }
        if (n == 0) {
            break;
        }
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (failed) {
        out.read.state = CProfileFile::EState::Unreadable;
        return out;
    }
    const bool truncated = bytes.size() > limit;
    if (truncated) {
        // Only whole lines of the start count.
        bytes.resize(limit);
        const std::size_t end = bytes.find_last_of("\r\n");
        bytes.resize(end == std::string::npos ? 0 : end + 1);
    }
    out.read.state = CProfileFile::EState::Read;
    out.read.doc = CProfileDoc(std::move(bytes), truncated);
    return out;
}

// Whether any process has the file open, going by /proc; when that cannot be told, it is.
bool HeldByAnyProcess(dev_t dev, ino_t ino)
{
    DIR* proc = ::opendir("/proc");
    if (!proc) {
        return true;
    }
    bool held = false;
    while (const dirent* p = ::readdir(proc)) {
        // The process folders in /proc have names that start with a digit; the other entries are
        // passed over.
        if (p->d_name[0] < '0' || p->d_name[0] > '9') {
            continue;
        }
        const std::string fdDir = std::string("/proc/") + p->d_name + "/fd";
        DIR* fds = ::opendir(fdDir.c_str());
        if (!fds) {
            continue;
        }
        while (const dirent* f = ::readdir(fds)) {
            struct stat st;
            // stat follows the descriptor's link to the open file itself, so the comparison goes
            // by device and inode and does not depend on the name the file was opened under.
            if (f->d_name[0] != '.' && ::stat((fdDir + "/" + f->d_name).c_str(), &st) == 0 &&
                st.st_dev == dev && st.st_ino == ino) {
                held = true;
                break;
            }
        }
        ::closedir(fds);
        if (held) {
            break;
        }
    }
    ::closedir(proc);
    return held;
}

// A file of ours that was left behind: a regular file of this user that no process holds.
void RemoveIfUnheld(const std::string& path)
{
    // lstat looks at the entry itself, so a symbolic link fails the regular-file test and stays.
    // The other conditions must all hold as well before anything is removed: the owner, the size
    // and no holder.
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        st.st_size <= CProfileFile::kMaxBytes + 1 && !HeldByAnyProcess(st.st_dev, st.st_ino)) {
        ::unlink(path.c_str());
    }
}

// Six random letters of both cases, as Qt's temporary files are named; a word a user might
// choose ("backup") is not taken for one.
bool IsQtTempSuffix(std::string_view suffix)
{
    if (suffix.size() != 6) {
        return false;
    }
    bool upper = false, lower = false;
    for (const char c : suffix) {
        upper = upper || (c >= 'A' && c <= 'Z');
        lower = lower || (c >= 'a' && c <= 'z');
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
            return false;
        }
    }
    return upper && lower;
}

// "new-<pid>-<n>": a new profile of ours, being written or left by a killed run.
bool IsOurNewSuffix(std::string_view suffix)
{
    if (!StartsWith(suffix, "new-")) {
        return false;
    }
    suffix.remove_prefix(4);
    const std::size_t dash = suffix.find('-');
    // The first dash must have something on both sides: "123-4" passes, "-4" and "123-" do not. A
    // second dash, as in "1-2-3", is turned down below.
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == suffix.size()) {
        return false;
    }
    return std::all_of(suffix.begin(), suffix.end(), [](char c) { return c == '-' || (c >= '0' && c <= '9'); }) &&
           suffix.find('-', dash + 1) == std::string_view::npos;
}

// The lock file of older versions (QLockFile): gone once no live run holds it. Such a run holds
// a kernel lock on it as well and names its process in it.
void RemoveOldLockFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    struct stat st;
    char text[32] = {};
    // Whatever can't be examined or locked counts as live and stays. Getting the lock shows that
    // no other open file holds it; the text is then a second test.
    bool live = ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (!live && ::read(fd, text, sizeof text - 1) > 0) {
        const long pid = std::strtol(text, nullptr, 10);
        // Signal 0 sends nothing and only asks whether the process exists; EPERM means it does,
        // under another user. Since process numbers are reused, the file must also be less than 30
        // seconds old: one written at 100 is live at 120 and no longer at 130.
        live = pid > 0 && pid != ::getpid() && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) &&
               st.st_mtime + 30 > ::time(nullptr);
    }
    if (!live) {
        ::unlink(path.c_str());
    }
    ::close(fd);
}

// The caller must hold the profile's lock, because files with our own new- suffix are removed
// without asking whether a process has them open.
void RemoveLeftoversIn(const std::string& target)
{
    const std::string dir = Dirname(target);
    const std::string prefix = Basename(target) + ".";
    DIR* d = ::opendir(dir.c_str());
    if (!d) {
        return;
    }
    // The names are gathered before anything is unlinked, so the folder does not change while
    // readdir walks it.
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(d)) {
        if (StartsWith(e->d_name, prefix)) {
            names.emplace_back(e->d_name);
        }
    }
    ::closedir(d);
    for (const std::string& name : names) {
        const std::string_view suffix = std::string_view(name).substr(prefix.size());
        const std::string path = dir + "/" + name;
        if (IsOurNewSuffix(suffix)) {
            // Ours are made only under the lock we hold: none is being written now.
            struct stat st;
            if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
                ::unlink(path.c_str());
            }
        } else if (suffix == "new" || IsQtTempSuffix(suffix)) {
            RemoveIfUnheld(path);
        } else if (suffix == "merge.lock") {
            RemoveOldLockFile(path);
        }
    }
}

// The profile's kernel lock: released when it is closed, so it dies with its process.
class CLock {
public:
    CLock() = default;
    CLock(const CLock&) = delete;
    CLock& operator=(const CLock&) = delete;
    ~CLock()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }

    // Call it once per object: a second call would overwrite the descriptor, which the destructor
    // closes. After a failure the descriptor may still be open, and the destructor closes it then
    // too.
    bool Take(const std::string& path, int waitMs)
    {
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        // A lock file that belongs to another user may deny writing; flock works on a read-only
        // descriptor just as well.
        if (m_fd < 0 && errno == EACCES) {
            m_fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        }
        struct stat st;
        if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            return false;
        }
        using Clock = CProfileFile::CLockWaiter::Clock;
        CProfileFile::CLockWaiter& waiter = LockWaiter();
        const Clock::time_point deadline = waiter.Now() + std::chrono::milliseconds(waitMs);
        for (;;) {
            // Tried before the clock is looked at, so a wait of 0 still makes one attempt. The
            // non-blocking form is what allows a deadline, which a blocking flock does not have.
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
                return true;
            }
            if (errno == EINTR) {
                continue;
            }
            if (errno != EWOULDBLOCK) {
                return false;
            }
            const Clock::time_point now = waiter.Now();
            if (now >= deadline) {
                return false;
            }
            // Between 500 and 7999 microseconds, cut to the time left so that the last nap ends at
            // the deadline; the lock is then tried once more before giving up.
            const auto nap = std::chrono::microseconds(500 + waiter.Draw() % 7500);
            waiter.Sleep(std::min<Clock::duration>(nap, deadline - now));
        }
    }

private:
    int m_fd = -1;
};

// Write may take only part of the bytes, so the loop goes on from where it stopped. A result of 0
// counts as failure, since repeating it might not end.
bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = s_write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool SameContent(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    std::string back;
    back.reserve(bytes.size() + 1);
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Ends at the end of the file, on an error, or as soon as more has come back than was
        // written; only the first of these with equal bytes is a match.
        if (n <= 0 || back.size() > bytes.size()) {
            ::close(fd);
            return n == 0 && back == bytes;
        }
        back.append(chunk, static_cast<std::size_t>(n));
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------

CProfileDoc::CProfileDoc(std::string bytes, bool truncated)
    : m_bytes(std::move(bytes)), m_bTruncated(truncated)
{
    Parse();
}

// Rebuilds the whole index from m_bytes. The lines hold offsets, not text, so any change to
// m_bytes must be followed by this call, and it makes pointers returned by Find invalid.
void CProfileDoc::Parse()
{
    m_lines.clear();
    m_sections.clear();
    // Foreign content is still indexed, so the values that can be read remain available to Value
    // and KnownGroups.
    m_bForeign = m_bTruncated || m_bytes.find('\0') != std::string::npos ||
                 ValidUtf8(m_bytes) != m_bytes;
    const std::string_view text(m_bytes);
    std::size_t pos = StartsWith(text, "\xEF\xBB\xBF") ? 3 : 0;
    // Keys above the first header keep section -1, which Find and KnownGroups pass over.
    int section = -1;
    while (pos < text.size()) {
        CLine line;
        line.nBegin = pos;
        line.nEnd = std::min(text.find_first_of("\r\n", pos), text.size());
        line.nNext = line.nEnd;
        if (line.nNext < text.size()) {
            // CR LF counts as one ending of two bytes. In a last line without an ending nNext
            // stays equal to nEnd, which Set uses to see that a newline is needed.
            line.nNext += text.compare(line.nEnd, 2, "\r\n") == 0 ? 2 : 1;
        }
        std::size_t b = pos;
        while (b < line.nEnd && IsSpace(text[b])) {
            ++b;
        }
        if (b < line.nEnd && text[b] == '[') {
            const std::size_t close = text.find(']', b);
            // Without a closing bracket on this line the name runs to the line's end; find may
            // return a bracket from a later line, or npos, and both lie beyond nEnd.
            const std::size_t end = close < line.nEnd ? close : line.nEnd;
            // A repeated header gets an entry of its own, so sections are compared by name and not
            // by index; Set relies on the index to tell the blocks apart.
            m_sections.push_back(UnescapeKey(Trimmed(text.substr(b + 1, end - b - 1))));
            section = static_cast<int>(m_sections.size()) - 1;
            line.bHeader = true;
        } else if (b < line.nEnd && text[b] != ';') {
            // The key ends at the first = outside quotes; a ; outside quotes ends the line.
            bool inQuotes = false;
            std::size_t equals = std::string_view::npos, stop = line.nEnd;
            for (std::size_t i = b; i < line.nEnd; ++i) {
                const char c = text[i];
                if (c == '\\') {
                    // The character after a backslash is skipped, so an escaped quote does not
                    // open or close a quoted part and an escaped semicolon does not end the value.
                    ++i;
                } else if (c == '"') {
                    inQuotes = !inQuotes;
                } else if (c == '=' && !inQuotes && equals == std::string_view::npos) {
                    equals = i;
                } else if (c == ';' && !inQuotes) {
                    stop = i;
                    break;
                }
            }
            if (equals != std::string_view::npos) {
                line.bValue = true;
                line.key = UnescapeKey(Trimmed(text.substr(b, equals - b)));
                line.nValueBegin = equals + 1;
                // The value stops before a semicolon, so when Set replaces it, a comment behind it
                // survives: a=1;note becomes a=2;note.
                line.nValueEnd = stop;
            }
        }
        line.nSection = section;
        m_lines.push_back(std::move(line));
        pos = m_lines.back().nNext;
    }
}

const CProfileDoc::CLine* CProfileDoc::Find(std::string_view section, std::string_view key) const
{
    // Searched from the end, so the last of several equal keys counts, also when the section
    // occurs in more than one block. The pointer is good until the next Parse.
    for (auto it = m_lines.rbegin(); it != m_lines.rend(); ++it) {
        if (it->bValue && it->nSection >= 0 && it->key == key && m_sections[it->nSection] == section) {
            return &*it;
        }
    }
    return nullptr;
}

// Gives nothing for a missing key, a list or a typed QSettings value, so a caller can't tell these
// apart. The two @ forms that EscapeValue writes are undone here.
std::optional<std::string> CProfileDoc::Value(std::string_view section, std::string_view key) const
{
    const CLine* line = Find(section, key);
    if (!line) {
        return std::nullopt;
    }
    QString text;
    if (UnescapeValue(std::string_view(m_bytes).substr(line->nValueBegin, line->nValueEnd - line->nValueBegin),
                      text)) {
        return std::nullopt;
    }
    // QSettings would make a serialized type of these: none of them is ever taken.
    if (text.startsWith(u'@')) {
        // A typed form counts only with its closing parenthesis; a text such as "@Rect(1" is
        // returned as it stands.
        if (text.endsWith(u')')) {
            for (const char* typed : {"@ByteArray(", "@Variant(", "@DateTime(", "@Rect(", "@Size(", "@Point("}) {
                if (text.startsWith(QLatin1String(typed))) {
                    return std::nullopt;
                }
            }
            if (text == QLatin1String("@Invalid()")) {
                return std::nullopt;
            }
            if (text.startsWith(QLatin1String("@String("))) {
                return text.sliced(8).chopped(1).toStdString();
            }
        }
        if (text.startsWith(QLatin1String("@@"))) {
            text.remove(0, 1);
        }
    }
    return text.toStdString();
}

std::optional<std::string> CProfileDoc::Text(std::string_view section, std::string_view key) const
{
    std::optional<std::string> text = Value(section, key);
    if (text) {
        *text = ValidUtf8(*text);
    }
    return text;
}

std::optional<std::int64_t> CProfileDoc::Integer(std::string_view section, std::string_view key) const
{
    const std::optional<std::string> text = Value(section, key);
    if (!text) {
        return std::nullopt;
    }
    std::string_view digits = Trimmed(*text);
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // Eighteen digits reach at most 999999999999999999, which fits in 64 bits, so neither the loop
    // nor the negation can overflow. Leading zeros count towards the eighteen.
    if (digits.empty() || digits.size() > 18) {
        return std::nullopt;  // beyond any number of ours, and never wrapped
    }
    std::int64_t n = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        n = n * 10 + (c - '0');
    }
    return negative ? -n : n;
}

// The reverse of UnescapeKey, working on UTF-16 units: "a b/c" becomes a%20b\c, and a unit above
// 0xFF gets %U and four hex digits, so U+0141 is written %U0141.
std::string CProfileDoc::EscapeKey(std::string_view utf8)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const QChar qc : QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))) {
        const unsigned ch = qc.unicode();
        if (ch == '/') {
            out += '\\';
        } else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                   ch == '_' || ch == '-' || ch == '.') {
            out += static_cast<char>(ch);
        } else if (ch <= 0xFF) {
            out += '%';
            out += hex[ch / 16];
            out += hex[ch % 16];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4) {
                out += hex[(ch >> shift) & 0xF];
            }
        }
    }
    return out;
}

std::string CProfileDoc::EscapeValue(std::string_view utf8)
{
    std::string text(utf8);
    if (text.find('\0') != std::string::npos) {
        // Value strips this wrapper again, and takes one @ off a text that starts with two, so
        // both forms read back as the text that was given.
        text = "@String(" + text + ")";
    } else if (StartsWith(text, "@")) {
        text.insert(0, 1, '@');
    }
    std::string out;
    bool quotes = false, escapeNextIfDigit = false;
    for (const char c : text) {
        if (c == ';' || c == ',' || c == '=') {
            quotes = true;
        }
        char code[8];
        // The reader would take a hex digit right after a numeric escape as part of it. Byte 1
        // followed by "a" is therefore written \x1\x61; the flag stays set, so a further hex digit
        // is escaped too.
        if (escapeNextIfDigit && HexValue(c) >= 0) {
            std::snprintf(code, sizeof code, "\\x%x", static_cast<unsigned char>(c));
            out += code;
            continue;
        }
        escapeNextIfDigit = false;
        switch (c) {
        case '\0': out += "\\0"; escapeNextIfDigit = true; break;
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        case '"':
        case '\\':
            out += '\\';
            out += c;
            break;
        default:
            if (static_cast<unsigned char>(c) <= 0x1F) {
                std::snprintf(code, sizeof code, "\\x%x", static_cast<unsigned char>(c));
                out += code;
                escapeNextIfDigit = true;
            } else {
                out += c;
            }
        }
    }
    // Parse would end the value at a bare semicolon, and UnescapeValue would read a bare comma as
    // a list and drop spaces at either end; quotes prevent all of this.
    if (quotes || (!out.empty() && (out.front() == ' ' || out.back() == ' '))) {
        out = '"' + out + '"';
    }
    return out;
}

// Each key should occur once in values, since two edits of the same place would both erase the old
// length. Example: in "[S]\na=1\n", setting a to 2 and b to 3 makes an edit at offset 6 and an
// insertion at 8, applied in the order 8, 6, and leaves "[S]\na=2\nb=3\n".
void CProfileDoc::Set(std::string_view section, std::vector<CValue> values)
{
    struct CEdit {
        std::size_t nAt, nErase;
        std::string insert;
    };
    std::vector<CEdit> edits;
    std::vector<const CValue*> missing;
    for (const CValue& v : values) {
        if (const CLine* line = Find(section, v.key)) {
            edits.push_back({line->nValueBegin, line->nValueEnd - line->nValueBegin, EscapeValue(v.text)});
        } else {
            missing.push_back(&v);
        }
    }
    if (!missing.empty()) {
        // New keys in QSettings' order, after the last line that is not blank of the section's
        // last block.
        std::stable_sort(missing.begin(), missing.end(),
                         [](const CValue* a, const CValue* b) { return a->key < b->key; });
        std::string block;
        for (const CValue* v : missing) {
            block += EscapeKey(v->key) + "=" + EscapeValue(v->text) + "\n";
        }
        const CLine* after = nullptr;
        for (const CLine& line : m_lines) {
            if (line.nSection >= 0 && m_sections[line.nSection] == section) {
                if (line.bHeader) {
                    // A later header of the same name takes over, so new keys end up in the last
                    // block, where Find looks first.
                    after = &line;
                } else if (after && line.nSection == after->nSection && line.nEnd > line.nBegin &&
                           !Trimmed(std::string_view(m_bytes).substr(line.nBegin, line.nEnd - line.nBegin)).empty()) {
                    after = &line;
                }
            }
        }
        const bool endsOpen = !m_bytes.empty() && m_bytes.back() != '\n' && m_bytes.back() != '\r';
        if (after) {
            const bool open = after->nNext == after->nEnd;  // the file's last line, unended
            edits.insert(edits.begin(), {after->nNext, 0, (open ? "\n" : "") + block});
        } else {
            // An existing file gets a blank line before the new section, after its last line has
            // been ended if it was open; an empty file starts directly with the header.
            std::string head = m_bytes.empty() ? "" : (endsOpen ? "\n\n" : "\n");
            edits.insert(edits.begin(), {m_bytes.size(), 0, head + "[" + EscapeKey(section) + "]\n" + block});
        }
    }
    // From the end, so that earlier positions stay valid; the new keys go in first where a value
    // ends at the same place, so that they land after it.
    std::stable_sort(edits.begin(), edits.end(), [](const CEdit& a, const CEdit& b) { return a.nAt > b.nAt; });
    for (const CEdit& e : edits) {
        m_bytes.replace(e.nAt, e.nErase, e.insert);
    }
    Parse();
}

// Builds a clean document from what can still be read of a foreign one: the three known sections,
// with their values made valid UTF-8. Comments, other sections and keys containing a slash are not
// carried over.
CProfileDoc CProfileDoc::KnownGroups() const
{
    CProfileDoc fresh;
    for (const char* section : {kHonorSection, kWindowSection, kSettingsSection}) {
        std::vector<CValue> values;
        for (const CLine& line : m_lines) {
            // A repeated key is taken once, at its first line; Text looks it up again by name and
            // so returns the value of the last one.
            if (!line.bValue || line.nSection < 0 || m_sections[line.nSection] != section ||
                std::any_of(values.begin(), values.end(), [&](const CValue& v) { return v.key == line.key; })) {
                continue;
            }
            const std::optional<std::string> text = Text(section, line.key);
            if (text && line.key.find('/') == std::string::npos) {
                values.push_back({line.key, *text});
            }
        }
        if (!values.empty()) {
            fresh.Set(section, std::move(values));
        }
    }
    return fresh;
}

// ---------------------------------------------------------------------------------------------

QString CProfileFile::UserProfile()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative or empty XDG_CONFIG_HOME is ignored and the .config folder in the home directory
    // is used instead.
    const QString base = QDir::isAbsolutePath(xdg) ? xdg : QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(base) + QStringLiteral("/Quillmoss/brinefall.conf");
}

// The file behind any symbolic links, or an empty string when they can't be resolved; LockPath
// passes that emptiness on.
QString CProfileFile::Target() const
{
    const std::optional<std::string> target = ResolveLinks(QFile::encodeName(m_strPath).toStdString());
    return target ? QFile::decodeName(QByteArray::fromStdString(*target)) : QString();
}

QString CProfileFile::LockPath() const
{
    const QString target = Target();
    return target.isEmpty() ? QString() : target + QStringLiteral(".lock");
}

void CProfileFile::SetWriteFunction(WriteFn fn)
{
    s_write = fn ? fn : ::write;
}

void CProfileFile::SetLockWaiter(CLockWaiter* waiter)
{
    s_lockWaiter = waiter;
}

// Takes no lock: Update replaces the file by a rename, so a reader opens either the whole old file
// or the whole new one.
CProfileFile::CRead CProfileFile::Read() const
{
    return ReadPath(QFile::encodeName(m_strPath).toStdString()).read;
}

void CProfileFile::RemoveLeftovers() const
{
    const std::optional<std::string> target = ResolveLinks(QFile::encodeName(m_strPath).toStdString());
    CLock lock;
    // Does not wait: if another run holds the lock, the cleaning is skipped, and Update does the
    // same cleaning after it takes the lock.
    if (target && lock.Take(*target + ".lock", 0)) {
        RemoveLeftoversIn(*target);
    }
}

void CProfileFile::RemoveTempCopies()
{
    const std::string dir = QFile::encodeName(QDir::tempPath()).toStdString();
    DIR* d = ::opendir(dir.c_str());
    if (!d) {
        return;
    }
    std::vector<std::string> found;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view name(e->d_name);
        // The fixed start is 10 characters long, and testing it first guarantees that substr
        // begins within the name.
        if (StartsWith(name, "brinefall.") && IsQtTempSuffix(name.substr(10))) {
            found.emplace_back(name);
        }
    }
    ::closedir(d);
    for (const std::string& name : found) {
        // No lock covers the temporary folder, so the test for a process holding the file decides
        // whether it may go.
        RemoveIfUnheld(dir + "/" + name);
    }
}

// True means the profile is as the caller wants it, which includes an edit that returned false and
// changed nothing; false means the edit was not stored. The edit runs while the lock is held, so
// it should be short, and calling Update on the same profile from inside it would wait for its own
// lock until the time runs out.
bool CProfileFile::Update(const std::function<bool(CProfileDoc& doc)>& edit)
{
    const std::optional<std::string> resolved = ResolveLinks(QFile::encodeName(m_strPath).toStdString());
    if (!resolved) {
        return false;
    }
    const std::string& target = *resolved;
    QDir().mkpath(QFile::decodeName(QByteArray::fromStdString(Dirname(target))));
    CLock lock;
    // The lock is a file of its own because the profile is replaced by a rename: a lock on the old
    // file would not keep out a process that opens the new one. It must come before the read, or a
    // change made by another run in between would be overwritten.
    if (!lock.Take(target + ".lock", kLockWaitMs)) {
        return false;
    }
    RemoveLeftoversIn(target);

    const CFileRead stored = ReadPath(target);
    // Nothing was learned about the content here, so the file is left alone.
    if (stored.read.state == EState::NotAFile || stored.read.state == EState::Unreadable) {
        return false;
    }
    CProfileDoc doc = stored.read.doc;
    // Noted before the edit, because Set parses again and might replace the very value that made
    // the file foreign; the old file still has to be kept then.
    const bool foreign = doc.Foreign();
    if (!edit(doc)) {
        return true;
    }
    const bool exists = stored.read.state == EState::Read;
    const std::string bytes = foreign ? doc.KnownGroups().Bytes() : doc.Bytes();
    // An unchanged readable file is not written again. A foreign one goes on regardless, and so
    // does an absent one, which is thereby created.
    if (exists && !foreign && bytes == stored.read.doc.Bytes()) {
        return true;
    }
    return WriteReplacement(target, bytes, exists && foreign,
                            exists ? stored.st.st_mode & 07777 : mode_t(0));
}

// Until the rename the target keeps its old content, so a failure at an earlier step costs only
// the new file, which is removed. The caller must hold the lock, since other runs clear away files
// with this suffix under it.
bool CProfileFile::WriteReplacement(const std::string& target, const std::string& bytes,
                                    bool keepOld, mode_t mode) const
{
    static std::atomic<unsigned> s_nNew{0};
    std::string name;
    int fd = -1;
    for (int tries = 0; fd < 0 && tries < 100; ++tries) {
        name = target + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(s_nNew++);
        // O_EXCL refuses a name that already exists, so a file or link left there is not written
        // into; the counter then supplies the next name.
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            return false;
        }
    }
    if (fd < 0) {
        return false;
    }
    // A mode of 0 means there was no old file, and the permissions given at the open stay. The
    // sync comes before the rename, so that the name does not come to point at data that has not
    // reached the disk.
    bool ok = (mode == 0 || ::fchmod(fd, mode) == 0) && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // The close stands first in the condition so that it runs even after an earlier failure.
    ok = ::close(fd) == 0 && ok;
    // Believed only once it reads back as written.
    ok = ok && SameContent(name, bytes);

    std::string beside;
    for (int n = 1; ok && keepOld && beside.empty() && n < 1000; ++n) {
        const std::string candidate = target + ".unreadable-" + std::to_string(n);
        // A second hard link keeps the old content without moving it, so the target's name exists
        // throughout. An occupied number moves on to the next, up to 999, and earlier kept files
        // are not overwritten.
        if (::link(target.c_str(), candidate.c_str()) == 0) {
            beside = candidate;
        } else if (errno != EEXIST) {
            ok = false;
        }
    }
    // Running out of numbers leaves beside empty, and the old file must not be replaced without
    // its second name.
    ok = ok && (!keepOld || !beside.empty());
    if (ok && ::rename(name.c_str(), target.c_str()) != 0) {
        ok = false;
        // The old file is still at the target, so the extra name has no use and would only use up
        // a number.
        if (!beside.empty()) {
            ::unlink(beside.c_str());
        }
    }
    if (!ok) {
        ::unlink(name.c_str());
        return false;
    }
    // The new file is in place and read back: a folder that cannot be synced is no reason to
    // report a failure, after which the same rows would be entered again.
    const int dirFd = ::open(Dirname(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    if (keepOld) {
        std::fprintf(stderr, "brinefall: %s cannot be read as a profile of ours; it is kept as %s and a new one is started\n",
                     target.c_str(), beside.c_str());
    }
    return true;
}
