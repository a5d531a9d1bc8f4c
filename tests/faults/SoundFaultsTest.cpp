// Run without any sound device: the environment points the sound server at nothing.
#include "app/GameApp.h"
#include "app/Sound.h"
#include "ui/window/MainWindow.h"
#include "ui/window/ShellServices.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

class CCountingHooks : public CGameAppHooks {
public:
    using CGameAppHooks::CGameAppHooks;
    void PlayCue(int number) override
    {
        // Counts the request, then passes it on, so the real sound code still runs.
        ++m_nCues;
        CGameAppHooks::PlayCue(number);
    }
    int m_nCues = 0;
};

}  // namespace

TEST(NoSoundDevice, CuesGoNowhereAndTheGamePlaysOn)
{
    // Declared first, so it outlives the hooks that point to it and the window that uses them.
    CSoundCues sound;
    CCountingHooks hooks(&sound);
    CShellServices shell;
    CMainWindow window(shell, hooks, CMainWindow::COptions{false, false, 1u});
    window.show();
    window.OnCommand(ID_GAME_START);
    ASSERT_EQ(window.World().m_bPlaying, 1);
    for (int tick = 0; tick < 300; ++tick) {
        // Z is pressed and let go on every fourth tick, 75 times in all.
        if (tick % 4 == 0) {
            window.Controls().OnKeyDown('Z');
            window.Controls().OnKeyUp('Z');
        }
        window.OnTimer();
        QCoreApplication::processEvents();
    }
    // Cues were really asked for, so the lack of connections below is not just a silent game.
    EXPECT_GT(hooks.m_nCues, 10);

    // Every cue, cutting into each other and into ones that never started.
    for (int round = 0; round < 20; ++round) {
        for (int cue : {int(IDW_BLAST), int(IDW_DROP), int(IDW_LAUNCH), int(IDW_BONUS), 0, int(IDW_DROP)}) {
            sound.PlayCue(cue);
        }
        // Lets pending events run between the rounds.
        QTest::qWait(5);
    }
    EXPECT_EQ(sound.Connections(), 0) << "a sound server answered here, so this run proves nothing";
}
