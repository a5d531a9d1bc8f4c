// Run without any sound device: the environment points the sound server at nothing.
#include "WindowTestSupport.h"
#include "app/Sound.h"
#include "app/StageSelectDlg.h"
#include "ui/window/MainWindow.h"
#include "ui/window/ShellServices.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

class CCountingShell : public CTestShell {
public:
    explicit CCountingShell(CSoundCues& sound) : CTestShell(SelectStage), m_sound(sound) {}
    void PlayCue(Cue cue) override
    {
        ++m_nCues;
        m_sound.PlayCue(cue);
    }
    int m_nCues = 0;

private:
    CSoundCues& m_sound;
};

}  // namespace

TEST(NoSoundDevice, CuesGoNowhereAndTheGamePlaysOn)
{
    CSoundCues sound;
    CCountingShell shell(sound);
    CMainWindow window(shell, CMainWindow::COptions{false, false, 1u});
    window.show();
    window.OnCommand(ID_GAME_START);
    ASSERT_EQ(window.World().m_bPlaying, 1);
    for (int tick = 0; tick < 300; ++tick) {
        if (tick % 4 == 0) {
            window.Controls().OnKeyDown('Z');
            window.Controls().OnKeyUp('Z');
        }
        window.OnTimer();
        QCoreApplication::processEvents();
    }
    EXPECT_GT(shell.m_nCues, 10);

    // Every cue, cutting into each other and into ones that never started.
    for (int round = 0; round < 20; ++round) {
        for (Cue cue : {Cue::Blast, Cue::Drop, Cue::Launch, Cue::Bonus, static_cast<Cue>(0), Cue::Drop}) {
            sound.PlayCue(cue);
        }
        QTest::qWait(5);
    }
    EXPECT_EQ(sound.Connections(), 0) << "a sound server answered here, so this run proves nothing";
}
