// Explosions: their reach, chain kills with the owner's multiplier, life, ship contact,
// and the nuclear strike.
#include "WorldFixture.h"

#include <vector>

using ExplosionTest = WorldTest;

// Each limit is tried one pixel either side. Measured from the explosion, a boat is reached from
// -47 to 46 across and from -8 to 51 down. Jellyfish and fire fish share one range, -19 to 39 on
// both axes.
TEST_F(ExplosionTest, ReachIsStrictForEveryKindOfVictim)
{
    enum Victim { Boat, Jelly, Fish };
    struct Case {
        Victim victim;
        int x, y;
        bool destroyed;
    };
    // Explosion at (200, 200).
    const Case cases[] = {
        {Boat, 152, 220, false}, {Boat, 153, 220, true}, {Boat, 246, 220, true}, {Boat, 247, 220, false},
        {Boat, 200, 191, false}, {Boat, 200, 192, true}, {Boat, 200, 251, true}, {Boat, 200, 252, false},
        {Jelly, 180, 210, false}, {Jelly, 181, 210, true}, {Jelly, 239, 210, true}, {Jelly, 240, 210, false},
        {Jelly, 210, 180, false}, {Jelly, 210, 181, true}, {Jelly, 210, 239, true}, {Jelly, 210, 240, false},
        {Fish, 180, 210, false},  {Fish, 181, 210, true},  {Fish, 239, 210, true},  {Fish, 240, 210, false},
        {Fish, 210, 180, false},  {Fish, 210, 181, true},  {Fish, 210, 239, true},  {Fish, 210, 240, false},
    };
    for (const Case& c : cases) {
        StartGame();
        PlaceExplosion(3, 200, 200, 0);
        // Points at the victim's flag in the world, which the step clears, so one check below
        // serves all three kinds.
        int* active = nullptr;
        switch (c.victim) {
        case Boat: active = &PlaceSub(4, c.x, c.y, 0).m_bActive; break;
        case Jelly: active = &PlaceJelly(4, c.x, c.y).m_bActive; break;
        case Fish: active = &PlaceFish(2, c.x, c.y).m_bActive; break;
        }
        w.ExplosionStep(3);
        EXPECT_EQ(*active, c.destroyed ? 0 : 1) << c.victim << " at " << c.x << "," << c.y;
    }
}

// All three victims stand well within the reach tested above, so only the stopped play keeps them
// alive.
TEST_F(ExplosionTest, NothingIsDestroyedWhilePlayIsNotLive)
{
    StartGame();
    w.m_bPlaying = 0;
    PlaceExplosion(0, 200, 200, 0);
    PlaceSub(0, 200, 220, 0);
    PlaceJelly(0, 210, 210);
    PlaceFish(0, 210, 210);
    w.ExplosionStep(0);
    EXPECT_EQ(w.m_pSubmarines[0].m_bActive, 1);
    EXPECT_EQ(w.m_pJellyfish[0].m_bActive, 1);
    EXPECT_EQ(w.m_pFireFish[0].m_bActive, 1);
    EXPECT_EQ(w.m_nScore, 0);
}

// The multiplier belongs to the explosion's owner, here 2, and is raised only after scoring: a
// boat of kind 2 brings 30 x 3 = 90, and then the entry becomes 4. The new explosion inherits the
// owner, which lets the chain go on. It stands 21 above the victim, not 15 as after a direct
// charge hit on a creature, and is shifted left by 15 for a jellyfish, 20 for a fire fish and 0
// for a boat.
TEST_F(ExplosionTest, ChainKillIsScoredWithTheOwnersMultiplierThenRaisesIt)
{
    enum Victim { Boat, Jelly, Fish };
    struct Case {
        Victim victim;
        int kind;
        int points;
        const char* text;
        COLORREF colour;
        int ex, ey;  // explosion left behind, for a victim at (210, 210)
    };
    const Case cases[] = {
        {Boat, 0, 30, "10 X 3", kRed, 210, 189},    {Boat, 1, 60, "20 X 3", kRed, 210, 189},
        {Boat, 2, 90, "30 X 3", kRed, 210, 189},    {Boat, 3, 120, "40 X 3", kRed, 210, 189},
        {Jelly, 0, 150, "50 X 3", kRed, 195, 189},  {Fish, 0, 300, "100 X 3", kGreen, 190, 189},
    };
    for (const Case& c : cases) {
        StartGame();
        w.m_nScore = 1000;
        w.m_pChain[2] = 3;
        PlaceExplosion(6, 200, 200, 2);
        switch (c.victim) {
        case Boat: PlaceSub(8, 210, 210, c.kind); break;
        case Jelly: PlaceJelly(1, 210, 210); break;
        case Fish: PlaceFish(1, 210, 210); break;
        }
        // Seeded after the victims are placed, so that the step begins from the same generator
        // state as the reference.
        w.m_random.Seed(2718);
        Lcg ref{2718};
        // Predicts the item from the same seed with the reference generator. The sum of the two
        // draws lies between 0 and 5.
        const int itemKind = ref.Below(5) + ref.Below(2);

        w.ExplosionStep(6);

        EXPECT_EQ(w.m_nScore, 1000 + c.points) << c.text;
        EXPECT_EQ(w.m_pChain[2], 4);
        EXPECT_EQ(w.m_pPopups[0].m_strText, c.text);
        EXPECT_EQ(w.m_pPopups[0].m_crColor, c.colour);
        EXPECT_EQ(w.m_pPopups[0].m_nX, 210);
        EXPECT_EQ(w.m_pPopups[0].m_nY, 210);
        // The first explosion sits in slot 6, so the new one takes the free slot 0.
        const CExplosion& left = w.m_pExplosions[0];
        EXPECT_EQ(left.m_bActive, 1);
        EXPECT_EQ(left.m_nX, c.ex) << c.text;
        EXPECT_EQ(left.m_nY, c.ey) << c.text;
        EXPECT_EQ(left.m_nOwner, 2);
        EXPECT_EQ(host.Cues(), std::vector<int>{IDW_BLAST});
        EXPECT_EQ(w.m_nSubCount, 0);
        EXPECT_EQ(w.m_nJellyCount, 0);
        EXPECT_EQ(w.m_nFireFishCount, 0);
        // Of the victims here, only a boat of kind 3 leaves an item.
        EXPECT_EQ(ActiveItems(), c.victim == Boat && c.kind == 3 ? 1 : 0);
        if (ActiveItems() == 1) {
            EXPECT_EQ(w.m_pItems[0].m_nVariant, itemKind);
        }
    }
}

