/*
 * Plays a lost game from start to game over on a real CGameWorld. Ticks run until the world tells
 * its host that the game is over, the host hands this on to CHonorServices, and queued callbacks
 * answer the dialogs that open. The services are then dropped without a teardown save, and new
 * ones on the same profile must find the result, so it has to be on disk by the time OnGameOver
 * returns.
 */
#include "ModalAnswers.h"

#include "dialogs/Dialog.h"
#include "honor/HonorServices.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Sends the game-over message to the services, as the window does, from inside the tick.
class CGameOverHost : public CGameHost {
public:
    explicit CGameOverHost(CHonorServices& services) : m_services(services) {}

    void SendGameOver() override
    {
        ++m_nSent;
        // Taken before the services run, so that nothing they do to the world can change the value
        // used for comparison.
        m_nScoreAtEnd = m_pWorld->m_nScore;
        m_services.OnGameOver(nullptr, *m_pWorld);
    }

    CHonorServices& m_services;
    // Set after construction, since the world itself is built from this host; it must be set
    // before the first tick that can end the game.
    CGameWorld* m_pWorld = nullptr;
    int m_nSent = 0;
    int m_nScoreAtEnd = -1;
};

}  // namespace

TEST(LostGame, QualifyingResultSurvivesARunThatNeverReachesItsTeardown)
{
    QTemporaryDir dir;
    const QString profile = dir.filePath(QStringLiteral("brinefall.conf"));
    int score = -1;
    {
        CHonorServices services(profile);
        CGameOverHost host(services);
        CGameWorld world(host);
        host.m_pWorld = &world;
        services.LoadHonorRoll(world);
        world.m_random.Seed(7);
        // Expected in the stored row as stage number 20, so the start stage counts from 0 and the
        // table from 1.
        world.m_nStartStage = 19;
        world.OnGameStart();
        // Any score above 0 earns a place in a fresh table. The checks use the score the host
        // recorded at the end, not this one.
        world.m_nScore = 4321;

        CModalAnswers answers;
        answers
            .Then([](QWidget* entry) {
                QLineEdit* field = ControlOf<QLineEdit>(entry, "IDC_1000");
                TypeText(field, QStringLiteral("水手"));
                QTest::keyClick(field, Qt::Key_Return);
            })
            .Then([](QWidget* roll) { QTest::keyClick(roll->focusWidget(), Qt::Key_Escape); });

        // Lose every life as soon as the ship is back.
        for (int tick = 0; tick < 5000 && host.m_nSent == 0; ++tick) {
            // The ship is hit only while it is alive and the game runs, so each return costs the
            // next life. The limit on ticks keeps a game that never ends from hanging the test;
            // the count of messages then fails it.
            if (world.m_bPlaying && world.m_bShipAlive && !world.m_bGameOver) {
                world.HitShip();
            }
            world.Tick();
        }
        ASSERT_EQ(host.m_nSent, 1);
        EXPECT_EQ(answers.Pending(), 0);
        EXPECT_EQ(world.m_nStartStage, 0);
        score = host.m_nScoreAtEnd;
        // Gone without SaveHonorRoll, as a killed process would be.
    }

    CHonorServices next(profile);
    CGameHost host;
    CGameWorld world(host);
    next.LoadHonorRoll(world);
    EXPECT_STREQ(next.m_pHonorRoll[0].m_szName, "水手");
    EXPECT_EQ(next.m_pHonorRoll[0].m_nPoints, score);
    EXPECT_EQ(next.m_pHonorRoll[0].m_nStageNo, 20);
    EXPECT_EQ(world.m_nHighScore, score);

    CModalAnswers answers;
    QString shown;
    // The text is copied out while the dialog is open, because its controls are not there to ask
    // once ShowHonorRoll has returned.
    answers.Then([&shown](QWidget* roll) {
        shown = ControlOf<QLineEdit>(roll, "IDC_1000")->text();
        roll->close();
    });
    next.ShowHonorRoll(nullptr);
    EXPECT_EQ(shown, QStringLiteral("水手"));
}
