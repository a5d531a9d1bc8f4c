// The pads in the game's window on the offscreen platform: modal windows answered, nothing while
// another window is active, and a whole game from the start to the honor roll by pad alone.
#include "tools/pad/VirtualPad.h"

#include "app/AppServices.h"
#include "honor/HonorServices.h"
#include "honor/HonorStore.h"
#include "ui/window/MainWindow.h"
#include "ui/pad/WindowPad.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

QWidget* ActiveModal()
{
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal->isActiveWindow() ? modal : nullptr;
}

// Answers the modal windows a call opens with the pad, one after another, from inside their
// event loops. Each answer sees its window first, then the pad clicks its button; the window's
// own polling has to carry the click over. A window that stays open is closed and fails.
class CPadAnswers {
public:
    using Look = std::function<void(QWidget* modal)>;

    explicit CPadAnswers(CVirtualPad& pad) : m_pad(pad)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Step(); });
        m_timer.start(10);
    }
    ~CPadAnswers()
    {
        m_timer.stop();
        EXPECT_EQ(Pending(), 0) << "modal windows that never opened";
    }

    CPadAnswers& Then(SDL_GameControllerButton button, Look look = {})
    {
        m_answers.push_back({button, std::move(look)});
        return *this;
    }
    int Pending() const { return static_cast<int>(m_answers.size() - m_nNext); }

private:
    struct CAnswer {
        SDL_GameControllerButton button;
        Look look;
    };

    void Step()
    {
        QWidget* modal = ActiveModal();
        if (!modal || modal == m_pAnswered) {
            return;
        }
        if (m_nNext == m_answers.size()) {
            ADD_FAILURE() << "an unexpected modal window";
            modal->close();
            return;
        }
        const CAnswer& answer = m_answers[m_nNext++];
        if (answer.look) {
            answer.look(modal);
        }
        m_pAnswered = modal;
        QPointer<QWidget> open(modal);
        m_pad.Click(answer.button);
        if (!QTest::qWaitFor([&] { return !open || !open->isVisible(); }, 5000)) {
            ADD_FAILURE() << "the pad did not close " << modal->metaObject()->className();
            open->close();
        }
    }

    CVirtualPad& m_pad;
    QTimer m_timer;
    std::vector<CAnswer> m_answers;
    std::size_t m_nNext = 0;
    QPointer<QWidget> m_pAnswered;
};

class PadWindowTest : public testing::Test {
public:
    static void SetUpTestSuite() { s_sdl = std::make_unique<CSdlForTests>(); }
    static void TearDownTestSuite() { s_sdl.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_sdl->Up()) << SDL_GetError();
        window.Pad().Reader().SetClock([this] { return m_nNow; });
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        window.Pad().Poll();
        ASSERT_EQ(window.Pad().Reader().PadCount(), 1);
    }

    // One timer period: the pad is read, then the world ticks.
    void Tick(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            m_nNow += kTickMilliseconds;
            window.OnTimer();
        }
    }
    void Click(SDL_GameControllerButton button)
    {
        pad.Click(button);
        Tick();
    }
    CGameWorld& World() { return window.World(); }
    // A row as the profile holds it now.
    CHonorRecord Stored(int row) const
    {
        CHonorRoll roll;
        CHonorStore(Profile()).Load(roll);
        return roll[row];
    }
    QString Profile() const { return m_dir.filePath(QStringLiteral("brinefall.conf")); }

    static std::unique_ptr<CSdlForTests> s_sdl;
    QTemporaryDir m_dir;
    std::int64_t m_nNow = 0;
    CAppServices shell{Profile()};
    CVirtualPad pad;
    CMainWindow window{shell, CMainWindow::COptions{false, false, 7u}};
};

std::unique_ptr<CSdlForTests> PadWindowTest::s_sdl;

}  // namespace

