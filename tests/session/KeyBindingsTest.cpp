// The five actions on keys and pad buttons of the player's choice: what cannot be taken, what
// is refused as taken, and every key still seen by the hidden sequence first.
#include "session/Controls.h"
#include "session/KeyBindings.h"
#include "session/PadMapping.h"

#include "game/GameWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each row of the table tries one key on one action and gives both the result and the action named
// as the key's holder. A refusal must also leave the bindings as they were.
TEST(KeyBindings, KeysTheGameOrTheWindowUseAndKeysOfOtherActionsAreRefused)
{
    const struct {
        // The name of the row, put into each failure message, since the checks all stand in one
        // loop.
        const char* pszWhat;
        EAction action;
        int nChar;
        CKeyBindings::EBind result;
        // The action that already holds the key, given for Taken alone. 0x27 is the right arrow,
        // so binding it to Left must answer Taken and name Right, while 'Z', which DropBow already
        // has, answers Bound and names nobody.
        int nOther;
    } cases[] = {
        {"a free letter", EAction::DropBow, 'A', CKeyBindings::EBind::Bound, kNoAction},
        {"its own key again", EAction::DropBow, 'Z', CKeyBindings::EBind::Bound, kNoAction},
        {"an arrow of the other side", EAction::Left, 0x27, CKeyBindings::EBind::Taken,
         static_cast<int>(EAction::Right)},
        {"the stern's X for the bow", EAction::DropBow, 'X', CKeyBindings::EBind::Taken,
         static_cast<int>(EAction::DropStern)},
        {"F2, start", EAction::DropBow, 0x71, CKeyBindings::EBind::Reserved, kNoAction},
        {"F3, pause", EAction::Left, 0x72, CKeyBindings::EBind::Reserved, kNoAction},
        {"F4, end", EAction::Right, 0x73, CKeyBindings::EBind::Reserved, kNoAction},
        {"F11, the whole screen", EAction::DropStern, 0x7A, CKeyBindings::EBind::Reserved, kNoAction},
        {"a digit of the ruler", EAction::DropAmidships, '7', CKeyBindings::EBind::Reserved, kNoAction},
        {"0 of the ruler", EAction::DropAmidships, '0', CKeyBindings::EBind::Reserved, kNoAction},
        {"Ctrl, the window's keys", EAction::DropAmidships, 0x11, CKeyBindings::EBind::Reserved, kNoAction},
        {"Shift", EAction::DropAmidships, 0x10, CKeyBindings::EBind::Reserved, kNoAction},
        {"a key without a code", EAction::DropAmidships, 0xFF, CKeyBindings::EBind::Reserved, kNoAction},
        {"a letter of the hidden sequence", EAction::DropBow, 'V', CKeyBindings::EBind::Reserved, kNoAction},
    };
    for (const auto& c : cases) {
        // Default bindings again for each row: the 'A' bound by the first row must not be there
        // for the later ones, and a refusal can be compared with a default object.
        CKeyBindings keys;
        // Set before the call, so a result other than Taken passes whether BindKey leaves it alone
        // or writes kNoAction.
        int other = kNoAction;
        EXPECT_EQ(keys.BindKey(c.action, c.nChar, &other), c.result) << c.pszWhat;
        EXPECT_EQ(other, c.nOther) << c.pszWhat;
        if (c.result == CKeyBindings::EBind::Bound) {
            EXPECT_EQ(keys.Key(c.action), c.nChar) << c.pszWhat;
        } else {
            EXPECT_EQ(keys, CKeyBindings()) << c.pszWhat << ": a refused key changes nothing";
        }
        EXPECT_TRUE(keys.Valid()) << c.pszWhat;
    }
}

struct BoundKeysTest : ::testing::Test {
    // The host comes first because the world is built on it and the controls on both; members are
    // built in this order and destroyed in reverse.
    CGameHost host;
    CGameWorld world{host};
    CControls controls{world, host};
    void SetUp() override
    {
        world.m_random.Seed(1);
        world.OnGameStart();
        // Clearing the banner and setting the playing flag puts the game in play at once, without
        // ticks, so a key pressed by a test acts immediately.
        world.m_banner = CBanner();
        world.m_bPlaying = 1;
    }
    int Charges() const
    {
        // Charges have the first five projectile slots; the flag of an active one adds 1.
        int n = 0;
        for (int i = 0; i < 5; ++i) {
            n += world.m_pProjectiles[i].m_bActive;
        }
        return n;
    }
};

