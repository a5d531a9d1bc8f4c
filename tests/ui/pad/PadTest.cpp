// The pads through SDL's virtual controllers, the reader and the mapping into the real
// controls and world; the window is a sink that says where input goes.
#include "tools/pad/VirtualPad.h"

#include "session/Controls.h"
#include "ui/pad/Gamepad.h"
#include "session/PadMapping.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Passes keys and commands on to the real controls, so a test can judge a pad by what the world
// does. Accept and Cancel have no counterpart there and are just counted. The target is a plain
// field that a test sets to play the part of the window.
class CControlsSink : public CPadSink {
public:
    explicit CControlsSink(CControls& controls) : m_controls(controls) {}

    EPadTarget Target() override { return target; }
    void KeyDown(int nChar) override { m_controls.OnKeyDown(nChar); }
    void KeyUp(int nChar) override { m_controls.OnKeyUp(nChar); }
    void Command(int nID) override { m_controls.OnCommand(nID); }
    bool StartAvailable() override { return m_controls.OnUpdateGameStart(); }
    void Accept() override { ++nAccepts; }
    void Cancel() override { ++nCancels; }

    EPadTarget target = EPadTarget::Play;
    int nAccepts = 0;
    int nCancels = 0;

private:
    // Held by reference: the controls must outlive the sink.
    CControls& m_controls;
};

// One world with its controls, fed by a started reader that reads the time from nNow.
struct CRig {
    // The clock lambda keeps this, and the members refer to one another, so a rig must stay where
    // it was built. Start() runs in the body, once all the members it reaches exist.
    CRig() : reader(mapping, [this] { return nNow; }) { reader.Start(); }

    // The time is set before the poll because the reader asks for it through the clock lambda
    // while polling.
    void Poll(std::int64_t nAtMs)
    {
        nNow = nAtMs;
        reader.Poll();
    }
    // Polls again without moving the time: changed pad input is still read, but nothing that waits
    // for time comes due.
    void Poll() { Poll(nNow); }

    // The order of declaration matters: each member from world to mapping is built on those above
    // it, and nNow is set before the reader that reads it.
    CGameHost host;
    CGameWorld world{host};
    CControls controls{world, host};
    CControlsSink sink{controls};
    CPadMapping mapping{sink};
    std::int64_t nNow = 0;
    CGamepad reader;
};

class PadTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The suite's SDL is made before the fixture, and the rig's constructor has already called
        // Start() by now, so both results can be checked here.
        ASSERT_TRUE(s_sdl->Up()) << SDL_GetError();
        ASSERT_TRUE(rig.reader.Started());
    }

    static void SetUpTestSuite() { s_sdl = std::make_unique<CSdlForTests>(); }
    static void TearDownTestSuite() { s_sdl.reset(); }

    // One for the whole suite, made before its first test and dropped after its last.
    static std::unique_ptr<CSdlForTests> s_sdl;
    CRig rig;
};

std::unique_ptr<CSdlForTests> PadTest::s_sdl;

// Reads a slot of the world's own array, with no check of the index.
const CProjectile& Charge(const CGameWorld& w, int slot)
{
    return w.m_pProjectiles[slot];
}

}  // namespace

