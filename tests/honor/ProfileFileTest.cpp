/*
 * Tests the profile as a file of bytes: its INI form compared with that of QSettings, values that
 * cannot be taken, memory use, symlinks, the config folder and the lock between runs. CHonorStore
 * turns the file into a sorted table and back, while CProfileFile works below it, reading the file
 * into a CProfileDoc and letting Update change one through a callback. A save may touch only the
 * values it sets and must leave the other bytes alone. The lock tests put CFakeLockWaiter in place
 * of the clock, so waiting is counted instead of slept.
 */
#include "honor/HonorServices.h"
#include "honor/HonorStore.h"
#include "honor/ProfileFile.h"

#include "ProfileHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's runtime sees every allocation, Qt's included.
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*onMalloc)(const volatile void*, std::size_t), void (*onFree)(const volatile void*));
// Set only in builds with the address sanitizer, whose runtime has the hooks. Other builds leave
// out the allocation counts and keep the check on resident memory.
#define BRINEFALL_MALLOC_HOOKS 1
#endif

namespace {

// In the file the section appears as %U8363%U8A89%U699C%U524D10%U540D: each Chinese character is
// escaped by its code point and the digits stay as they are.
const char s_szSection[] = "荣誉榜前10名";

// Texts a player or a hand may have put in a name, each a trap of the INI form.
const std::vector<std::string> s_texts = {
    "冠军", "甲, 乙", "a;b", "x=1", " lead", "trail ", "\"quoted\"", "back\\slash", "@at",
    "@@twice", "😀 x=1; [y]", "%U8363", "a\\nb", "", "MARK", "tab\there", "暂无",
};

class ProfileFileTest : public testing::Test {
protected:
    QString Profile() const { return m_dir.filePath(QStringLiteral("brinefall.conf")); }

    // The store lives for this one load, so it brings nothing along from an earlier read and sees
    // the file as a new run would.
    static void Load(const QString& file, CHonorRoll& roll) { CHonorStore(file).Load(roll); }

    QTemporaryDir m_dir;
};

}  // namespace

TEST_F(ProfileFileTest, WhatQSettingsWroteReadsUnchangedAndWhatWeWriteReadsTheSameInQSettings)
{
    // Written by today's QSettings form: our reader takes every value as QSettings does.
    {
        // The block around this object matters: QSettings writes the file when it is destroyed,
        // and the reader below needs it complete.
        QSettings qt(Profile(), QSettings::IniFormat);
        qt.beginGroup(QString::fromUtf8(s_szSection));
        for (std::size_t i = 0; i < s_texts.size(); ++i) {
            qt.setValue(QStringLiteral("Text%1").arg(i), QString::fromStdString(s_texts[i]));
        }
        qt.setValue(QStringLiteral("Points0"), 4242);
        qt.endGroup();
        // Set after endGroup, or it would end up under the honor roll's group instead of in a
        // section named Window.
        qt.setValue(QStringLiteral("Window/Scale"), 3);
    }
    const CProfileFile::CRead read = CProfileFile(Profile()).Read();
    ASSERT_EQ(read.state, CProfileFile::EState::Read);
    EXPECT_FALSE(read.doc.Foreign());
    for (std::size_t i = 0; i < s_texts.size(); ++i) {
        // The reader has to undo what the INI form adds. A text that begins with @ is stored with
        // a second one, because a single @ marks a serialized type; "@at" stands in the file as
        // "@@at" and must come back with one.
        EXPECT_EQ(read.doc.Text(s_szSection, "Text" + std::to_string(i)), s_texts[i]) << i;
    }
    EXPECT_EQ(read.doc.Integer(s_szSection, "Points0"), 4242);
    EXPECT_EQ(read.doc.Integer("Window", "Scale"), 3);

    // Written by us into a fresh file: QSettings reads the same values, and the file is the one
    // QSettings itself would have written.
    const QString ours = m_dir.filePath(QStringLiteral("ours.conf"));
    CProfileDoc doc;
    std::vector<CProfileDoc::CValue> values;
    for (std::size_t i = 0; i < s_texts.size(); ++i) {
        values.push_back({"Text" + std::to_string(i), s_texts[i]});
    }
    values.push_back({"Points0", "4242"});
    doc.Set("Window", {{"Scale", "3"}});
    doc.Set(s_szSection, values);
    ASSERT_TRUE(WriteProfile(ours, QByteArray::fromStdString(doc.Bytes())));
    QSettings qt(ours, QSettings::IniFormat);
    qt.beginGroup(QString::fromUtf8(s_szSection));
    for (std::size_t i = 0; i < s_texts.size(); ++i) {
        EXPECT_EQ(qt.value(QStringLiteral("Text%1").arg(i)), QString::fromStdString(s_texts[i])) << i;
    }
    EXPECT_EQ(qt.value(QStringLiteral("Points0")).toInt(), 4242);
    qt.endGroup();
    EXPECT_EQ(qt.value(QStringLiteral("Window/Scale")).toInt(), 3);
    // Equal values are not enough here: the files must match byte for byte, so a profile looks the
    // same whichever of the two wrote it.
    EXPECT_EQ(ReadProfile(ours), ReadProfile(Profile()));
}

