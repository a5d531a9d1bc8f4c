/*
 * Puts the saved honor roll through bad conditions: unusable paths, damaged bytes, two windows on
 * one file, a full disk, odd lock files and leftovers of killed runs. The usual path is that a
 * prepared profile is written, a CHonorServices loads it, EnterAndSave adds results, and a second
 * CHonorServices on the same path shows what really reached the file. The table in memory and the
 * file are checked apart, because a failed save must harm neither. Captured stderr shows what the
 * player is told and how often.
 */
#include "honor/HonorServices.h"
#include "honor/HonorStore.h"
#include "honor/ProfileFile.h"

#include "ProfileHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>

namespace {

class ProfileFaults : public CProfileHomeTest {
public:
    QString Path(const char* name) const { return home.filePath(QString::fromUtf8(name)); }

protected:
    // A stored table as the game writes it: the given names and points, the rest placeholders.
    static QByteArray StoredTable(const std::vector<std::pair<const char*, int>>& rows)
    {
        QTemporaryDir scratch;
        const QString file = scratch.filePath(QStringLiteral("t.conf"));
        CHonorRoll roll;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // The index is used as the place, without asking FindHonorPlace, so callers list rows
            // from the highest points down.
            EnterHonorResult(roll, static_cast<int>(i), rows[i].first, 2, rows[i].second,
                             "01/02/2024");
        }
        CHonorStore(file).Save(roll);
        return ReadProfile(file);
    }

    // A run: loads, enters a result through the entry rules, and saves as after an entry.
    static void EnterAndSave(CHonorServices& run, CGameWorld& world, const char* name, int points)
    {
        // FindHonorPlace gives a negative index when the points earn no row. ASSERT then leaves
        // only this helper, not the calling test, and nothing is entered or saved.
        const int r = FindHonorPlace(run.m_pHonorRoll, points);
        ASSERT_GE(r, 0) << name;
        EnterHonorResult(run.m_pHonorRoll, r, name, 4, points, "03/04/2025");
        world.m_bHonorDirty = 1;
        run.SaveHonorRoll(world);
    }

    // Compares only the rows given, from the top. A closing {"暂无", 0} therefore shows that no
    // further result follows, since 暂无 names an empty row and rows are sorted by points.
    static void ExpectRows(const CHonorRoll& roll,
                           const std::vector<std::pair<const char*, int>>& rows)
    {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_STREQ(roll[i].m_szName, rows[i].first) << "row " << i;
            EXPECT_EQ(roll[i].m_nPoints, rows[i].second) << "row " << i;
        }
    }

    CGameHost m_host;
    CGameWorld m_world{m_host};
};

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

}  // namespace

