// What the world draws besides its objects: status line, charges-left icons, ruler,
// banner and score pop-ups.
#include "WorldFixture.h"

#include <string>
#include <vector>

using DrawingTest = WorldTest;

namespace {

// One drawn text reduced to the fields these tests compare.
struct Shown {
    int x, y;
    COLORREF colour;
    std::string text;
};

// Keeps the order in which the host recorded the texts, so tests may also index the result.
std::vector<Shown> TextsOf(const CRecordingHost& host)
{
    std::vector<Shown> out;
    for (const auto& e : host.Texts())
        out.push_back({e.x, e.y, e.colour, e.text});
    return out;
}

// Needs an exact match in all four fields but ignores order and repeats. Tests that must rule out
// extra text check the number of texts as well.
bool Has(const std::vector<Shown>& texts, const Shown& want)
{
    for (const Shown& s : texts)
        if (s.x == want.x && s.y == want.y && s.colour == want.colour && s.text == want.text)
            return true;
    return false;
}

}  // namespace

// The stage is stored from zero and shown from one, so 19 appears as 20. Scores are padded to
// seven digits but not cut, so 12345678 keeps all eight.
TEST_F(DrawingTest, StatusLineShowsLabelsAndPaddedValues)
{
    struct Case {
        int score, stage, lives, high;
        const char *scoreText, *stageText, *livesText, *highText;
    };
    const Case cases[] = {
        {1234, 0, 5, 500, "0001234", "01", "05", "0001234"},
        {0, 19, 6, 5000, "0000000", "20", "06", "0005000"},
        {12345678, 9, 12, 0, "12345678", "10", "12", "12345678"},
    };
    for (const Case& c : cases) {
        StartGame();
        w.m_nScore = c.score;
        w.m_nStage = c.stage;
        w.m_nLives = c.lives;
        w.m_nHighScore = c.high;
        w.DrawStatusLine();
        const auto texts = TextsOf(host);
        EXPECT_TRUE(Has(texts, {30, 5, kRed, " 分数:"}));
        EXPECT_TRUE(Has(texts, {30, 25, kRed, " 关数:"}));
        EXPECT_TRUE(Has(texts, {405, 5, kRed, " 最高分:"}));
        EXPECT_TRUE(Has(texts, {419, 25, kRed, "命数:"}));
        EXPECT_TRUE(Has(texts, {63, 25, kOrange, c.stageText})) << c.stageText;
        EXPECT_TRUE(Has(texts, {83, 5, kOrange, c.scoreText})) << c.scoreText;
        EXPECT_TRUE(Has(texts, {465, 5, kOrange, c.highText})) << c.highText;
        EXPECT_TRUE(Has(texts, {445, 25, kOrange, c.livesText})) << c.livesText;
        // Four labels and four values, which rules out anything drawn twice or besides them.
        EXPECT_EQ(texts.size(), 8u);
        // Drawing also raises the stored high score to the current score, and does so before
        // showing it: 1234 against 500 shows 0001234 in both places.
        EXPECT_EQ(w.m_nHighScore, c.score > c.high ? c.score : c.high);
    }
}

// There are five charges in all and the icons stand 15 apart from x 212. With two in flight, three
// remain, at 212, 227 and 242; with five in flight none is drawn.
TEST_F(DrawingTest, OneChargeIconPerChargeThatCanStillBeDropped)
{
    struct Case {
        int inFlight;
        std::vector<int> xs;
    };
    const Case cases[] = {{0, {212, 227, 242, 257, 272}}, {2, {212, 227, 242}}, {4, {212}}, {5, {}}};
    for (const Case& c : cases) {
        StartGame();
        w.m_nChargeCount = c.inFlight;
        // Half the counter, truncated, selects the picture: 5 / 2 = 2, as expected below for each
        // icon.
        w.g_nChargeIconTicks = 5;
        w.DrawStatusLine();
        std::vector<int> xs;
        for (const auto& e : host.Pictures(Sheet::Small)) {
            xs.push_back(e.x);
            EXPECT_EQ(e.y, 10);
            EXPECT_EQ(e.n, 2);
        }
        EXPECT_EQ(xs, c.xs) << c.inFlight << " in flight";
    }
}

// The counter runs from 0 to 7 and wraps, so the ninth draw shows picture 0 again. It must stay in
// that range, because a larger value would select a picture past the fourth.
TEST_F(DrawingTest, ChargeIconsCycleTheFourPicturesTwoTicksEach)
{
    StartGame();
    std::vector<int> pictures;
    for (int t = 0; t < 9; ++t) {
        host.Clear();
        w.DrawStatusLine();
        pictures.push_back(host.Pictures(Sheet::Small).at(0).n);
        EXPECT_GE(w.g_nChargeIconTicks, 0);
        EXPECT_LE(w.g_nChargeIconTicks, 7);
    }
    EXPECT_EQ(pictures, (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3, 0}));
}