TEST_F(ProfileFileTest, HostileAndHandEditedValuesReadAsPlaceholdersOrInTheirPlace)
{
    struct CCase {
        const char* what;
        QByteArray file;                              // lines of the honor roll's section
        std::vector<std::pair<const char*, int>> rows;  // name and points of the first rows
        // Compared from row 0 for as many rows as are listed; an empty list checks none. Like the
        // names, they are in the order after sorting.
        std::vector<int> stages;
    };
    // In the case on number ranges, 4294968296 is 2^32 + 1000 and would pass for 1000 if it were
    // cut to 32 bits. It reads as 0 instead, so stored row 1 with its real 1000 leads, and row 4
    // comes second with "+7" read as 7 and " 3 " read as 3. A negative number and one too long for
    // any integer also fall back to the placeholder.
    const CCase cases[] = {
        {"serialized types are never taken",
         "Name0=@ByteArray(\\xe5\\x86\\xa0)\nPoints0=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\n"
         "Date0=@DateTime(\\0\\0\\0\\x10\\0\\0\\0\\0\\0\\0%xJ\\0\\x38\\xc3@\\0)\nStage0=@Rect(1 2 3 4)\n"
         "Name1=@@kept\nPoints1=7\nStage1=@Point(3 4)\n",
         {{"@kept", 7}, {"暂无", 0}}, {1, 1}},
        {"an unbalanced quote damages only its own value",
         "Name0=\"open quote\nPoints0=30\nName1=next\nPoints1=20\nStage1=4\n",
         {{"open quote", 30}, {"next", 20}}, {1, 4}},
        {"numbers beyond their range are never wrapped",
         "Points0=4294968296\nPoints1=1000\nPoints2=-5\nPoints3=99999999999999999999\nStage1=-5\n"
         "Stage2=99\nStage3=20\nPoints4=+7\nStage4= 3 \n",
         {{"暂无", 1000}, {"暂无", 7}, {"暂无", 0}}, {1, 3, 1}},
        {"rows are sorted, equal points keep their stored order",
         "Name9=high\nPoints9=900\nName0=a\nPoints0=100\nName1=b\nPoints1=100\nName5=mid\nPoints5=500\n",
         {{"high", 900}, {"mid", 500}, {"a", 100}, {"b", 100}, {"暂无", 0}}, {}},
        {"the last of repeated keys counts; a comment ends a value",
         "Name0=first\nName0=second ; said twice\nPoints0=5\n",
         {{"second", 5}}, {}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case replaces the whole profile, so no row of the case before can show up in the
        // next.
        ASSERT_TRUE(WriteProfile(Profile(), "[%U8363%U8A89%U699C%U524D10%U540D]\n" + c.file));
        CHonorRoll roll;
        Load(Profile(), roll);
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_STREQ(roll[i].m_szName, c.rows[i].first) << "row " << i;
            EXPECT_EQ(roll[i].m_nPoints, c.rows[i].second) << "row " << i;
        }
        for (std::size_t i = 0; i < c.stages.size(); ++i) {
            EXPECT_EQ(roll[i].m_nStageNo, c.stages[i]) << "row " << i;
        }
        // Holds for every case, since none stores a date that can be taken: the one Date0 among
        // them is a serialized type.
        EXPECT_STREQ(roll[0].m_szDate, "暂无");
    }
}