TEST_F(ExplosionTest, OneChargeSetsOffAChainAcrossSlotsInOneTick)
{
    // Charge hits a scout; its explosion reaches a missile boat, whose explosion reaches a jellyfish.
    StartGame();
    // The first explosion reaches the second boat, 20 away, but not the jellyfish, 50 away, as 39
    // is the furthest. The second explosion, at (120, 199), has the jellyfish at 30 across and 11
    // down, within reach. The kills are scored 10 x 1, 30 x 2 and 50 x 3 on the entry of charge 0,
    // which ends at 4.
    PlaceCharge(0, 100, 200);
    PlaceSub(0, 100, 200, 0);
    PlaceSub(1, 120, 220, 2);
    PlaceJelly(0, 150, 210);  // outside the first explosion's reach, inside the second's
    w.Tick();

    EXPECT_EQ(w.m_nScore, 10 + 60 + 150);
    EXPECT_EQ(w.m_pChain[0], 4);
    ASSERT_EQ(w.m_pPopups[0].m_strText, "10 X 1");
    // The direct charge hit on a boat is shown in cyan, and the kills by explosions in red.
    EXPECT_EQ(w.m_pPopups[0].m_crColor, kCyan);
    EXPECT_EQ(w.m_pPopups[1].m_strText, "30 X 2");
    EXPECT_EQ(w.m_pPopups[1].m_crColor, kRed);
    EXPECT_EQ(w.m_pPopups[2].m_strText, "50 X 3");
    EXPECT_EQ(w.m_pPopups[2].m_crColor, kRed);
    EXPECT_EQ(w.m_pExplosions[1].m_nX, 120);
    EXPECT_EQ(w.m_pExplosions[1].m_nY, 199);
    EXPECT_EQ(w.m_pExplosions[2].m_nX, 135);
    EXPECT_EQ(w.m_pExplosions[2].m_nY, 189);
    // Each new explosion lay in a later slot, so it drew its first frame in this tick.
    std::vector<int> frames;
    for (const auto& e : host.PictureCalls(Sheet::Explosion))
        frames.push_back(e.n);
    EXPECT_EQ(frames, (std::vector<int>{0, 0, 0}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(w.m_pExplosions[i].m_nFrame, 1);
    EXPECT_EQ(w.m_nSubCount, 0);
    EXPECT_EQ(w.m_nJellyCount, 0);
}

// Frames 0 to 16 make seventeen steps, and the explosion must still be active before each one. The
// step that draws frame 16 also ends it.
TEST_F(ExplosionTest, LivesSeventeenStepsDrawingFramesUpTo16AndDestroysToTheLast)
{
    StartGame();
    CExplosion& e = PlaceExplosion(2, 200, 200, 0);
    std::vector<int> frames;
    for (int t = 0; t < 17; ++t) {
        ASSERT_EQ(e.m_bActive, 1) << t;
        // The boat appears only before the last step, so its loss can come from no earlier frame.
        if (t == 16)
            PlaceSub(0, 210, 210, 0);
        host.Clear();
        w.ExplosionStep(2);
        const auto calls = host.PictureCalls(Sheet::Explosion);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].x, 200);
        EXPECT_EQ(calls[0].y, 200);
        frames.push_back(calls[0].n);
    }
    std::vector<int> expected;
    for (int f = 0; f <= 16; ++f)
        expected.push_back(f);
    EXPECT_EQ(frames, expected);
    EXPECT_EQ(e.m_bActive, 0);
    EXPECT_EQ(w.m_pSubmarines[0].m_bActive, 0) << "frame 16 shows nothing but still destroys";
}