// Mark k is one pixel at x 50k just above the line, with its digit 3 further right. For k = 4 that
// is a mark at 200 and a digit at 203.
TEST_F(DrawingTest, RulerDrawsItsLineMarksAndDigits)
{
    StartGame();
    w.m_bRuler = 1;
    w.m_nRulerTicks = 100;
    w.DrawRuler();
    const auto lines = host.Of(Kind::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].x, 0);
    EXPECT_EQ(lines[0].y, 50);
    EXPECT_EQ(lines[0].x1, 500);
    EXPECT_EQ(lines[0].y1, 50);
    const auto pixels = host.Of(Kind::Pixel);
    const auto texts = TextsOf(host);
    // Both sizes are asserted first because the loop indexes pixels by k.
    ASSERT_EQ(pixels.size(), 10u);
    ASSERT_EQ(texts.size(), 10u);
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(pixels[k].x, 50 * k);
        EXPECT_EQ(pixels[k].y, 49);
        EXPECT_EQ(pixels[k].colour, kBlack);
        EXPECT_TRUE(Has(texts, {50 * k + 3, 32, kBlue, std::to_string(k)})) << k;
    }
}

// The tick draws the ruler before its timer switches it off, so a timer already at 0 still gives
// one last drawing.
TEST_F(DrawingTest, RulerIsDrawnOnlyWhileItsItemRuns)
{
    StartGame();
    w.Tick();
    EXPECT_EQ(host.Count(Kind::Line), 0);
    w.m_bRuler = 1;
    w.m_nRulerTicks = 0;
    host.Clear();
    w.Tick();
    EXPECT_EQ(host.Count(Kind::Line), 1) << "still drawn in the tick its timer ends";
    EXPECT_EQ(w.m_bRuler, 0);
}

// The two flags set to 1 ask for play to resume and for the ship to return when the banner ends.
// The third step still draws the text and only then does both, so play stays stopped while the
// banner is first being shown.
TEST_F(DrawingTest, BannerIsDrawnForItsTicksThenResumesPlayAndReturnsTheShip)
{
    StartGame();
    ShipAway();
    w.m_bPlaying = 0;
    w.ShowBanner(3, 1, 1, "line one", "line two");
    for (int t = 1; t <= 3; ++t) {
        host.Clear();
        w.BannerStep();
        const auto texts = TextsOf(host);
        ASSERT_EQ(texts.size(), 2u) << t;
        EXPECT_TRUE(Has(texts, {250, 130, kYellow, "line one"}));
        EXPECT_TRUE(Has(texts, {250, 180, kYellow, "line two"}));
        EXPECT_EQ(w.m_bPlaying, t == 3 ? 1 : 0);
    }
    EXPECT_EQ(w.m_banner.m_bActive, 0);
    EXPECT_EQ(w.m_bShipAlive, 1);
    EXPECT_EQ(w.m_nShipX, 218);
    // A finished banner must draw nothing, even if it is stepped again.
    host.Clear();
    w.BannerStep();
    EXPECT_TRUE(TextsOf(host).empty());
}

// Only one banner exists at a time, and a new one replaces both text and flags. The first asked
// for play and ship to come back, the second for neither, so after its two ticks play is still
// stopped and the ship is still away at -100. The third step runs after the end, to catch a late
// effect of the first banner's flags.
TEST_F(DrawingTest, ReplacedBannerTakesItsFlagsWithIt)
{
    StartGame();
    ShipAway();
    w.m_bPlaying = 0;
    w.ShowBanner(70, 1, 1, "你还有 2 次机会", "准备好! 游戏马上开始");
    w.ShowBanner(2, 0, 0, "获得 2000 分的奖励", "");
    for (int t = 0; t < 3; ++t) {
        host.Clear();
        w.BannerStep();
        if (t < 2) {
            const auto texts = TextsOf(host);
            ASSERT_EQ(texts.size(), 1u) << "an empty second line draws nothing";
            EXPECT_EQ(texts[0].text, "获得 2000 分的奖励");
        }
    }
    EXPECT_EQ(w.m_bPlaying, 0);
    EXPECT_EQ(w.m_bShipAlive, 0);
    EXPECT_EQ(w.m_nShipX, -100);
}

// The text is drawn 32 right of the given x, at 132, and does not drift. Forty steps run past its
// end, so the count of 31 drawings shows that it really stops.
TEST_F(DrawingTest, PopupStandsStillForThirtyOneTicks)
{
    StartGame();
    w.AddPopup(100, 200, "30 X 2", kRed);
    int draws = 0;
    for (int t = 0; t < 40; ++t) {
        host.Clear();
        w.PopupStep(0);
        const auto texts = TextsOf(host);
        // Steps after the pop-up has ended draw nothing and are not counted.
        if (texts.empty())
            continue;
        ++draws;
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].x, 132);
        EXPECT_EQ(texts[0].y, 200);
        EXPECT_EQ(texts[0].colour, kRed);
        EXPECT_EQ(texts[0].text, "30 X 2");
    }
    EXPECT_EQ(draws, 31);
    EXPECT_EQ(w.m_pPopups[0].m_bActive, 0);
}