TEST_F(PadTest, EveryButtonActsAsItsKeyOrCommandAndItsReleaseAsTheKeyComingUp)
{
    struct CRow {
        const char* szName;
        bool bPlaying;
        SDL_GameControllerButton button;  // SDL_CONTROLLER_BUTTON_INVALID: the stick instead
        int nStickX;
        std::function<void(const CGameWorld&)> pressed;
    };
    // The x is relative to the ship and the y absolute: charge(-10, 50) wants the one charge 10
    // left of m_nShipX at y 50. This holds because polling does not tick the world, so nothing has
    // moved since the drop.
    const auto charge = [](int dx, int y) {
        return [dx, y](const CGameWorld& w) {
            EXPECT_EQ(w.m_nChargeCount, 1);
            EXPECT_EQ(Charge(w, 0).m_bActive, 1);
            EXPECT_EQ(Charge(w, 0).m_nX, w.m_nShipX + dx);
            EXPECT_EQ(Charge(w, 0).m_nY, y);
        };
    };
    // The charge count is checked too, so arrows(0, 0) also serves the rows where a button must do
    // nothing.
    const auto arrows = [](int left, int right) {
        return [left, right](const CGameWorld& w) {
            EXPECT_EQ(w.m_bLeftKey, left);
            EXPECT_EQ(w.m_bRightKey, right);
            EXPECT_EQ(w.m_nChargeCount, 0);
        };
    };
    const CRow rows[] = {
        {"d-pad left", true, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0, arrows(1, 0)},
        {"d-pad right", true, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0, arrows(0, 1)},
        {"stick left", true, SDL_CONTROLLER_BUTTON_INVALID, -20000, arrows(1, 0)},
        {"stick right", true, SDL_CONTROLLER_BUTTON_INVALID, 20000, arrows(0, 1)},
        {"south: amidships", true, SDL_CONTROLLER_BUTTON_A, 0, charge(25, 40)},
        {"west: bow", true, SDL_CONTROLLER_BUTTON_X, 0, charge(-10, 50)},
        {"east: stern", true, SDL_CONTROLLER_BUTTON_B, 0, charge(60, 50)},
        {"left shoulder: bow", true, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0, charge(-10, 50)},
        {"right shoulder: stern", true, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0, charge(60, 50)},
        {"north: nothing", true, SDL_CONTROLLER_BUTTON_Y, 0, arrows(0, 0)},
        {"south before a game: nothing", false, SDL_CONTROLLER_BUTTON_A, 0, arrows(0, 0)},
        {"start before a game: starts one", false, SDL_CONTROLLER_BUTTON_START, 0,
         [](const CGameWorld& w) {
             EXPECT_EQ(w.m_bPlaying, 1);
             EXPECT_EQ(w.m_nPauseState, 0);
         }},
        {"start in a game: pauses", true, SDL_CONTROLLER_BUTTON_START, 0,
         [](const CGameWorld& w) {
             EXPECT_EQ(w.m_bPlaying, 1);
             EXPECT_EQ(w.m_nPauseState, 1);
         }},
        {"back in a game: ends it", true, SDL_CONTROLLER_BUTTON_BACK, 0,
         [](const CGameWorld& w) { EXPECT_EQ(w.m_bPlaying, 0); }},
        {"back before a game: dropped", false, SDL_CONTROLLER_BUTTON_BACK, 0,
         [](const CGameWorld& w) {
             EXPECT_EQ(w.m_bPlaying, 0);
             // A game that was ended has m_bPlaying at 0 as well, so the flag alone could not tell
             // a dropped command from one that ran. The banner still asking for a start does.
             EXPECT_EQ(w.m_banner.m_strLine1, "按 F2 键开始游戏");
         }},
    };
    for (const CRow& row : rows) {
        SCOPED_TRACE(row.szName);
        // A new rig and pad for each row, so no row inherits a held key, a charge or a running
        // game. The pad is declared after the rig and so is unplugged first.
        CRig r;
        if (row.bPlaying) {
            r.world.OnGameStart();
        }
        CVirtualPad pad;
        ASSERT_TRUE(pad.Attached());
        // The reader was started before this pad existed, so its first poll has to look for
        // devices at once.
        r.Poll();
        ASSERT_EQ(r.reader.PadCount(), 1);

        if (row.button != SDL_CONTROLLER_BUTTON_INVALID) {
            pad.Button(row.button, true);
        } else {
            pad.StickX(row.nStickX);
        }
        r.Poll(10);
        row.pressed(r.world);

        // Kept from before the release, which must add no charge, whatever the press did.
        const int charges = r.world.m_nChargeCount;
        if (row.button != SDL_CONTROLLER_BUTTON_INVALID) {
            pad.Button(row.button, false);
        } else {
            pad.StickX(0);
        }
        r.Poll(20);
        EXPECT_EQ(r.world.m_bLeftKey, 0);
        EXPECT_EQ(r.world.m_bRightKey, 0);
        EXPECT_EQ(r.world.m_nChargeCount, charges);
    }
}

TEST_F(PadTest, StickActsOutsideAQuarterOfItsTravelAndHoldsItsSideInTheHysteresisBand)
{
    rig.world.OnGameStart();
    CVirtualPad pad;
    struct CStep {
        int nValue;
        int nSide;  // -1 left arrow held, 0 none, +1 right arrow held
    };
    // The steps build on each other, as the side depends on where the stick came from: -8000 gives
    // 0 from the centre but -1 after -9100. The values bracket both edges: an arrow goes down
    // somewhere between 8500 and 9100 and comes up between 7400 and 7300.
    const CStep steps[] = {
        {-8000, 0},                 // inside the dead zone
        {-9100, -1},                // past it
        {-8000, -1}, {-7400, -1},   // back into the band: still held
        {-7300, 0},                 // out of the band: let go
        {-8500, 0},                 // into the band from the centre: not yet
        {32767, 1}, {7400, 1}, {9100, 1},
        {-32768, -1},               // straight across: right let go, left held
        {0, 0},
    };
    for (const CStep& step : steps) {
        SCOPED_TRACE(step.nValue);
        pad.StickX(step.nValue);
        rig.Poll();
        EXPECT_EQ(rig.world.m_bLeftKey, step.nSide < 0 ? 1 : 0);
        EXPECT_EQ(rig.world.m_bRightKey, step.nSide > 0 ? 1 : 0);
    }
}