// Each side is tried one pixel either way: 239 takes the ship and 240 does not, 171 does and 170
// does not. A shield prevents the hit, while the last frame, 16, still takes the ship in the step
// that ends the explosion.
TEST_F(ExplosionTest, ExplosionNearTheSurfaceTakesTheShip)
{
    struct Case {
        int dx, y;
        bool shield;
        int frame;
        bool hit;
    };
    // Ship at 200: 170 < x < 240 and y < 50.
    const Case cases[] = {{39, 49, false, 0, true},  {40, 49, false, 0, false}, {-30, 49, false, 0, false},
                          {-29, 49, false, 0, true}, {0, 50, false, 0, false},  {0, 49, true, 0, false},
                          {0, 49, false, 16, true}};
    for (const Case& c : cases) {
        StartGame();
        w.m_nShipX = 200;
        w.m_bShield = c.shield ? 1 : 0;
        CExplosion& e = PlaceExplosion(1, 200 + c.dx, c.y, 0, c.frame);
        w.ExplosionStep(1);
        EXPECT_EQ(w.m_bShipAlive, c.hit ? 0 : 1) << c.dx << "," << c.y;
        EXPECT_EQ(w.m_nLives, c.hit ? 4 : 5);
        if (c.frame == 16) {
            EXPECT_EQ(e.m_bActive, 0);
        }
    }
}

// Both boats are within reach and slots are tried in ascending order, so slot 3 is destroyed
// first. That kill clears the stage and stops play, which the loop must notice before it comes to
// slot 4.
TEST_F(ExplosionTest, StageClearInTheMiddleOfAChainStopsFurtherKills)
{
    StartGame();
    // Past the quota, so the first kill clears the stage even though another boat is still on the
    // field.
    w.m_nSubsSpawned = 31;
    w.m_pChain[0] = 1;
    PlaceExplosion(0, 200, 200, 0);
    PlaceSub(3, 210, 210, 0);
    PlaceSub(4, 220, 210, 0);
    w.ExplosionStep(0);
    EXPECT_EQ(w.m_pSubmarines[3].m_bActive, 0);
    // The points and the pop-up must survive the stage clear that the same kill sets off.
    EXPECT_EQ(w.m_nScore, 10) << "the clearing kill is still scored";
    EXPECT_EQ(w.m_pPopups[0].m_strText, "10 X 1");
    EXPECT_EQ(w.m_nStage, 1);
    EXPECT_EQ(w.m_bPlaying, 0);
    EXPECT_EQ(w.m_pSubmarines[4].m_bActive, 1) << "no kill once play has stopped";
}

TEST_F(ExplosionTest, NuclearStrikeScoresEveryBoatWithARisingMultiplier)
{
    // Not tied to play; fire fish on the field are not touched by the strike itself.
    StartGame();
    w.m_bPlaying = 0;
    w.m_pChain[1] = 1;
    // Gaps between the slots show that the strike searches the whole boat array, while pop-ups and
    // explosions fill their own slots from 0.
    const int slots[] = {0, 2, 5, 9, 19};
    const int kinds[] = {0, 1, 2, 3, 0};
    for (int k = 0; k < 5; ++k)
        PlaceSub(slots[k], 20 * k, 100 + k, kinds[k]);
    PlaceFish(0, 300, 200);
    w.m_random.Seed(1234);
    Lcg ref{1234};
    const int itemKind = ref.Below(5) + ref.Below(2);

    w.NuclearStrike();

    // Boats are scored in slot order, each with the next multiplier: 10 + 40 + 90 + 160 + 50 =
    // 350. Five kills raise the entry of owner 1 from 1 to 6.
    EXPECT_EQ(w.m_nScore, 10 * 1 + 20 * 2 + 30 * 3 + 40 * 4 + 10 * 5);
    EXPECT_EQ(w.m_pChain[1], 6);
    EXPECT_EQ(w.m_nSubCount, 0);
    const char* texts[] = {"10 X 1", "20 X 2", "30 X 3", "40 X 4", "10 X 5"};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(w.m_pSubmarines[slots[k]].m_bActive, 0);
        EXPECT_EQ(w.m_pPopups[k].m_strText, texts[k]);
        EXPECT_EQ(w.m_pPopups[k].m_crColor, kRed);
        // The explosions stand exactly at the boats' positions, without the 21 pixels of a chain
        // kill.
        EXPECT_EQ(w.m_pExplosions[k].m_nX, 20 * k);
        EXPECT_EQ(w.m_pExplosions[k].m_nY, 100 + k);
        EXPECT_EQ(w.m_pExplosions[k].m_nOwner, 1);
    }
    // Only the boat of kind 3 leaves an item, so the strike draws its kind from the start of the
    // seeded sequence, as the reference does.
    EXPECT_EQ(ActiveItems(), 1);
    EXPECT_EQ(w.m_pItems[0].m_nVariant, itemKind);
    EXPECT_EQ(w.m_pFireFish[0].m_bActive, 1);
    EXPECT_TRUE(host.Cues().empty()) << "the strike makes no sound";
}