TEST_F(BoundKeysTest, BoundKeysPlayTheirActionsAndTheOldKeysNothing)
{
    CKeyBindings keys;
    ASSERT_EQ(keys.BindKey(EAction::DropBow, 'A'), CKeyBindings::EBind::Bound);
    ASSERT_EQ(keys.BindKey(EAction::Left, 'J'), CKeyBindings::EBind::Bound);
    controls.SetKeyBindings(keys);
    // The former keys go first, while no charge is out and no arrow is held, so zero in both
    // checks shows that they did nothing.
    controls.OnKeyDown('Z');
    controls.OnKeyDown(VK_LEFT);
    EXPECT_EQ(Charges(), 0);
    EXPECT_EQ(world.m_bLeftKey, 0);
    controls.OnKeyDown('A');
    EXPECT_EQ(Charges(), 1);
    // The first charge takes slot 0, and the bow's drop point is 10 left of the ship's x.
    EXPECT_EQ(world.m_pProjectiles[0].m_nX, world.m_nShipX - 10) << "at the bow";
    controls.OnKeyDown('J');
    EXPECT_EQ(world.m_bLeftKey, 1);
    // Sent while 'J' is held: if the left arrow still counted as Left, this release would stop the
    // ship.
    controls.OnKeyUp(VK_LEFT);
    EXPECT_EQ(world.m_bLeftKey, 1) << "the old key's release is no release";
    controls.OnKeyUp('J');
    EXPECT_EQ(world.m_bLeftKey, 0);
}

TEST_F(BoundKeysTest, EveryKeyMeetsTheHiddenSequenceFirst)
{
    CKeyBindings keys;
    ASSERT_EQ(keys.BindKey(EAction::DropBow, 'A'), CKeyBindings::EBind::Bound);
    controls.SetKeyBindings(keys);
    controls.OnKeyDown('D');
    controls.OnKeyDown('I');
    ASSERT_EQ(controls.g_nKeySeqPos, 2);
    controls.OnKeyDown('A');
    EXPECT_EQ(controls.g_nKeySeqPos, 0) << "a bound key breaks the run";
    EXPECT_EQ(Charges(), 1) << "and then plays its action";
}

// Stands in for the game at the far end of the pad mapping: it reports that play is on and records
// the key codes it is sent, so a button can be checked by the key it presses.
struct CSink : CPadSink {
    EPadTarget Target() override { return EPadTarget::Play; }
    void KeyDown(int nChar) override { down.push_back(nChar); }
    void KeyUp(int nChar) override { up.push_back(nChar); }
    void Command(int) override {}
    bool StartAvailable() override { return true; }
    void Accept() override {}
    void Cancel() override {}
    std::vector<int> down, up;
};

TEST(PadBindings, AButtonPressesTheKeyOfItsAction)
{
    CSink sink;
    CPadMapping pad(sink);
    CKeyBindings keys;
    ASSERT_EQ(keys.BindKey(EAction::DropBow, 'A'), CKeyBindings::EBind::Bound);
    // The array is indexed by button and holds an action's number, or kNoAction for a button that
    // does nothing. The key follows from the action: South gives DropBow, which gives 'A'.
    keys.buttons[static_cast<int>(EBindableButton::South)] = static_cast<int>(EAction::DropBow);
    keys.buttons[static_cast<int>(EBindableButton::East)] = kNoAction;
    keys.buttons[static_cast<int>(EBindableButton::West)] = static_cast<int>(EAction::Right);
    pad.SetKeyBindings(keys);
    // Moves on by 10 with each event, so the first button goes down at 10 and up at 20, and time
    // never stands still or runs back.
    std::int64_t t = 0;
    const struct {
        EPadButton button;
        std::vector<int> down;
    } presses[] = {
        {EPadButton::South, {'A'}},
        {EPadButton::East, {}},
        {EPadButton::West, {VK_RIGHT}},
        {EPadButton::LeftShoulder, {'A'}},  // the bow's, as by default
        {EPadButton::DpadLeft, {VK_LEFT}},  // the d-pad always steers
    };
    for (const auto& p : presses) {
        // One sink and one mapping serve all the rows, so the keys of the row before must go
        // first.
        sink.down.clear();
        pad.OnButton(0, p.button, true, t += 10);
        // Let go before the next row, so that no button is still held when another is pressed.
        pad.OnButton(0, p.button, false, t += 10);
        EXPECT_EQ(sink.down, p.down) << static_cast<int>(p.button);
    }
}

}  // namespace
