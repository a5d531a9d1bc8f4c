// The replays in the data folder: each game a file, the honor-roll rows linked to theirs, the
// rows' replays and the last 20 games' kept, and a folder that cannot be written costs the
// game nothing.
#include "honor/ReplayStore.h"

#include "session/ReplayFile.h"

#include "ProfileHome.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

CHonorRecord Row(const char* name, int points, int stage)
{
    CHonorRecord row;
    std::snprintf(row.m_szName, sizeof row.m_szName, "%s", name);
    std::snprintf(row.m_szDate, sizeof row.m_szDate, "2026-12-19");
    row.m_nPoints = points;
    row.m_nStageNo = stage;
    return row;
}

// A file the reader takes: no ticks, the final digest of nothing in particular.
CReplay Game(int points, int stage)
{
    CReplay r;
    r.m_nRules = 1;
    r.m_strProgram = "test";
    r.m_state = "state";
    r.m_records = std::string("\x0d", 1) + std::string(8, '\0');
    r.m_result.m_nPoints = points;
    r.m_result.m_nStage = stage;
    r.m_result.m_ending = EEnding::GameOver;
    return r;
}

QStringList Games(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("game-*.bfr")}, QDir::Files, QDir::Name);
}

class ReplayStoreTest : public testing::Test {
protected:
    QString Folder() const { return m_dir.filePath(QStringLiteral("replays")); }
    QTemporaryDir m_dir;
    CHonorRoll m_rows;
};

}  // namespace

TEST_F(ReplayStoreTest, TheEnteredResultsReplayGetsTheNameAndTheRowsLink)
{
    m_rows[0] = Row("新人", 500, 3);
    CReplayStore store(m_rows, Folder());
    store.SetEntry(m_rows[0]);
    CReplay game = Game(500, 3);
    store.OnGameRecorded(game);

    const QString path = store.ReplayFor(m_rows[0]);
    ASSERT_FALSE(path.isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    CReplay read;
    std::string reason;
    ASSERT_EQ(DecodeReplay(file.readAll().toStdString(), read, reason), EReplayRead::Ok) << reason;
    EXPECT_EQ(read.m_result.m_strName, "新人");
    // Nothing half-written is left beside it.
    EXPECT_EQ(QDir(Folder()).entryList({QStringLiteral("*.part")}, QDir::Files).size(), 0);

    // A game with another result keeps no name and no link, even with an entry pending.
    store.SetEntry(Row("别人", 900, 9));
    CReplay other = Game(100, 1);
    store.OnGameRecorded(other);
    EXPECT_EQ(store.ReplayFor(Row("别人", 900, 9)), QString());
    EXPECT_EQ(Games(Folder()).size(), 2);
}

TEST_F(ReplayStoreTest, KeepsTheRowsReplaysAndTheLastTwentyGames)
{
    m_rows[0] = Row("first", 700, 5);
    m_rows[1] = Row("leaves", 600, 4);
    CReplayStore store(m_rows, Folder());
    store.SetEntry(m_rows[0]);
    CReplay linked = Game(700, 5);
    store.OnGameRecorded(linked);
    store.SetEntry(m_rows[1]);
    CReplay leaving = Game(600, 4);
    store.OnGameRecorded(leaving);
    const QString first = QFileInfo(store.ReplayFor(m_rows[0])).fileName();
    const QString second = QFileInfo(store.ReplayFor(m_rows[1])).fileName();
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());

    // The second row is pushed out of the table; then 25 more games.
    m_rows[1] = Row("other", 650, 4);
    for (int i = 0; i < 25; ++i) {
        CReplay game = Game(i, 1);
        store.OnGameRecorded(game);
    }
    const QStringList games = Games(Folder());
    EXPECT_EQ(games.size(), CReplayStore::kKeptGames + 1);
    EXPECT_TRUE(games.contains(first));
    EXPECT_FALSE(games.contains(second));
    EXPECT_EQ(store.ReplayFor(m_rows[0]), Folder() + u'/' + first);
    // A file of the folder that is not one of ours is left alone.
    QFile mine(Folder() + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.close();
    CReplay more = Game(1, 1);
    store.OnGameRecorded(more);
    EXPECT_TRUE(QFile::exists(Folder() + QStringLiteral("/notes.txt")));
}

TEST_F(ReplayStoreTest, AFolderThatCannotBeWrittenDropsTheGameWithOneLine)
{
    // A file where the folder should be.
    QFile blocker(m_dir.filePath(QStringLiteral("replays")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    m_rows[0] = Row("新人", 500, 3);
    CReplayStore store(m_rows, Folder());
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) {
        store.SetEntry(m_rows[0]);
        CReplay game = Game(500, 3);
        store.OnGameRecorded(game);
    }
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    EXPECT_NE(told.find("the game is not kept"), std::string::npos) << told;
    EXPECT_EQ(store.ReplayFor(m_rows[0]), QString());
}

TEST_F(ReplayStoreTest, TheFolderIsUnderAnAbsoluteXdgDataHomeOnly)
{
    const CScopedEnv home("HOME"), xdg("XDG_DATA_HOME");
    home.Set(m_dir.path().toLocal8Bit());
    const QString fallback = m_dir.path() + QStringLiteral("/.local/share/Quillmoss/brinefall/replays");
    const struct {
        const char* xdg;
        QString folder;
    } cases[] = {
        {nullptr, fallback},
        {"", fallback},
        {"relative/data", fallback},
        {"/srv/data/", QStringLiteral("/srv/data/Quillmoss/brinefall/replays")},
    };
    for (const auto& c : cases) {
        if (c.xdg) {
            xdg.Set(c.xdg);
        } else {
            xdg.Unset();
        }
        EXPECT_EQ(CReplayStore::UserFolder(), c.folder) << (c.xdg ? c.xdg : "(unset)");
    }
}