TEST_F(PadWindowTest, ModalWindowsTakeSouthAsEnterAndEastAsEsc)
{
    struct CCase {
        const char* szName;
        std::function<void(PadWindowTest&)> open;
        std::vector<SDL_GameControllerButton> answers;
        std::function<void(PadWindowTest&)> check;
    };
    const auto command = [](int nID) { return [nID](PadWindowTest& t) { t.window.OnCommand(nID); }; };
    const auto stageSelect = [](PadWindowTest& t) {
        t.Click(SDL_CONTROLLER_BUTTON_START);
        t.World().m_nStage = 4;
        for (char c : std::string("DIVER")) {
            t.window.Controls().OnKeyDown(c);
        }
    };
    const auto gameOver = [](PadWindowTest& t) {
        t.World().m_nScore = 1234;
        t.World().m_nStage = 2;
        t.window.Host().SendGameOver();
    };
    const auto nothing = [](PadWindowTest&) {};
    const CCase cases[] = {
        {"about, south", command(ID_APP_ABOUT), {SDL_CONTROLLER_BUTTON_A}, nothing},
        {"about, east", command(ID_APP_ABOUT), {SDL_CONTROLLER_BUTTON_B}, nothing},
        {"how to play, south", command(ID_HOW_TO_PLAY), {SDL_CONTROLLER_BUTTON_A}, nothing},
        {"how to play, east", command(ID_HOW_TO_PLAY), {SDL_CONTROLLER_BUTTON_B}, nothing},
        {"honor roll, south", command(ID_HONOR_ROLL), {SDL_CONTROLLER_BUTTON_A}, nothing},
        {"honor roll, east", command(ID_HONOR_ROLL), {SDL_CONTROLLER_BUTTON_B}, nothing},
        {"stage message, south",
         [](PadWindowTest& t) { t.window.Host().ShowStageClearMessage("x"); },
         {SDL_CONTROLLER_BUTTON_A}, nothing},
        {"stage selection accepted", stageSelect, {SDL_CONTROLLER_BUTTON_A},
         [](PadWindowTest& t) { EXPECT_EQ(t.World().m_nStartStage, 4); }},
        {"stage selection cancelled", stageSelect, {SDL_CONTROLLER_BUTTON_B},
         [](PadWindowTest& t) { EXPECT_EQ(t.World().m_nStartStage, 0); }},
        {"name entry cancelled", gameOver, {SDL_CONTROLLER_BUTTON_B},
         [](PadWindowTest& t) { EXPECT_EQ(t.shell.m_pHonorRoll[0].m_nPoints, 0); }},
        {"name entry accepted with the preset name, then the honor roll", gameOver,
         {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B},
         [](PadWindowTest& t) {
             EXPECT_STREQ(t.Stored(0).m_szName, "暂无");
             EXPECT_EQ(t.Stored(0).m_nPoints, 1234);
             EXPECT_EQ(t.Stored(0).m_nStageNo, 3);
         }},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.szName);
        {
            CPadAnswers answers(pad);
            for (SDL_GameControllerButton b : c.answers) {
                answers.Then(b);
            }
            c.open(*this);
        }
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        c.check(*this);
        EXPECT_EQ(World().m_nChargeCount, 0) << "nothing of the answers reached the game";
        // Back to where the next case starts.
        World().OnGameEnd();
        World().m_nStartStage = 0;
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        Tick();
    }
}

// Neither the window's construction nor the events let through before its first tick (the
// opening zoom's among them) open SDL: the reader starts at its first poll.
TEST(PadWindowStartTest, TheWindowsReaderStartsOnlyAtItsFirstPoll)
{
    CSdlForTests sdl;
    ASSERT_TRUE(sdl.Up()) << SDL_GetError();
    CVirtualPad pad;
    QTemporaryDir dir;
    CAppServices shell{dir.filePath(QStringLiteral("brinefall.conf"))};
    CMainWindow window{shell, CMainWindow::COptions{false, false, 7u}};
    window.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.Pad().Reader().Started());
    window.Pad().Poll();
    ASSERT_TRUE(window.Pad().Reader().Started());
    EXPECT_EQ(window.Pad().Reader().PadCount(), 1);
}