TEST_F(PadTest, HeldDropButtonRepeatsAtTheKeyboardsRateAndOnlyTheLastPressedOne)
{
    rig.world.OnGameStart();
    CVirtualPad pad;
    // Takes up the pad before the first press, so the press times below are exact.
    rig.Poll(0);
    pad.Button(SDL_CONTROLLER_BUTTON_X, true);
    rig.Poll(1000);
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    rig.Poll(1100);
    ASSERT_EQ(rig.world.m_nChargeCount, 2);

    struct CStep {
        std::int64_t nAtMs;
        int nCharges;
    };
    // The south button went down at 1100, so its first repeat is due 500 ms later, at 1600; the
    // west one's would have come at 1500 and shown at 1599. The next follows 33 ms on, at 1633. By
    // 2600 some 29 more would be due, yet one comes.
    const CStep steps[] = {
        {1599, 2},  // the west button held longer repeats nothing: the south was pressed after it
        {1600, 3},
        {1620, 3},
        {1633, 4},
        {2600, 5},  // after a stall, one repeat, not a burst
    };
    for (const CStep& step : steps) {
        SCOPED_TRACE(step.nAtMs);
        rig.Poll(step.nAtMs);
        EXPECT_EQ(rig.world.m_nChargeCount, step.nCharges);
    }
    // Slots 0 and 1 hold the two presses, the rest the repeats. The height tells the buttons
    // apart: 40 for the middle drop, 50 for bow and stern.
    for (int slot = 2; slot < 5; ++slot) {
        EXPECT_EQ(Charge(rig.world, slot).m_nY, 40) << slot;  // the middle drop repeated
    }

    // With room for a charge again, the repeats go on from the stall without catching up.
    const auto freeSlot = [this] {
        // The active flag and the count are separate fields and have to be lowered together for
        // the world to stay consistent.
        rig.world.m_pProjectiles[4].m_bActive = 0;
        rig.world.m_nChargeCount = 4;
    };
    freeSlot();
    // The repeat at 2600 set the next one for 2633, so 10 ms after the stall nothing is due yet.
    rig.Poll(2610);
    EXPECT_EQ(rig.world.m_nChargeCount, 4);
    rig.Poll(2633);
    EXPECT_EQ(rig.world.m_nChargeCount, 5);

    // Released: no more repeats.
    freeSlot();
    pad.Button(SDL_CONTROLLER_BUTTON_A, false);
    rig.Poll(2640);
    // A button still held would have repeated from 2666 on, so this late poll would show it.
    rig.Poll(4000);
    EXPECT_EQ(rig.world.m_nChargeCount, 4);
}

TEST_F(PadTest, PadsPluggedInDuringPlayAreTakenUpAndUnpluggingReleasesTheirDirection)
{
    rig.world.OnGameStart();
    // Uses up the look made at the first poll, while no pad is there; the next is due a full
    // kIdleScanMs later.
    rig.Poll(0);
    ASSERT_EQ(rig.reader.PadCount(), 0);

    // Without a pad the devices are looked over only now and then, but within the bound.
    auto pad = std::make_unique<CVirtualPad>();
    rig.Poll(CGamepad::kIdleScanMs);
    ASSERT_EQ(rig.reader.PadCount(), 1);
    pad->Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    rig.Poll(CGamepad::kIdleScanMs + 1);
    ASSERT_EQ(rig.world.m_bLeftKey, 1);

    pad.reset();
    // A loss is noticed at the very next poll, without waiting for a look. The direction must be
    // let go here, as no release will ever come from the pad that is gone.
    rig.Poll(CGamepad::kIdleScanMs + 2);
    EXPECT_EQ(rig.reader.PadCount(), 0);
    EXPECT_EQ(rig.world.m_bLeftKey, 0);

    CVirtualPad again;
    // The wait counts from the poll that found the pad gone, at kIdleScanMs + 2, so the next look
    // falls one full interval after it.
    rig.Poll(2 * CGamepad::kIdleScanMs + 2);
    ASSERT_EQ(rig.reader.PadCount(), 1);
    again.StickX(20000);
    rig.Poll();
    EXPECT_EQ(rig.world.m_bRightKey, 1);
}

