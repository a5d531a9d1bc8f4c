// The per-user profile file, ~/.config/Quillmoss/brinefall.conf, in the INI form QSettings has
// always written, read and written by us: the honor roll and the window scale share it.
//
// Reading: at most kMaxBytes of an opened regular file; every line stands alone; no value is
// ever taken as a serialized type. Writing: only the values asked for change, every other byte
// stays; a new file is written beside the old one, checked, synced and renamed into place
// under a kernel lock that dies with its process.
#pragma once

#include <QString>

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The text of a profile and the values in it.
class CProfileDoc {
public:
    // The groups of the game's own: the honor roll's section, the window's and the options'.
    static constexpr const char* kHonorSection = "荣誉榜前10名";
    static constexpr const char* kWindowSection = "Window";
    static constexpr const char* kSettingsSection = "Settings";

    CProfileDoc() = default;
    // truncated: the bytes are the start of a longer file.
    explicit CProfileDoc(std::string bytes, bool truncated = false);

    // A plain text value, as UTF-8 (invalid sequences replaced); none when absent, a list, or
    // a serialized type (@Variant, @DateTime, @ByteArray, ...). Of repeated keys the last counts.
    std::optional<std::string> Text(std::string_view section, std::string_view key) const;
    // A decimal integer value; none when absent, not a number or beyond 64 bits.
    std::optional<std::int64_t> Integer(std::string_view section, std::string_view key) const;

    // Sets values as QSettings would write them; lines of other keys and sections are kept
    // byte for byte. A key that is not there yet goes to the end of its section.
    struct CValue {
        std::string key;
        std::string text;  // UTF-8; a number is its decimal text
    };
    void Set(std::string_view section, std::vector<CValue> values);

    // Not a file of ours: cut at the size limit, or holding NUL bytes or invalid UTF-8.
    bool Foreign() const { return m_bForeign; }
    const std::string& Bytes() const { return m_bytes; }

    // The known groups only, with the values that read as plain texts: what a fresh profile
    // keeps of one that cannot be ours.
    CProfileDoc KnownGroups() const;

    // QSettings' INI forms.
    static std::string EscapeKey(std::string_view utf8);
    static std::string EscapeValue(std::string_view utf8);

private:
    struct CLine {
        std::size_t nBegin = 0, nEnd = 0;  // content, without the line break
        std::size_t nNext = 0;             // start of the next line
        int nSection = -1;                 // index into m_sections, -1 before the first
        bool bHeader = false;
        bool bValue = false;
        std::string key;                   // unescaped, UTF-8
        std::size_t nValueBegin = 0, nValueEnd = 0;
    };
    void Parse();
    const CLine* Find(std::string_view section, std::string_view key) const;
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;

    std::string m_bytes;
    bool m_bTruncated = false;
    bool m_bForeign = false;
    std::vector<CLine> m_lines;
    std::vector<std::string> m_sections;  // unescaped name of each header line, in order
};

class CProfileFile {
public:
    // A profile file larger than this is no profile of ours: only its start is read.
    static constexpr std::int64_t kMaxBytes = 2 * 1024 * 1024;
    // The longest a save waits for another run's save.
    static constexpr int kLockWaitMs = 2000;

    explicit CProfileFile(QString path) : m_strPath(std::move(path)) {}

    // $XDG_CONFIG_HOME/Quillmoss/brinefall.conf; a relative or empty XDG_CONFIG_HOME is
    // ignored for $HOME/.config, as the XDG rule says.
    static QString UserProfile();

    enum class EState {
        Absent,      // no file: an empty profile
        Read,        // doc holds it (or its start)
        NotAFile,    // a folder, FIFO or device: neither read nor replaced
        Unreadable,  // it could not be opened or read
    };
    struct CRead {
        EState state = EState::Absent;
        CProfileDoc doc;
    };
    CRead Read() const;

    // Under the profile's lock: reads the file again, lets edit change it and writes it when
    // edit returns true and the bytes changed. A file that cannot be ours (Foreign) is kept
    // beside under a new name and a fresh one started with its known groups. False when the
    // file was not written; it is then as it was.
    bool Update(const std::function<bool(CProfileDoc& doc)>& edit);

    // Removes what killed runs left beside the profile when no save is under way: our
    // unfinished new files, older versions' temporary files and lock. Never waits.
    void RemoveLeftovers() const;
    // Removes older versions' copies of the profile in $TMPDIR that nobody holds.
    static void RemoveTempCopies();

    // The lock file beside the (final) profile file.
    QString LockPath() const;
    // Where a symlinked profile is written: its final target.
    QString Target() const;

    // Test seam: every write of a new profile goes through it.
    using WriteFn = ssize_t (*)(int fd, const void* data, std::size_t size);
    static void SetWriteFunction(WriteFn fn);

    // How a save waits for the lock: the time, a nap, and the random number that sets the
    // next nap's length. The game's own is the steady clock and a real sleep.
    class CLockWaiter {
    public:
        using Clock = std::chrono::steady_clock;
        virtual ~CLockWaiter() = default;
        virtual Clock::time_point Now() = 0;
        virtual void Sleep(Clock::duration nap) = 0;
        virtual std::uint32_t Draw() = 0;
    };
    // Test seam: every wait for the lock goes through it; null puts back the game's own.
    static void SetLockWaiter(CLockWaiter* waiter);

private:
    bool WriteReplacement(const std::string& target, const std::string& bytes, bool keepOld,
                          mode_t mode) const;

    QString m_strPath;
};
