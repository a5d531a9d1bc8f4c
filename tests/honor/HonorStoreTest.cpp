/*
 * Follows the honor roll to disk and back, with a profile in a temporary folder that the fixture
 * makes anew for each of its tests. Entries get into the profile through QSettings or by swapping
 * raw bytes, and the tests then load, change and save the table as a run would. LoadHonorRoll
 * fills the table and the world's best score, and SaveHonorRoll writes only when m_bHonorDirty is
 * set. A second services or store object on the same path plays the next run, or another one.
 */
#include "honor/HonorServices.h"
#include "honor/HonorStore.h"
#include "honor/NarrowText.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

const char s_szSection[] = "荣誉榜前10名";

class HonorStoreTest : public testing::Test {
protected:
    QString Profile() const { return m_dir.filePath(QStringLiteral("brinefall.conf")); }

    // Writes values into the honor roll's section as another program (or a hand) might.
    void Store(const QString& key, const QVariant& value)
    {
        // QSettings writes its changes out when it is destroyed at the end of this method, so the
        // file is complete for whatever reads it next.
        QSettings profile(Profile(), QSettings::IniFormat);
        profile.beginGroup(QString::fromUtf8(s_szSection));
        profile.setValue(key, value);
    }

    // Works on raw bytes, for content that QSettings would not write itself. If the bytes to
    // replace are not found the test fails, so a change in the stored form cannot quietly turn the
    // swap into nothing.
    void ReplaceInProfile(const QByteArray& from, const QByteArray& to)
    {
        QFile file(Profile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        file.close();
        ASSERT_TRUE(bytes.contains(from));
        bytes.replace(from, to);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QTemporaryDir m_dir;
    CGameHost m_host;
    // Built from m_host, so it has to be declared after it.
    CGameWorld m_world{m_host};
};

}  // namespace

TEST_F(HonorStoreTest, FirstRunReadsTenPlaceholderRowsAndNoBestScore)
{
    CHonorServices services(Profile());
    // Stale values that the load must overwrite: with no profile the best score goes back to 0 and
    // the dirty mark is cleared.
    m_world.m_nHighScore = 77;
    m_world.m_bHonorDirty = 1;
    services.LoadHonorRoll(m_world);

    for (const CHonorRecord& row : services.m_pHonorRoll) {
        EXPECT_STREQ(row.m_szName, "暂无");
        EXPECT_EQ(row.m_nStageNo, 1);
        EXPECT_EQ(row.m_nPoints, 0);
        EXPECT_STREQ(row.m_szDate, "暂无");
    }
    EXPECT_EQ(m_world.m_nHighScore, 0);
    EXPECT_EQ(m_world.m_bHonorDirty, 0);
}

TEST_F(HonorStoreTest, StoredValuesAreTakenAsTheyAreOrReadAsTheirPlaceholders)
{
    // Row 0 is whole, row 1 has empty texts and negative numbers, row 2 has text where numbers
    // belong, and row 3 has a list for a name. Rows 4 to 6 hold texts that are too long or no
    // UTF-8. Only rows 0 and 3 have points, so row 3 moves up to place 1 and pushes rows 1 and 2
    // down by one.
    Store("Name0", "冠军");
    Store("Stage0", 20);
    Store("Points0", 98765);
    Store("Date0", "05/03/2011");
    Store("Name1", "");
    Store("Stage1", -1);
    Store("Points1", -1);
    Store("Date1", "");
    Store("Stage2", "2x");
    Store("Points2", "abc");
    Store("Name3", QStringList{"a", "b"});
    Store("Points3", 500);  // read into its place by points, above the empty rows
    Store("Name4", QString(30, QLatin1Char('n')));
    Store("Name5", "a荣誉榜前十名荣誉榜前十名");
    Store("Date5", "2011年03月05日");
    Store("Name6", "MARK");

    // A QString cannot carry these broken bytes into the file, so they replace a marker after
    // QSettings has written it.
    ReplaceInProfile("Name6=MARK", "Name6=x\xFF\xC0y");
    CHonorServices services(Profile());
    services.LoadHonorRoll(m_world);
    const CHonorRoll& roll = services.m_pHonorRoll;

    EXPECT_STREQ(roll[0].m_szName, "冠军");
    EXPECT_EQ(roll[0].m_nStageNo, 20);
    EXPECT_EQ(roll[0].m_nPoints, 98765);
    EXPECT_STREQ(roll[0].m_szDate, "05/03/2011");
    EXPECT_EQ(m_world.m_nHighScore, 98765);

    EXPECT_STREQ(roll[1].m_szName, "暂无");  // stored as row 3
    EXPECT_EQ(roll[1].m_nPoints, 500);
    EXPECT_STREQ(roll[2].m_szName, "暂无");  // stored as row 1, and every row below keeps its order
    EXPECT_EQ(roll[2].m_nStageNo, 1);
    EXPECT_EQ(roll[2].m_nPoints, 0);
    EXPECT_STREQ(roll[2].m_szDate, "暂无");
    EXPECT_EQ(roll[3].m_nStageNo, 1);
    EXPECT_EQ(roll[3].m_nPoints, 0);

    // Too long for their fields: cut at a character boundary.
    EXPECT_EQ(std::string(roll[4].m_szName), std::string(CHonorRecord::kNameSize - 1, 'n'));
    // One ASCII letter and seven three-byte characters make 22 bytes; another character would make
    // 25, and the field takes 24 besides its terminator. The date stops at 9 bytes because 月 would
    // bring it to 12.
    EXPECT_STREQ(roll[5].m_szName, "a荣誉榜前十名荣");
    EXPECT_STREQ(roll[5].m_szDate, "2011年03");

    // Bytes that are no UTF-8 come back replaced, never as invalid text.
    const std::string broken = roll[6].m_szName;
    // ValidUtf8 keeps valid text as it is, so equality proves that the name is valid. The checks
    // below show that the good bytes on both sides survived the replacement.
    EXPECT_EQ(ValidUtf8(broken), broken);
    EXPECT_EQ(broken.front(), 'x');
    EXPECT_EQ(broken.back(), 'y');
    EXPECT_NE(broken.find("\xEF\xBF\xBD"), std::string::npos);
}

TEST_F(HonorStoreTest, ChangedTableIsWrittenAtTeardownAndReadBackByTheNextRun)
{
    CHonorServices services(Profile());
    services.LoadHonorRoll(m_world);
    const char* names[] = {"甲, 乙", "", "😀 x=1; [y]"};
    for (int i = 0; i < 3; ++i) {
        // EnterHonorResult takes the place as given. Points of 3000, 2999 and 2998 keep the table
        // in falling order, so the sort by points at the next load leaves these rows where they
        // are.
        EnterHonorResult(services.m_pHonorRoll, i, names[i], 5 + i, 3000 - i, "24/12/2024");
    }
    // EnterHonorResult gets no world to mark, so the flag is set by hand; without it the save
    // would write nothing.
    m_world.m_bHonorDirty = 1;
    services.SaveHonorRoll(m_world);

    CHonorServices next(Profile());
    next.LoadHonorRoll(m_world);
    const char* expected[] = {"甲, 乙", "暂无", "😀 x=1; [y]"};  // an empty name reads as none
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(next.m_pHonorRoll[i].m_szName, expected[i]) << "row " << i;
        EXPECT_EQ(next.m_pHonorRoll[i].m_nStageNo, 5 + i) << "row " << i;
        EXPECT_EQ(next.m_pHonorRoll[i].m_nPoints, 3000 - i) << "row " << i;
        EXPECT_STREQ(next.m_pHonorRoll[i].m_szDate, "24/12/2024") << "row " << i;
    }
    EXPECT_STREQ(next.m_pHonorRoll[9].m_szName, "暂无");
    EXPECT_EQ(m_world.m_nHighScore, 3000);