TEST_F(PadTest, WhereNewDevicesAreSignalledTheyAreLookedForAtOnceAndOtherwiseSeldom)
{
    // Set before the first poll, so that the longer wait between looks already holds from time 0.
    rig.reader.SetDevicesSignalled();
    rig.world.OnGameStart();
    rig.Poll(0);

    // Unsignalled, a pad is found only by the seldom look.
    auto pad = std::make_unique<CVirtualPad>();
    rig.Poll(CGamepad::kSignalledIdleScanMs - 1);
    EXPECT_EQ(rig.reader.PadCount(), 0);
    rig.Poll(CGamepad::kSignalledIdleScanMs);
    ASSERT_EQ(rig.reader.PadCount(), 1);
    pad.reset();
    // Signalling changes how new pads are found, not how a loss is: that still shows at the next
    // poll.
    rig.Poll(CGamepad::kSignalledIdleScanMs + 1);
    ASSERT_EQ(rig.reader.PadCount(), 0);

    // A signal has the next poll look, and the looks come quickly for a while: a device that
    // is usable a little after its signal is taken up too, and then answers in the same poll.
    const std::int64_t signal = CGamepad::kSignalledIdleScanMs + 500;
    {
        // The block unplugs this pad at its end, leaving the reader without one while the quick
        // looks are still running.
        CVirtualPad signalled;
        rig.reader.DevicesChanged();
        rig.Poll(signal);
        ASSERT_EQ(rig.reader.PadCount(), 1);
    }
    rig.Poll(signal + 1);
    ASSERT_EQ(rig.reader.PadCount(), 0);
    // Plugged in with no DevicesChanged() of its own. It is found by the quick looks of the
    // earlier signal, the next of which comes kIdleScanMs after the one at signal, and not a
    // millisecond sooner.
    CVirtualPad late;
    rig.Poll(signal + CGamepad::kIdleScanMs - 1);
    EXPECT_EQ(rig.reader.PadCount(), 0);
    rig.Poll(signal + CGamepad::kIdleScanMs);
    ASSERT_EQ(rig.reader.PadCount(), 1);
    late.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    rig.Poll(signal + CGamepad::kIdleScanMs + 1);
    EXPECT_EQ(rig.world.m_bLeftKey, 1);
}

// SDL is opened by Start(), not at construction: before it, and for good where the library
// cannot be had, the reader reads nothing and the game goes on without a pad.
TEST_F(PadTest, AReaderNotStartedOrWithoutItsLibraryReadsNothing)
{
    // The same chain as CRig, but nothing calls Start() and the time stands at 0.
    struct CWorld {
        CGameHost host;
        CGameWorld world{host};
        CControls controls{world, host};
        CControlsSink sink{controls};
        CPadMapping mapping{sink};
        CGamepad reader{mapping, [] { return std::int64_t(0); }};
    };
    // Attached before either reader is tried, so a count of 0 below comes from the reader and not
    // from a missing pad.
    CVirtualPad pad;
    ASSERT_TRUE(pad.Attached());

    CWorld waiting;
    // Polling must not start the reader by itself. If it did, the second poll would read the click
    // and a game would begin.
    waiting.reader.Poll();
    pad.Click(SDL_CONTROLLER_BUTTON_START);
    waiting.reader.Poll();
    EXPECT_FALSE(waiting.reader.Started());
    EXPECT_EQ(waiting.reader.PadCount(), 0);
    EXPECT_EQ(waiting.world.m_bPlaying, 0);
    ASSERT_TRUE(waiting.reader.Start());
    // Counted with no poll in between: Start() itself takes up the pads.
    EXPECT_EQ(waiting.reader.PadCount(), 1) << "an attached pad is taken up at the start";

    CWorld without;
    EXPECT_FALSE(without.reader.Start("libbrinefall-absent.so.0"));
    // The default library has just worked for the other reader, so this refusal comes from the
    // earlier failure being remembered.
    EXPECT_FALSE(without.reader.Start()) << "once tried, the reader stays as it started";
    pad.Click(SDL_CONTROLLER_BUTTON_START);
    without.reader.Poll();
    EXPECT_FALSE(without.reader.Started());
    EXPECT_EQ(without.reader.PadCount(), 0);
    EXPECT_EQ(without.world.m_bPlaying, 0);
}