// Without a pad the ticks seldom ask the reader; a pad plugged in is taken up within the
// reader's idle look and a few ticks, and from then on every tick reads it.
TEST(PadWindowStartTest, APadPluggedInDuringPlayIsTakenUpSoonAndThenReadEveryTick)
{
    CSdlForTests sdl;
    ASSERT_TRUE(sdl.Up()) << SDL_GetError();
    QTemporaryDir dir;
    CAppServices shell{dir.filePath(QStringLiteral("brinefall.conf"))};
    CMainWindow window{shell, CMainWindow::COptions{false, false, 7u}};
    std::int64_t now = 0;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    CWindowPad& windowPad = window.Pad();
    windowPad.Poll();
    windowPad.Reader().SetClock([&] { return now; });
    ASSERT_TRUE(windowPad.Reader().Started());
    ASSERT_EQ(windowPad.Reader().PadCount(), 0);
    window.World().OnGameStart();

    CVirtualPad pad;
    const std::int64_t bound =
        windowPad.Reader().IdleScanMs() + CWindowPad::kIdleTickStride * kTickMilliseconds;
    while (windowPad.Reader().PadCount() == 0 && now <= bound) {
        now += kTickMilliseconds;
        windowPad.Poll();
    }
    ASSERT_EQ(windowPad.Reader().PadCount(), 1) << "after " << now << " ms";
    for (const bool down : {true, false, true}) {
        pad.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, down);
        now += kTickMilliseconds;
        windowPad.Poll();
        EXPECT_EQ(window.World().m_bLeftKey, down ? 1 : 0);
    }
}

TEST_F(PadWindowTest, WhileAnotherWindowIsActiveThePadChangesNothing)
{
    Click(SDL_CONTROLLER_BUTTON_START);
    ASSERT_EQ(World().m_bPlaying, 1);
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    Tick();
    ASSERT_EQ(World().m_bLeftKey, 1);

    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    Tick();
    EXPECT_EQ(World().m_nPauseState, 1) << "the automatic pause, as with the keyboard";
    EXPECT_EQ(World().m_bLeftKey, 0) << "the held direction let go";
    for (auto b : {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_BACK}) {
        Click(b);
    }
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    Tick();
    EXPECT_EQ(World().m_nChargeCount, 0);
    EXPECT_EQ(World().m_bRightKey, 0);
    EXPECT_EQ(World().m_bPlaying, 1);
    EXPECT_EQ(World().m_nPauseState, 1);

    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    Tick();
    EXPECT_EQ(World().m_nPauseState, 2);
    EXPECT_EQ(World().m_bRightKey, 0) << "held from before: waits for a new press";
    Click(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(World().m_nChargeCount, 1);
}

TEST_F(PadWindowTest, WholeGameByPadAloneFromStartThroughTheHonorRollEntry)
{
    Click(SDL_CONTROLLER_BUTTON_START);
    ASSERT_EQ(World().m_bPlaying, 1);

    QString preset;
    CPadAnswers answers(pad);
    answers
        .Then(SDL_CONTROLLER_BUTTON_A,
              [this, &preset](QWidget* entry) {
                  auto* name = entry->findChild<QLineEdit*>();
                  ASSERT_NE(name, nullptr);
                  preset = name->text();
                  // The drop still held from play accepts nothing: it is let go first.
                  pad.Button(SDL_CONTROLLER_BUTTON_A, false);
              })
        .Then(SDL_CONTROLLER_BUTTON_A);

    // The player keeps the middle drop held, which repeats, and now and then moves a little,
    // which takes the repeat from the drop until it is pressed again.
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    int ticks = 0;
    int score = 0;
    const int kBound = 20000;
    while (answers.Pending() > 0 && ticks < kBound) {
        if (ticks % 200 == 100) {
            pad.StickX(ticks % 400 == 100 ? -30000 : 30000);
        } else if (ticks % 200 == 110) {
            pad.StickX(0);
            pad.Button(SDL_CONTROLLER_BUTTON_A, false);
            pad.Button(SDL_CONTROLLER_BUTTON_A, true);
        }
        score = World().m_nScore;
        Tick();
        ++ticks;
    }
    ASSERT_EQ(answers.Pending(), 0) << "no game over within " << kBound << " ticks";
    pad.StickX(0);
    Tick();

    EXPECT_EQ(World().m_bPlaying, 0);
    EXPECT_GT(score, 0);
    const CHonorRecord stored = Stored(0);
    EXPECT_EQ(QString::fromUtf8(stored.m_szName), preset);
    EXPECT_EQ(stored.m_nPoints, score);

    // And the next game, again from the pad, once the window is active again (the offscreen
    // platform has no window manager to give it back).
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    Click(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(World().m_bPlaying, 1);
    EXPECT_EQ(World().m_nScore, 0);
}