// The results have to live on in the run's table, and the three saves, the last without a new
// entry, may give only one complaint.
TEST_F(ProfileFaults, UnusableProfileLocationKeepsTheTableInMemoryAndSaysSoOnce)
{
    const struct {
        const char* what;
        // Called inside the loop, so each obstacle is made just before its case. The QString
        // result rules out ASSERT_TRUE in the body, which would return void.
        std::function<QString(ProfileFaults&)> make;  // the profile's path, made unusable
        bool needsNonRoot;
    } cases[] = {
        {"a file where its folder should be",
         [](ProfileFaults& t) {
             EXPECT_TRUE(WriteProfile(t.Path("blocker"), "x"));
             return t.Path("blocker/Quillmoss/brinefall.conf");
         },
         false},
        {"a folder where the file should be",
         [](ProfileFaults& t) {
             QDir().mkpath(t.Path("taken/brinefall.conf"));
             return t.Path("taken/brinefall.conf");
         },
         false},
        {"a folder without any rights",
         [](ProfileFaults& t) {
             QDir().mkpath(t.Path("locked"));
             EXPECT_TRUE(WriteProfile(t.Path("locked/brinefall.conf"), StoredTable({{"旧", 50}})));
             ::chmod(QFile::encodeName(t.Path("locked")).constData(), 0);
             return t.Path("locked/brinefall.conf");
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsNonRoot && ::geteuid() == 0) {
            continue;  // root reads and writes whatever the rights say
        }
        const QString profile = c.make(*this);
        CHonorServices run(profile);
        testing::internal::CaptureStderr();
        run.LoadHonorRoll(m_world);
        EnterAndSave(run, m_world, "留下", 1234);
        EnterAndSave(run, m_world, "再来", 999);
        run.SaveHonorRoll(m_world);
        const std::string said = testing::internal::GetCapturedStderr();
        ::chmod(QFile::encodeName(QFileInfo(profile).path()).constData(), 0700);

        EXPECT_EQ(Count(said, "cannot write the honor roll"), 1) << said;
        EXPECT_LE(Count(said, "is not read"), 1) << said;
        // In the locked case the file holds 旧 with 50 points. Had it been read, 旧 would stand
        // third, where the empty row is expected.
        ExpectRows(run.m_pHonorRoll, {{"留下", 1234}, {"再来", 999}, {"暂无", 0}});
    }
}

TEST_F(ProfileFaults, MissingProfileFoldersAreMadeAtTheFirstSave)
{
    const QString profile = Path("home/.config/Quillmoss/brinefall.conf");
    CHonorServices run(profile);
    testing::internal::CaptureStderr();
    run.LoadHonorRoll(m_world);
    EnterAndSave(run, m_world, "首次", 10);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    CHonorServices next(profile);
    next.LoadHonorRoll(m_world);
    ExpectRows(next.m_pHonorRoll, {{"首次", 10}, {"暂无", 0}});
}

TEST_F(ProfileFaults, DamagedProfileReadsWhatItCanAndIsKeptBesideWhenAResultIsSaved)
{
    const QByteArray table = StoredTable({{"甲", 300}, {"乙", 200}});
    // The sound table comes first and the padding has a section of its own, so reading only the
    // start still finds both rows. The loop ends at the first size above kMaxProfileBytes.
    QByteArray huge = table;
    huge.append("\n[padding]\n");
    while (huge.size() <= CHonorStore::kMaxProfileBytes) {
        huge.append("Filler=0123456789012345678901234567890123456789012345678901234567890\n");
    }
    const struct {
        const char* what;
        QByteArray bytes;
        // For the truncated case, "Points1=" has 8 characters, so cutting at its position + 9
        // keeps one digit: 200 is left as 2, and the row is read with 2 points.
        std::vector<std::pair<const char*, int>> read;  // what a load finds
        // The truncated file is still taken as the game's own, so it is rewritten in place with no
        // copy made.
        bool keptBeside;  // not a file of ours: kept under a new name at the first save
    } cases[] = {
        // Cut inside the second row's points: what came before the cut is read as it was.
        {"truncated", table.left(table.indexOf("Points1=") + 9), {{"甲", 300}, {"乙", 2}}, false},
        {"binary", QByteArray("\x01\x00\xff\xfe[\x00=\x01\n\x89\x02\r\n\xe8\x8d=\\\"", 17),
         {{"暂无", 0}}, true},
        // Too large to be a table of ours: its start is read all the same.
        {"huge", huge, {{"甲", 300}, {"乙", 200}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString profile = Path(c.what);
        const QString beside = profile + ".unreadable-1";
        ASSERT_TRUE(WriteProfile(profile, c.bytes));

        // A run that enters nothing leaves the file as it was.
        {
            CHonorServices run(profile);
            testing::internal::CaptureStderr();
            run.LoadHonorRoll(m_world);
            m_world.m_bHonorDirty = 1;  // an entry that was cancelled
            run.SaveHonorRoll(m_world);
            const std::string said = testing::internal::GetCapturedStderr();
            ExpectRows(run.m_pHonorRoll, c.read);
            EXPECT_EQ(said, "");
            if (c.keptBeside) {
                EXPECT_EQ(ReadProfile(profile), c.bytes);
            }
        }
        // A run with a result writes a sound table that the next run reads; a file that was
        // not ours is kept beside it, byte for byte, and the player is told where.
        {
            CHonorServices run(profile);
            // The load comes before the capture, so only what the two saves print is counted.
            run.LoadHonorRoll(m_world);
            testing::internal::CaptureStderr();
            EnterAndSave(run, m_world, "新", 250);
            run.SaveHonorRoll(m_world);
            const std::string said = testing::internal::GetCapturedStderr();
            EXPECT_EQ(Count(said, "kept as " + beside.toStdString()), c.keptBeside ? 1 : 0) << said;
            EXPECT_EQ(Count(said, profile.toStdString() + " cannot be read"), c.keptBeside ? 1 : 0) << said;
            EXPECT_EQ(Count(said, "cannot write"), 0) << said;
            EXPECT_EQ(QFileInfo::exists(beside), c.keptBeside);
            if (c.keptBeside) {
                EXPECT_EQ(ReadProfile(beside), c.bytes);
            }
            CHonorServices next(profile);
            next.LoadHonorRoll(m_world);
            std::vector<std::pair<const char*, int>> expected = c.read;
            // Puts the new row before the first one with fewer than 250 points. Truncated: 300, 2
            // becomes 300, 250, 2. Binary: 0 becomes 250, 0. Huge: 300, 200 becomes 300, 250, 200.
            expected.insert(std::find_if(expected.begin(), expected.end(),
                                         [](const auto& row) { return row.second < 250; }),
                            {"新", 250});
            ExpectRows(next.m_pHonorRoll, expected);
            // Shows that the huge file's padding was not carried over into the rewritten profile.
            EXPECT_LT(QFileInfo(profile).size(), 4096);
        }
    }
}

// Both windows load before either saves, so a save has to merge with the file rather than
// overwrite it. Among equal points the earlier entry stays higher: 五 was stored with 500, then 甲
// and 丙 follow.
TEST_F(ProfileFaults, TwoWindowsSavingTheSameProfileKeepEveryRowInTheEntryOrder)
{
    const QString profile = Path("brinefall.conf");
    ASSERT_TRUE(WriteProfile(profile, StoredTable({{"九", 900}, {"五", 500}, {"一", 100}})));
    CGameHost hostB;
    CGameWorld worldB(hostB);
    CHonorServices a(profile), b(profile);
    a.LoadHonorRoll(m_world);
    b.LoadHonorRoll(worldB);

    EnterAndSave(a, m_world, "甲", 500);   // below the stored 500
    EnterAndSave(b, worldB, "乙", 700);
    EnterAndSave(b, worldB, "丙", 500);    // entered after 甲: below it
    // Window a last saved before 乙 and 丙 were entered, so this save is the one that brings them
    // into its table for the check at the end.
    a.SaveHonorRoll(m_world);              // teardowns: nothing new, nothing doubled
    b.SaveHonorRoll(worldB);

    const std::vector<std::pair<const char*, int>> all = {
        {"九", 900}, {"乙", 700}, {"五", 500}, {"甲", 500}, {"丙", 500}, {"一", 100}, {"暂无", 0}};
    CHonorServices next(profile);
    next.LoadHonorRoll(m_world);
    ExpectRows(next.m_pHonorRoll, all);
    ExpectRows(a.m_pHonorRoll, all);  // a window's table takes in the other's rows as it saves
}

// The stored table is full with ten rows. A with 850 pushes out r9 with 50, so the file now ends
// with r8 at 100. Window b still holds the old table, where 60 beats r9, but in the merged table
// 60 is below 100 and drops out.
TEST_F(ProfileFaults, MergedResultsPushTheLowestRowsOutOfAFullTable)
{
    const QString profile = Path("brinefall.conf");
    ASSERT_TRUE(WriteProfile(profile, StoredTable({{"r0", 900}, {"r1", 800}, {"r2", 700}, {"r3", 600},
                                     {"r4", 500}, {"r5", 400}, {"r6", 300}, {"r7", 200},
                                     {"r8", 100}, {"r9", 50}})));
    CGameHost hostB;
    CGameWorld worldB(hostB);
    CHonorServices a(profile), b(profile);
    a.LoadHonorRoll(m_world);
    b.LoadHonorRoll(worldB);
    EnterAndSave(a, m_world, "A", 850);
    EnterAndSave(b, worldB, "B", 60);  // beat b's old last row, not the merged table's
    a.SaveHonorRoll(m_world);

    CHonorServices next(profile);
    next.LoadHonorRoll(m_world);
    ExpectRows(next.m_pHonorRoll, {{"r0", 900}, {"A", 850}, {"r1", 800}, {"r2", 700},
                                   {"r3", 600}, {"r4", 500}, {"r5", 400}, {"r6", 300},
                                   {"r7", 200}, {"r8", 100}});
}

namespace {

ssize_t NoSpace(int, const void*, std::size_t)
{
    errno = ENOSPC;
    return -1;
}

// A small file system of the test's own, unmounted whatever happens.
struct CSmallFileSystem {
    explicit CSmallFileSystem(const QString& folder) : path(QFile::encodeName(folder))
    {
        // The folder must exist already, as it becomes the mount point. Without root, or when the
        // mount is refused, mounted is false and the caller has to skip its case.
        mounted = ::geteuid() == 0 &&
                  ::mount("tmpfs", path.constData(), "tmpfs", 0, "size=64k,mode=0700") == 0;
    }
    // MNT_DETACH takes the mount out of the tree at once, even if a file in it is still open, so a
    // test that ends early leaves nothing mounted.
    ~CSmallFileSystem()
    {
        if (mounted) {
            ::umount2(path.constData(), MNT_DETACH);
        }
    }
    QByteArray path;
    bool mounted = false;
};

}  // namespace

TEST_F(ProfileFaults, FullFileSystemLeavesTheOldFileAndTheNextSaveHoldsOnceThereIsSpace)
{
    for (const bool realFileSystem : {false, true}) {
        SCOPED_TRACE(realFileSystem ? "a full file system" : "an injected write failure");
        const QString folder = Path(realFileSystem ? "small" : "injected");
        QDir().mkpath(folder);
        // Declared before the objects that use the folder, so it is destroyed after them, at the
        // end of each pass.
        const CSmallFileSystem small(folder);
        if (realFileSystem && !small.mounted) {
            continue;  // mounting needs root; the injected failure stands in for it
        }
        const QString profile = folder + "/brinefall.conf";
        // The [Window] section is there to show that saving the honor roll leaves the rest of the
        // profile alone.
        ASSERT_TRUE(WriteProfile(profile, StoredTable({{"旧", 500}}) + "\n[Window]\nScale=2\n"));
        const QByteArray old = ReadProfile(profile);
        CHonorServices run(profile);
        run.LoadHonorRoll(m_world);
        CProfileFile(profile).RemoveLeftovers();  // its lock file is made while there is room

        const QString filler = folder + "/filler";
        if (realFileSystem) {
            QFile fill(filler);
            // Unbuffered, so write itself reports the full disk; with a buffer, calls could go on
            // succeeding for data that never reaches the file.
            ASSERT_TRUE(fill.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            while (fill.write(QByteArray(512, 'f')) > 0) {
            }
        } else {
            CProfileFile::SetWriteFunction(NoSpace);
        }
        testing::internal::CaptureStderr();
        EnterAndSave(run, m_world, "新", 900);  // at the entry
        run.SaveHonorRoll(m_world);              // at teardown
        const bool scaleSaved = CProfileFile(profile).Update([](CProfileDoc& doc) {
            doc.Set("Window", {{"Scale", "3"}});
            return true;
        });
        const std::string said = testing::internal::GetCapturedStderr();
        // The replacement is set for the class, not for one object, so it must be undone before
        // the save that has to succeed.
        CProfileFile::SetWriteFunction(nullptr);

        EXPECT_FALSE(scaleSaved);
        EXPECT_EQ(ReadProfile(profile), old);
        EXPECT_EQ(Count(said, "cannot write the honor roll"), 1) << said;
        ExpectRows(run.m_pHonorRoll, {{"新", 900}, {"旧", 500}});
        // Hidden files are listed too, so a half-written temporary file left by a failed save
        // would show up.
        QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        left.removeAll("filler");
        EXPECT_EQ(left, (QStringList{"brinefall.conf", "brinefall.conf.lock"}));

        QFile::remove(filler);
        // No new entry is made here: 新 reaches the file only because the run still holds it as
        // unsaved.
        run.SaveHonorRoll(m_world);  // space again: the next save holds
        CHonorServices next(profile);
        next.LoadHonorRoll(m_world);
        ExpectRows(next.m_pHonorRoll, {{"新", 900}, {"旧", 500}, {"暂无", 0}});
        EXPECT_TRUE(ReadProfile(profile).contains("[Window]\nScale=2\n"));
    }
}

TEST_F(ProfileFaults, LockFilesOfKilledRunsAreTakenOverAndAnUnusableOneFailsAtOnce)
{
    QProcess gone;  // a process that has ended: its id names no live run
    gone.start(QStringLiteral("/bin/true"), {});
    ASSERT_TRUE(gone.waitForFinished(10000));
    const QByteArray deadPid = QByteArray::number(static_cast<qint64>(gone.processId()));
    const struct {
        const char* what;
        std::function<void(const QString& profile)> make;
        // False where the lock path cannot be opened as a file: a folder stands there, or a link
        // into a folder that does not exist, so creating the file through it fails too.
        bool saves;
    } cases[] = {
        {"empty lock files of a killed run",
         [](const QString& p) {
             ASSERT_TRUE(WriteProfile(p + ".lock", ""));
             ASSERT_TRUE(WriteProfile(p + ".merge.lock", ""));
         },
         true},
        {"an older version's lock naming an ended process",
         [&deadPid](const QString& p) { ASSERT_TRUE(WriteProfile(p + ".merge.lock", deadPid + "\nbrinefall\nhost\n")); }, true},
        {"a folder at the lock path", [](const QString& p) { QDir().mkpath(p + ".lock"); }, false},
        {"a dangling symlink at the lock path",
         [](const QString& p) { QFile::link(p + ".nowhere/x", p + ".lock"); }, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir().mkpath(Path("locks") + QString::number(++n));
        const QString profile = Path("locks") + QString::number(n) + "/brinefall.conf";
        ASSERT_TRUE(WriteProfile(profile, StoredTable({{"旧", 500}})));
        c.make(profile);
        CHonorServices run(profile);
        testing::internal::CaptureStderr();
        const CFakeLockWaiter clock;
        run.LoadHonorRoll(m_world);
        EnterAndSave(run, m_world, "新", 900);
        EnterAndSave(run, m_world, "又", 800);
        const std::string said = testing::internal::GetCapturedStderr();

        // Neither a lock of a killed run nor an unusable one is waited for.
        EXPECT_TRUE(clock.naps.empty());
        EXPECT_EQ(Count(said, "cannot write the honor roll"), c.saves ? 0 : 1) << said;
        ExpectRows(run.m_pHonorRoll, {{"新", 900}, {"又", 800}, {"旧", 500}});
        CHonorServices next(profile);
        next.LoadHonorRoll(m_world);
        // The file agrees with memory only where the lock could be taken. Otherwise it still holds
        // just 旧, although the run's own table has three results.
        ExpectRows(next.m_pHonorRoll, c.saves ? std::vector<std::pair<const char*, int>>{{"新", 900}, {"又", 800}, {"旧", 500}}
                                              : std::vector<std::pair<const char*, int>>{{"旧", 500}, {"暂无", 0}});
        EXPECT_FALSE(QFileInfo::exists(profile + ".merge.lock"));
    }
}

TEST_F(ProfileFaults, LeftoversOfKilledRunsAreRemovedAtTheNextStartAndNothingElse)
{
    const QString folder = Path("profile");
    const QString tmp = Path("tmp");
    QDir().mkpath(folder);
    QDir().mkpath(tmp);
    const QString profile = folder + "/brinefall.conf";
    ASSERT_TRUE(WriteProfile(profile, StoredTable({{"旧", 500}})));
    const QStringList gone = {"brinefall.conf.new-123-4", "brinefall.conf.new", "brinefall.conf.AbCdEf",
                              "brinefall.conf.merge.lock"};
    // Near misses for the cleaning: backup has six letters just as AbCdEf has, new-1-x does not
    // end in a number as new-123-4 does, and HeLdIt looks like a leftover but is held open below.
    const QStringList kept = {"brinefall.conf", "brinefall.conf.backup", "brinefall.conf.unreadable-1",
                              "brinefall.conf.HeLdIt", "brinefall.conf.lock", "brinefall.conf.new-1-x"};
    for (const QString& name : gone + kept) {
        if (name != "brinefall.conf") {
            ASSERT_TRUE(WriteProfile(folder + "/" + name, "[x]\n"));
        }
    }
    // The temporary folder is cleaned too. Only QwErTy should go: HoLdMe is held open, backup is
    // an ordinary name, and other.AbCdEf does not begin with brinefall.
    for (const char* name : {"brinefall.QwErTy", "brinefall.HoLdMe", "brinefall.backup", "other.AbCdEf"}) {
        ASSERT_TRUE(WriteProfile(tmp + "/" + name, ""));
    }
    // Held open by a live process (this one): still in use, so not ours to remove.
    QFile heldBeside(folder + "/brinefall.conf.HeLdIt"), heldInTmp(tmp + "/brinefall.HoLdMe");
    ASSERT_TRUE(heldBeside.open(QIODevice::ReadOnly));
    ASSERT_TRUE(heldInTmp.open(QIODevice::ReadOnly));

    CHonorServices run(profile);
    {
        // TMPDIR is changed only around the load, which does the cleaning, so that it works on the
        // test's own folder instead of the machine's.
        const CScopedEnv tmpDir("TMPDIR");
        tmpDir.Set(QFile::encodeName(tmp));
        run.LoadHonorRoll(m_world);
    }

    QStringList expected = kept;
    // Sorted with capitals before small letters, as the listing by name is, so HeLdIt comes ahead
    // of backup.
    expected.sort();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    EXPECT_EQ(QDir(tmp).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"brinefall.HoLdMe", "brinefall.backup", "other.AbCdEf"}));
    ExpectRows(run.m_pHonorRoll, {{"旧", 500}});
}