TEST_F(PadTest, SeveralPadsActAsOneAndBothDirectionsGoLeftAsTheKeysDo)
{
    rig.world.OnGameStart();
    CVirtualPad a;
    CVirtualPad b;
    rig.Poll();
    ASSERT_EQ(rig.reader.PadCount(), 2);

    a.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    // Both pads now hold left, one by d-pad and one by stick, so letting go of one must not
    // release the arrow.
    b.StickX(-20000);
    rig.Poll();
    a.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    rig.Poll();
    EXPECT_EQ(rig.world.m_bLeftKey, 1);  // the other pad still holds it
    b.StickX(0);
    rig.Poll();
    EXPECT_EQ(rig.world.m_bLeftKey, 0);

    a.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    b.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    rig.Poll();
    const int x = rig.world.m_nShipX;
    rig.world.Tick();
    rig.world.Tick();
    // Moving 5 to the left shows that left wins: the ship would have stood still had the two
    // cancelled out, and gone right had the other won.
    EXPECT_EQ(rig.world.m_nShipX, x - 5);
}

TEST_F(PadTest, ElsewhereThePadDoesNothingAndWhatIsHeldAcrossAChangeWaitsForARelease)
{
    CVirtualPad pad;
    rig.Poll();
    rig.world.OnGameStart();

    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    rig.Poll();
    ASSERT_EQ(rig.world.m_bLeftKey, 1);
    // Takes effect at the next poll, which releases the left arrow although the d-pad is still
    // down.
    rig.sink.target = EPadTarget::None;
    rig.Poll();
    EXPECT_EQ(rig.world.m_bLeftKey, 0);  // let go on leaving

    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    pad.Button(SDL_CONTROLLER_BUTTON_BACK, true);
    rig.Poll();
    EXPECT_EQ(rig.world.m_nChargeCount, 0);
    EXPECT_EQ(rig.world.m_bPlaying, 1);

    // Back in play with everything still held: nothing until pressed again.
    rig.sink.target = EPadTarget::Play;
    // A full second on, well past the 500 ms a held drop waits before repeating, so the south
    // button is really ignored and not just waiting for its repeat.
    rig.Poll(1000);
    EXPECT_EQ(rig.world.m_bLeftKey, 0);
    EXPECT_EQ(rig.world.m_nChargeCount, 0);
    // Just the south button is let go. Back and the d-pad stay down to the end, so the last check
    // also shows that Back is still ignored while another button works again.
    pad.Button(SDL_CONTROLLER_BUTTON_A, false);
    rig.Poll(1010);
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    rig.Poll(1020);
    EXPECT_EQ(rig.world.m_nChargeCount, 1);
    EXPECT_EQ(rig.world.m_bPlaying, 1);
}

TEST_F(PadTest, InAModalWindowSouthAcceptsEastCancelsAndNothingReachesTheGame)
{
    CVirtualPad pad;
    rig.Poll();
    // A game is running so that anything slipping past the modal target would show: a charge, an
    // arrow, a pause or the end of the game.
    rig.world.OnGameStart();
    rig.sink.target = EPadTarget::Modal;

    const SDL_GameControllerButton others[] = {
        SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
        SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
        SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_BACK};
    // These must not answer the window either: the totals of one accept and one cancel at the end
    // leave no room for them.
    for (SDL_GameControllerButton b : others) {
        pad.Button(b, true);
        rig.Poll();
        pad.Button(b, false);
        rig.Poll();
    }
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    rig.Poll();
    pad.Button(SDL_CONTROLLER_BUTTON_A, false);
    // South's release and east's press fall into the same poll, and both have to be handled.
    pad.Button(SDL_CONTROLLER_BUTTON_B, true);
    rig.Poll();
    pad.Button(SDL_CONTROLLER_BUTTON_B, false);
    rig.Poll(5000);  // no repeat of either

    EXPECT_EQ(rig.sink.nAccepts, 1);
    EXPECT_EQ(rig.sink.nCancels, 1);
    EXPECT_EQ(rig.world.m_nChargeCount, 0);
    EXPECT_EQ(rig.world.m_bLeftKey, 0);
    EXPECT_EQ(rig.world.m_bPlaying, 1);
    EXPECT_EQ(rig.world.m_nPauseState, 0);
}