TEST_F(ProfileFileTest, RegressionInputWithADateTimeValueReadsAsPlaceholders)
{
    // BRINEFALL_PROFILE_CORPUS must be a string literal supplied by the build, because it is
    // joined to the file name at compile time. The input is copied into the temporary folder, and
    // only the copy is loaded.
    QFile input(QStringLiteral(BRINEFALL_PROFILE_CORPUS "/datetime-13gb.conf"));
    ASSERT_TRUE(input.open(QIODevice::ReadOnly));
    ASSERT_TRUE(WriteProfile(Profile(), input.readAll()));
    CHonorRoll roll;
    Load(Profile(), roll);
    EXPECT_STREQ(roll[0].m_szDate, "暂无");
    // The name keeps its good first and last letter around two replacement characters: an unusable
    // date in the row does not cost the name.
    EXPECT_EQ(std::string(roll[0].m_szName), "x\xEF\xBF\xBD\xEF\xBF\xBDy");
    for (const CHonorRecord& row : roll) {
        EXPECT_EQ(row.m_nPoints, 0);
        EXPECT_EQ(row.m_nStageNo, 1);
    }
}

namespace {

#ifdef BRINEFALL_MALLOC_HOOKS
// The hook sees the allocations of the whole process, so counting is switched on just around the
// load under test.
std::atomic<bool> s_bCounting{false};
// Atomic, because other threads may allocate while the load is being counted.
std::atomic<std::size_t> s_nLargest{0}, s_nTotal{0};

// Adds to the total and raises the maximum without a lock. If another thread changed s_nLargest
// first, the failed exchange puts its new value into largest, and the loop ends as soon as that is
// no smaller than size. Nothing in here may allocate, since that would call the hook again.
void OnMalloc(const volatile void*, std::size_t size)
{
    if (s_bCounting) {
        s_nTotal += size;
        std::size_t largest = s_nLargest;
        while (size > largest && !s_nLargest.compare_exchange_weak(largest, size)) {
        }
    }
}
// The hooks are installed as a pair; releases are of no interest to the counts.
void OnFree(const volatile void*) {}
#endif

// ru_maxrss is the highest resident size the process has reached so far, in kilobytes on Linux. It
// never falls, so the difference of two readings tells how far the peak rose in between, and is 0
// if an earlier peak was higher.
long PeakRssKb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

// The regression input once made the reader reserve 13 GB: reading a small file allocates little.
TEST_F(ProfileFileTest, ReadingASmallFileAllocatesLittle)
{
    QFile input(QStringLiteral(BRINEFALL_PROFILE_CORPUS "/datetime-13gb.conf"));
    ASSERT_TRUE(input.open(QIODevice::ReadOnly));
    const QByteArray bytes = input.readAll();
    // Pins the input by its size, so that a corpus file damaged or converted on its way here is
    // noticed before the limits are measured against something else.
    ASSERT_EQ(bytes.size(), 206);
    ASSERT_TRUE(WriteProfile(Profile(), bytes));
    const long rssBefore = PeakRssKb();
#ifdef BRINEFALL_MALLOC_HOOKS
    // Static, so a repeated run of the test does not install the hooks twice. They stay in place
    // afterwards and do nothing while s_bCounting is false. A result of 0 means that they could
    // not be installed.
    static const int installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
    ASSERT_NE(installed, 0);
    s_nLargest = 0;
    s_nTotal = 0;
    s_bCounting = true;
#endif
    CHonorRoll roll;
    CHonorStore(Profile()).Load(roll);
#ifdef BRINEFALL_MALLOC_HOOKS
    s_bCounting = false;
    // Without this, a hook that was never called would meet both limits below.
    EXPECT_GT(s_nTotal.load(), 0u) << "the hook saw nothing";
    EXPECT_LT(s_nLargest.load(), 64u * 1024) << "largest allocation";
    EXPECT_LT(s_nTotal.load(), 1024u * 1024) << "all allocations";
#endif
    // The one memory check made in every build. It is coarse, but 32 MB lies far below the
    // reservation it guards against.
    EXPECT_LT(PeakRssKb() - rssBefore, 32 * 1024) << "peak RSS growth in KB";
    EXPECT_STREQ(roll[0].m_szDate, "暂无");
}

TEST_F(ProfileFileTest, SavingKeepsEveryUntouchedByteOfTheFile)
{
    // Uneven on purpose: a comment at the top, a quoted value with a comma, a key that no row
    // uses, an indented key with a comment behind its value, and in the tail a CR LF line, a
    // serialized value and another section with a Name0 of its own.
    const QByteArray head =
        "; written by hand\n[General]\nfoo=bar\n\n[%U8363%U8A89%U699C%U524D10%U540D]\n"
        "Name0=old\nPoints0=10\nUnknown=\"keep, me\"\n  Stage0 = 3  ; the stage\n";
    const QByteArray tail = "\n[Window]\nScale=2\n\n[other]\nName0=elsewhere\r\nx=@Variant(\\0)\n";
    ASSERT_TRUE(WriteProfile(Profile(), head + tail));
    CHonorStore store(Profile());
    CHonorRoll roll;
    store.Load(roll);
    EXPECT_EQ(roll[0].m_nStageNo, 3);
    // Moves the stored row to place 1. Name1 has no line in the file yet, so the save must add one
    // as well as change those of row 0.
    EnterHonorResult(roll, 0, "新", 5, 50, "01/02/2024");
    ASSERT_TRUE(store.Save(roll));

    const QByteArray saved = ReadProfile(Profile());
    // Values are changed where they stand: the indent of Stage0 and the comment behind it remain,
    // and just the spaces next to the value are gone. Since the saved file also ends with the
    // untouched tail, the added lines such as Name1 lie between the two, inside the honor roll's
    // section.
    EXPECT_TRUE(saved.startsWith("; written by hand\n[General]\nfoo=bar\n\n[%U8363%U8A89%U699C%U524D10%U540D]\n"
                                 "Name0=新\nPoints0=50\nUnknown=\"keep, me\"\n  Stage0 =5; the stage\n"))
        << saved.toStdString();
    EXPECT_TRUE(saved.endsWith(tail)) << saved.toStdString();
    EXPECT_TRUE(saved.contains("Name1=old\n")) << saved.toStdString();

    // The scale's save leaves the honor roll's bytes as they are, and the roll's the scale's.
    const QByteArray withScale = QByteArray(saved).replace("Scale=2", "Scale=4");
    // The expected bytes were made by a plain text replacement, so anything else that Update
    // altered would show in the comparison.
    CProfileFile(Profile()).Update([](CProfileDoc& doc) {
        doc.Set("Window", {{"Scale", "4"}});
        return true;
    });
    EXPECT_EQ(ReadProfile(Profile()), withScale);
}

TEST_F(ProfileFileTest, SymlinkedProfileIsWrittenThroughToItsTarget)
{
    // Lines of 1008 bytes each are added until the file is over the limit. The honor roll's
    // section stands before the padding, and its row is still expected to load.
    QByteArray huge = "[%U8363%U8A89%U699C%U524D10%U540D]\nName0=big\nPoints0=70\n[padding]\n";
    while (huge.size() <= CHonorStore::kMaxProfileBytes) {
        huge.append(QByteArray(1000, 'x').prepend("Filler=").append('\n'));
    }
    const struct {
        const char* what;
        QByteArray target;
        bool keptBeside;
    } cases[] = {
        {"a normal profile", "[%U8363%U8A89%U699C%U524D10%U540D]\nName0=old\nPoints0=70\n", false},
        {"a profile over the size limit", huge, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder for each case, because the last check lists everything that the save left
        // behind.
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath(QStringLiteral("real")));
        const QString target = dir.filePath(QStringLiteral("real/profile.conf"));
        const QString link = dir.filePath(QStringLiteral("brinefall.conf"));
        ASSERT_TRUE(WriteProfile(target, c.target));
        // The link is relative, so it leads from its own folder to the target whatever the working
        // directory is.
        ASSERT_TRUE(QFile::link(QStringLiteral("real/profile.conf"), link));

        CHonorStore store(link);
        CHonorRoll roll;
        store.Load(roll);
        EXPECT_STREQ(roll[0].m_szName, c.keptBeside ? "big" : "old");
        EnterHonorResult(roll, 0, "新", 5, 90, "01/02/2024");
        // Captured and dropped: what the save says is not checked here.
        testing::internal::CaptureStderr();
        ASSERT_TRUE(store.Save(roll));
        testing::internal::GetCapturedStderr();

        // Putting a new file in place under the link's own name would turn the link into a plain
        // file. The save has to follow it first and work in the target's folder, where the kept
        // copy of the oversized file must also appear.
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(QFileInfo(target + ".unreadable-1").exists(), c.keptBeside);
        if (c.keptBeside) {
            EXPECT_EQ(ReadProfile(target + ".unreadable-1"), c.target);
        }
        CHonorRoll next;
        Load(target, next);
        EXPECT_STREQ(next[0].m_szName, "新");
        EXPECT_STREQ(next[1].m_szName, c.keptBeside ? "big" : "old");
        // Only the link may be left in its folder: no new file, lock file or kept copy. The folder
        // named real is not listed, because the filter asks for files.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{"brinefall.conf"});
    }
}

TEST_F(ProfileFileTest, ConfigHomeIsTakenOnlyWhenItIsAnAbsolutePath)
{
    const CScopedEnv home("HOME"), xdg("XDG_CONFIG_HOME");
    home.Set(QFile::encodeName(m_dir.path()));
    // A relative or empty XDG_CONFIG_HOME counts as if it were not set, and the path falls back to
    // .config under HOME. An absolute one is used, with its trailing slash not doubled in the
    // result. Only names are compared, so /abs/config need not exist.
    const struct {
        const char* xdg;
        QString expected;
    } cases[] = {
        {"relative/config", m_dir.filePath(QStringLiteral(".config/Quillmoss/brinefall.conf"))},
        {"", m_dir.filePath(QStringLiteral(".config/Quillmoss/brinefall.conf"))},
        {"/abs/config/", QStringLiteral("/abs/config/Quillmoss/brinefall.conf")},
    };
    for (const auto& c : cases) {
        xdg.Set(c.xdg);
        EXPECT_EQ(CProfileFile::UserProfile(), c.expected) << c.xdg;
        EXPECT_EQ(CHonorStore().Location(), c.expected) << c.xdg;
    }
}

TEST_F(ProfileFileTest, EmptyNameStaysBlankUntilTheNextStart)
{
    CHonorServices services(Profile());
    CGameHost host;
    CGameWorld world(host);
    services.LoadHonorRoll(world);
    EnterHonorResult(services.m_pHonorRoll, 0, "", 3, 700, "01/02/2024");
    world.m_bHonorDirty = 1;
    services.SaveHonorRoll(world);  // at the entry
    services.SaveHonorRoll(world);  // at teardown
    // Checked after two saves, because a save merges the stored rows back into this table. The
    // blank name must not turn into the placeholder on the way, nor the result appear a second
    // time in row 1.
    EXPECT_STREQ(services.m_pHonorRoll[0].m_szName, "");
    EXPECT_EQ(services.m_pHonorRoll[0].m_nPoints, 700);
    EXPECT_STREQ(services.m_pHonorRoll[1].m_szName, "暂无");
    // The empty name is stored as it was entered; the placeholder comes from the load.
    EXPECT_TRUE(ReadProfile(Profile()).contains("\nName0=\n"));

    CHonorRoll next;
    Load(Profile(), next);
    EXPECT_STREQ(next[0].m_szName, "暂无");
    EXPECT_EQ(next[0].m_nPoints, 700);
}

namespace {

using LockClock = CProfileFile::CLockWaiter::Clock;

// Another run's save under way: a second open of the lock file is another holder to the kernel,
// as another process is.
class CHeldLock {
public:
    explicit CHeldLock(const QString& lockPath) : m_file(lockPath)
    {
        // LOCK_NB makes flock fail at once when the lock is taken instead of blocking the test,
        // and Held then tells the caller.
        m_bHeld = m_file.open(QIODevice::ReadWrite) && ::flock(m_file.handle(), LOCK_EX | LOCK_NB) == 0;
    }
    bool Held() const { return m_bHeld; }
    // Unlocks early while the file stays open. A holder that never calls this gives up the lock
    // when its file is closed at destruction.
    void LetGo() { ::flock(m_file.handle(), LOCK_UN); }

private:
    QFile m_file;
    bool m_bHeld = false;
};

}  // namespace

TEST_F(ProfileFileTest, LockHeldByAnotherRunFailsTheSaveAtTheBoundAndLeavesTheFile)
{
    ASSERT_TRUE(WriteProfile(Profile(), "[Window]\nScale=2\n"));
    const QString unfinished = Profile() + ".new-99-0";  // the other run's new file
    ASSERT_TRUE(WriteProfile(unfinished, "[x]\n"));
    CHeldLock holder(CProfileFile(Profile()).LockPath());
    ASSERT_TRUE(holder.Held());
    // Naps at both ends of their range, then ones between.
    CFakeLockWaiter clock({0, 7499, 7500, 7501234});

    CHonorStore store(Profile());
    CHonorRoll roll;
    store.Load(roll);  // a load never waits, nor removes what a save under way writes
    EXPECT_TRUE(clock.naps.empty());
    EXPECT_TRUE(QFileInfo::exists(unfinished));

    // Cleared so that the readings counted below belong to the save alone.
    clock.reads.clear();
    EnterHonorResult(roll, 0, "等", 2, 10, "01/02/2024");
    EXPECT_FALSE(store.Save(roll));
    const LockClock::duration bound = std::chrono::milliseconds(CProfileFile::kLockWaitMs);
    // A try after every nap, the last at the bound itself, and no nap past it.
    EXPECT_EQ(clock.Elapsed(), bound);
    // Asserted, because taking the first four naps below would otherwise run past the end.
    ASSERT_GE(clock.naps.size(), 5u);
    // Two more readings than naps, the last of them at the bound: the save gives up only after it
    // has looked at the clock there.
    EXPECT_EQ(clock.reads.size(), clock.naps.size() + 2);
    EXPECT_EQ(clock.reads.back(), bound);
    // A nap is 500 µs plus the drawn number modulo 7500. So 0 gives 500, 7499 gives 7999, 7500
    // wraps round to 500, and 7501234 leaves 1234 and gives 1734.
    const std::vector<LockClock::duration> first(clock.naps.begin(), clock.naps.begin() + 4);
    EXPECT_EQ(first, (std::vector<LockClock::duration>{std::chrono::microseconds(500), std::chrono::microseconds(7999),
                                                       std::chrono::microseconds(500), std::chrono::microseconds(1734)}));
    EXPECT_LE(*std::max_element(clock.naps.begin(), clock.naps.end()), std::chrono::microseconds(7999));
    // The last nap is left out because it is cut short to end at the bound, so it may be less than
    // 500 µs.
    EXPECT_GE(*std::min_element(clock.naps.begin(), clock.naps.end() - 1), std::chrono::microseconds(500));
    EXPECT_EQ(ReadProfile(Profile()), "[Window]\nScale=2\n");
    EXPECT_TRUE(QFileInfo::exists(unfinished));
    // A failed save leaves the entry in the table, which is what lets the next one store it.
    EXPECT_STREQ(roll[0].m_szName, "等");

    // The next save tries again and takes the lock at once; the other run's unfinished file,
    // now nobody's, is gone.
    holder.LetGo();
    clock.naps.clear();
    EXPECT_TRUE(store.Save(roll));
    EXPECT_TRUE(clock.naps.empty());
    EXPECT_FALSE(QFileInfo::exists(unfinished));
    CHonorRoll next;
    Load(Profile(), next);
    EXPECT_STREQ(next[0].m_szName, "等");
}

TEST_F(ProfileFileTest, LockLetGoWhileASaveWaitsIsTakenAtTheNextTry)
{
    const struct {
        const char* what;
        LockClock::duration letGo;  // since the save began
    } cases[] = {
        {"halfway", std::chrono::seconds(1)},
        {"at the bound itself", std::chrono::milliseconds(CProfileFile::kLockWaitMs)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, so an entry stored by the case before cannot make this one
        // pass.
        ASSERT_TRUE(WriteProfile(Profile(), "[Window]\nScale=2\n"));
        CHeldLock holder(CProfileFile(Profile()).LockPath());
        ASSERT_TRUE(holder.Held());
        CHonorStore store(Profile());
        CHonorRoll roll;
        store.Load(roll);
        EnterHonorResult(roll, 0, "等", 2, 10, "01/02/2024");

        // A nap of 999 µs, then naps of 500 µs: the last before the bound is 1 µs long.
        CFakeLockWaiter clock({499, 0});
        // Called with the time waited so far, so the holder lets go between the end of a nap and
        // the try that follows it, and never before the save has begun to wait.
        clock.onWake = [&](LockClock::duration elapsed) {
            if (elapsed >= c.letGo) {
                holder.LetGo();
            }
        };
        EXPECT_TRUE(store.Save(roll));
        // Taken at the first try after the holder let go.
        ASSERT_FALSE(clock.naps.empty());
        EXPECT_GE(clock.Elapsed(), c.letGo);
        // Elapsed time less the last nap is the moment of the wake before, which must lie ahead of
        // letGo. With one second, the save wakes at 999,999 µs, too early, and next at 1,000,499
        // µs, where the lock is let go and taken.
        EXPECT_LT(clock.Elapsed() - clock.naps.back(), c.letGo);
        CHonorRoll next;
        Load(Profile(), next);
        EXPECT_STREQ(next[0].m_szName, "等");
        // The other section must come through a save that had to wait for the lock.
        EXPECT_TRUE(ReadProfile(Profile()).contains("[Window]\nScale=2\n"));
    }
}
