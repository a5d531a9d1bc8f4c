// The Qt host's pixels: background, masked pictures, text and lines.
#include "ui/QtGameHost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Drops the alpha byte so that only red, green and blue are compared. qRgb sets alpha to 255, so
// expected colours need the same mask.
QRgb At(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0x00ffffffu;
}

// The rows pin three bands and the seams between them. Red climbs by 4 a row from 0 to 200 at row
// 50. From row 51 red and green fall by 1 a row, from 144 to 0 at row 195. Below that blue falls
// by 1 a row, so row 349 has 255 - 154 = 101.
TEST(HostTest, BackgroundRowsFollowTheSkyAndSeaGradient)
{
    CQtGameHost host(QStringLiteral("/nonexistent"));
    struct {
        int y;
        QRgb rgb;
    } const rows[] = {
        {0, qRgb(0, 255, 255)},   {50, qRgb(200, 255, 255)}, {51, qRgb(144, 144, 255)},
        {194, qRgb(1, 1, 255)},   {195, qRgb(0, 0, 255)},    {196, qRgb(0, 0, 254)},
        {349, qRgb(0, 0, 101)},
    };
    const QImage& back = host.Background();
    ASSERT_EQ(back.size(), QSize(500, 350));
    for (const auto& row : rows) {
        // Both edges and the middle, since a row has one colour across its whole width.
        for (int x : {0, 250, 499}) {
            EXPECT_EQ(At(back, x, row.y), row.rgb & 0x00ffffffu) << "row " << row.y << " x " << x;
        }
    }
}

// A 5 x 5 figure on black whose centre pixel is black too: it must show the frame beneath.
const char* const kRingXpm = R"(/* XPM */
static char *ring[] = {
"5 3 3 1",
"  c #000000",
"r c #FF0000",
"w c #FFFFFF",
"rrrrr",
"rw wr",
"rrrrr",
};
)";

class MaskedPictureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs with a
        // null host.
        ASSERT_TRUE(dir.isValid());
        // Submarine sheet picture 0 is bitmap 102, transparent black; the rest are missing.
        QFile file(dir.filePath(QStringLiteral("102.xpm")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(kRingXpm).replace("5 3 3 1", "5 3 3 1"));
        // Closing writes out buffered data, so the host finds the whole picture on disk.
        file.close();
        host = std::make_unique<CQtGameHost>(dir.path());
    }

    // Declared before the host, so it is destroyed after it and the directory outlasts its user.
    QTemporaryDir dir;
    std::unique_ptr<CQtGameHost> host;
};

TEST_F(MaskedPictureTest, TransparentColourShowsTheFrameInsideAndAroundTheFigure)
{
    host->CopyBackground();
    host->DrawPicture(Sheet::Submarine, 0, 100, 60);
    const QImage& frame = host->Frame();
    const QImage& back = host->Background();
    // Picture column c and row r land at (100 + c, 60 + r), so (102, 61) is the black centre at
    // column 2, row 1.
    EXPECT_EQ(At(frame, 100, 60), qRgb(255, 0, 0) & 0x00ffffffu);
    EXPECT_EQ(At(frame, 101, 61), qRgb(255, 255, 255) & 0x00ffffffu);
    EXPECT_EQ(At(frame, 102, 61), At(back, 102, 61)) << "enclosed black pixel";
    // Beyond the 5 x 3 bitmap the 63 x 19 cell holds nothing.
    EXPECT_EQ(At(frame, 110, 60), At(back, 110, 60));
    EXPECT_EQ(At(frame, 100, 64), At(back, 100, 64));
}

// Comparing whole images catches a stray pixel anywhere, not just near the drawing position.
TEST_F(MaskedPictureTest, NumbersOutsideTheSheetAndMissingBitmapsDrawNothing)
{
    host->CopyBackground();
    for (int n : {-1, 1, 8, 16}) {
        host->DrawPicture(Sheet::Submarine, n, 100, 60);
    }
    host->DrawPicture(Sheet::Explosion, 7, 100, 60);
    EXPECT_EQ(host->Frame(), host->Background());
}

// At (-2, -1) the frame's corner shows picture column 2, row 1, which is the hole, with the white
// pixel to its right. At (497, 348) only columns 0 to 2 and rows 0 and 1 fit, so the last row
// shows white at x 498.
TEST_F(MaskedPictureTest, PicturesAreClippedAtTheEdges)
{
    host->CopyBackground();
    host->DrawPicture(Sheet::Submarine, 0, -2, -1);
    host->DrawPicture(Sheet::Submarine, 0, 497, 348);
    const QImage& frame = host->Frame();
    EXPECT_EQ(At(frame, 0, 0), At(host->Background(), 0, 0)) << "the ring's hole";
    EXPECT_EQ(At(frame, 1, 0), qRgb(255, 255, 255) & 0x00ffffffu);
    EXPECT_EQ(At(frame, 0, 1), qRgb(255, 0, 0) & 0x00ffffffu) << "the bottom row of the ring";
    EXPECT_EQ(At(frame, 498, 349), qRgb(255, 255, 255) & 0x00ffffffu);
    EXPECT_EQ(At(frame, 497, 348), qRgb(255, 0, 0) & 0x00ffffffu);
}