    // Integers are stored as integers, texts as texts.
    QSettings profile(Profile(), QSettings::IniFormat);
    profile.beginGroup(QString::fromUtf8(s_szSection));
    EXPECT_EQ(profile.value("Points0").toString(), "3000");
    EXPECT_EQ(profile.value("Name0").toString(), "甲, 乙");
}

TEST_F(HonorStoreTest, NoControlCharacterIsEverStored)
{
    // Written by hand, or by a run that took a name as it was pasted.
    Store("Name0", "two\nlines");
    Store("Name1", "a\tb\x1B");
    Store("Name2", "\nlost");
    Store("Points0", 300);
    Store("Points1", 200);
    Store("Points2", 100);
    CHonorServices services(Profile());
    services.LoadHonorRoll(m_world);
    EXPECT_STREQ(services.m_pHonorRoll[0].m_szName, "two");
    EXPECT_STREQ(services.m_pHonorRoll[1].m_szName, "ab");
    EXPECT_STREQ(services.m_pHonorRoll[2].m_szName, "暂无");  // nothing is left of it

    // Entered at place 0, this moves "two" and "ab" to rows 1 and 2, where the checks on the
    // stored file look for them. The name must end at its line break and the date must lose its
    // own before they are written.
    EnterHonorResult(services.m_pHonorRoll, 0, "line\r\nbreak", 2, 900, "05/03/2011\n");
    m_world.m_bHonorDirty = 1;
    services.SaveHonorRoll(m_world);

    QFile file(Profile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // INI form spells a control character as a backslash escape, so the search is for the escapes;
    // lower case covers both ways of writing the hex digits.
    for (const char* escaped : {"\\n", "\\r", "\\t", "\\x1b"}) {
        EXPECT_FALSE(bytes.toLower().contains(escaped)) << escaped << "\n" << bytes.toStdString();
    }
    QSettings profile(Profile(), QSettings::IniFormat);
    profile.beginGroup(QString::fromUtf8(s_szSection));
    EXPECT_EQ(profile.value("Name0").toString(), "line");
    EXPECT_EQ(profile.value("Date0").toString(), "05/03/2011");
    EXPECT_EQ(profile.value("Name1").toString(), "two");
    EXPECT_EQ(profile.value("Name2").toString(), "ab");
}

// Another run's save can leave the file with the size and time stamp that this run last saw
// (same-length values, one tick of the file system's clock): its row must still be merged.
TEST_F(HonorStoreTest, SaveOfAnotherRunWithTheSameSizeAndTimeStampIsMergedNotLost)
{
    // An earlier run leaves a row behind. Its name and points are as long as those swapped in
    // below, so the file keeps its size.
    CHonorRoll first;
    CHonorStore(Profile()).Load(first);
    EnterHonorResult(first, 0, "run0", 3, 1000, "01/02/2024");
    ASSERT_TRUE(CHonorStore(Profile()).Save(first));

    CHonorStore ours(Profile());
    CHonorRoll roll;
    ours.Load(roll);
    // Read after our load and put back after the swap, so size and time stamp are again what our
    // store saw.
    const QDateTime stamp = QFileInfo(Profile()).lastModified();
    ReplaceInProfile("Name0=run0", "Name0=run1");
    ReplaceInProfile("Points0=1000", "Points0=1001");
    {
        QFile file(Profile());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    }

    // Our table still holds run0 here, with 1000 points, so 2000 takes place 0. The row of run1
    // can reach the table only through the merge inside Save.
    EnterHonorResult(roll, FindHonorPlace(roll, 2000), "ours", 4, 2000, "02/02/2024");
    ASSERT_TRUE(ours.Save(roll));
    QFile file(Profile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    EXPECT_TRUE(stored.contains("Name0=ours")) << stored.toStdString();
    EXPECT_TRUE(stored.contains("Name1=run1")) << stored.toStdString();
    EXPECT_TRUE(stored.contains("Points1=1001")) << stored.toStdString();
    // Save also brings the merged rows into the caller's table.
    EXPECT_STREQ(roll[1].m_szName, "run1");
}

TEST_F(HonorStoreTest, UnchangedTableIsNotWritten)
{
    CHonorServices services(Profile());
    services.LoadHonorRoll(m_world);
    services.m_pHonorRoll[0].m_nPoints = 5;  // not through an entry: the table counts as unchanged
    services.SaveHonorRoll(m_world);
    // Nothing existed at this path before, so the load must not create the profile either.
    EXPECT_FALSE(QFile::exists(Profile()));
}

TEST_F(HonorStoreTest, CorruptProfileReadsAsPlaceholdersAndIsReplacedByTheNextSave)
{
    QFile file(Profile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const char garbage[] = "\x00\xFF[\xE8\x8D\xA3\n=\n[[[broken\nName0\n\"open=\n";
    // The data begins with a NUL byte, so its length comes from sizeof, less the terminator, and
    // not from a string function.
    file.write(garbage, sizeof garbage - 1);
    file.close();
    CHonorServices services(Profile());
    services.LoadHonorRoll(m_world);
    EXPECT_STREQ(services.m_pHonorRoll[0].m_szName, "暂无");
    EXPECT_EQ(services.m_pHonorRoll[0].m_nPoints, 0);

    EnterHonorResult(services.m_pHonorRoll, 0, "新", 2, 42, "01/02/2023");
    m_world.m_bHonorDirty = 1;
    testing::internal::CaptureStderr();
    services.SaveHonorRoll(m_world);
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("cannot write"), std::string::npos);

    CHonorServices next(Profile());
    next.LoadHonorRoll(m_world);
    EXPECT_STREQ(next.m_pHonorRoll[0].m_szName, "新");
    EXPECT_EQ(next.m_pHonorRoll[0].m_nPoints, 42);
}

TEST_F(HonorStoreTest, UnwritableProfileKeepsTheTableAndSaysSoOnce)
{
    // A profile folder that cannot be made, since a file stands in its place (root ignores
    // permissions, so those would prove nothing).
    QFile blocker(m_dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    CHonorServices services(m_dir.filePath(QStringLiteral("blocker/brinefall.conf")));
    services.LoadHonorRoll(m_world);
    EnterHonorResult(services.m_pHonorRoll, 0, "留下", 3, 1234, "01/02/2023");
    m_world.m_bHonorDirty = 1;

    testing::internal::CaptureStderr();
    services.SaveHonorRoll(m_world);
    // Both saves fail inside the same capture, so a second message from either of them would be
    // found by the search that starts after the first.
    services.SaveHonorRoll(m_world);
    const std::string said = testing::internal::GetCapturedStderr();

    const std::string message = "cannot write the honor roll";
    const std::size_t first = said.find(message);
    ASSERT_NE(first, std::string::npos) << said;
    EXPECT_EQ(said.find(message, first + 1), std::string::npos) << said;
    EXPECT_STREQ(services.m_pHonorRoll[0].m_szName, "留下");
    EXPECT_EQ(services.m_pHonorRoll[0].m_nPoints, 1234);
}

TEST(HonorStoreLocation, UserProfileIsTheFileQSettingsKeepsForTheGame)
{
    // The store names the file itself, so that it can look at it before QSettings reads it.
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                             QStringLiteral("Quillmoss"), QStringLiteral("brinefall"));
    // The expected path comes from QSettings itself and so follows the environment of the test
    // run. Nothing is set through it, so no file is written.
    EXPECT_EQ(CHonorStore().Location(), settings.fileName());
}