// The bounds of the changed pixels. They start inside out, beyond any image used here, so the
// first changed pixel sets all four. They mean nothing while nPixels is 0, which is why callers
// test that first.
struct CInk {
    int nLeft = 10000;
    int nRight = -1;
    int nTop = 10000;
    int nBottom = -1;
    int nPixels = 0;
};

// Counts a pixel as ink when it differs from the image beneath, so text in exactly the
// background's colour would go unseen. Both images must have the same size.
CInk InkOf(const QImage& image, const QImage& under)
{
    CInk ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != under.pixel(x, y)) {
                ink.nLeft = std::min(ink.nLeft, x);
                ink.nRight = std::max(ink.nRight, x);
                ink.nTop = std::min(ink.nTop, y);
                ink.nBottom = std::max(ink.nBottom, y);
                ++ink.nPixels;
            }
        }
    }
    return ink;
}

TEST(HostTextTest, FrameTextIsCentredOnXWithItsTopAtYAndNoBox)
{
    CQtGameHost host(QStringLiteral("/nonexistent"));
    for (const char* text : {"游戏结束", "0001234", "祝贺你通过第 3 关"}) {
        host.CopyBackground();
        host.SetTextColor(RGB(255, 255, 0));
        host.TextOut(250, 130, text);
        const CInk ink = InkOf(host.Frame(), host.Background());
        ASSERT_GT(ink.nPixels, 0) << text;
        // The sum avoids halves: text centred on 250 gives 500, and a tolerance of 4 here is 2
        // pixels of centre.
        const int centre2 = ink.nLeft + ink.nRight;  // twice the centre
        EXPECT_NEAR(centre2, 500, 4) << text;
        EXPECT_GE(ink.nTop, 130) << text;
        EXPECT_LE(ink.nTop, 130 + 6) << text;
        EXPECT_LE(ink.nBottom, 130 + 20) << text;
        // A filled box would change nearly every pixel within the bounds, while bare glyphs leave
        // gaps, so ink must stay below three quarters of the area.
        const int box = (ink.nRight - ink.nLeft + 1) * (ink.nBottom - ink.nTop + 1);
        EXPECT_LT(ink.nPixels, box * 3 / 4) << "drawn without a background box: " << text;
    }
}

TEST(HostTextTest, WindowTextIsLeftAlignedOverTheShownFrame)
{
    CQtGameHost host(QStringLiteral("/nonexistent"));
    host.CopyBackground();
    host.ShowFrame();
    // Held by value, so it keeps the window as it was before the text is drawn.
    const QImage before = host.WindowImage();
    host.DrawWindowText(160, 160, RGB(255, 255, 0), "游戏处于暂停状态，F3 恢复");
    const CInk ink = InkOf(host.WindowImage(), before);
    ASSERT_GT(ink.nPixels, 0);
    EXPECT_GE(ink.nLeft, 160);
    // Leaves a few pixels for the blank margin at the left of the first glyph.
    EXPECT_LE(ink.nLeft, 163);
    EXPECT_GE(ink.nTop, 160);
    EXPECT_EQ(host.ShownFrame(), before) << "the frame itself is untouched";
    host.CopyBackground();
    host.ShowFrame();
    EXPECT_EQ(host.WindowImage(), host.ShownFrame()) << "a new frame replaces the window's text";
}

TEST(HostTest, LinesLeaveOutTheEndPointAndPixelsAreClipped)
{
    CQtGameHost host(QStringLiteral("/nonexistent"));
    host.CopyBackground();
    // The end point at x 500 is already outside the frame, so the line still covers the full width
    // up to 499. The short line covers rows 100 to 102 and leaves 103 alone.
    host.DrawLine(0, 50, 500, 50);
    host.DrawLine(10, 100, 10, 103);
    host.SetPixel(-1, 5, RGB(1, 2, 3));
    host.SetPixel(500, 5, RGB(1, 2, 3));
    host.SetPixel(3, 349, RGB(1, 2, 3));
    const QImage& frame = host.Frame();
    // The gradient has no black, so a value of 0 can only come from the line.
    EXPECT_EQ(At(frame, 0, 50), 0u);
    EXPECT_EQ(At(frame, 499, 50), 0u);
    EXPECT_EQ(At(frame, 10, 102), 0u);
    EXPECT_EQ(At(frame, 10, 103), At(host.Background(), 10, 103));
    EXPECT_EQ(At(frame, 3, 349), qRgb(1, 2, 3) & 0x00ffffffu);
}

}  // namespace
