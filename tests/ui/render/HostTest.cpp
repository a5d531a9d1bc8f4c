// The Qt host's pixels: background, masked pictures, text and lines.
#include "ui/render/QtGameHost.h"

#include <QBuffer>
#include <QDir>
#include <QRegion>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <future>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

// Draws through the Qt host and compares the resulting pixels with fixed colours, with the
// background, or with a second host's picture. The early tests put a small ring bitmap into a
// temporary directory and check masking, clipping and loading, and the text tests measure what was
// painted by its difference from the image beneath. The frame tests describe drawings as data,
// replay them on two hosts and demand equal windows, although one host presents changed rectangles
// and the other whole frames. A drawing test copies the background first, then draws, and calls
// ShowFrame before it looks at the shown frame or the window.
QRgb At(const QImage& image, int x, int y)
{
    // Drops the alpha byte. qRgb sets it to 255, so expected colours are masked the same way
    // before they are compared.
    return image.pixel(x, y) & 0x00ffffffu;
}

TEST(HostTest, BackgroundRowsFollowTheSkyAndSeaGradient)
{
    // No bitmap can be found in this directory, so the gradient has to come out without one.
    CQtGameHost host(QStringLiteral("/nonexistent"));
    // The rows lie on both sides of each change in the gradient. Red climbs from 0 to 200 over
    // rows 0 to 50, drops to 144 at row 51 and loses one a row down to 0 at row 195. From there
    // blue falls instead: row 349 is 154 rows further, and 255 - 154 = 101.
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
        // Both edges and the middle, since a row has one colour over its whole width.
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

// Gives each test a host whose directory holds a single bitmap, so one picture can be drawn and
// the others are missing.
class MaskedPictureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Submarine sheet picture 0 is bitmap 102, transparent black; the rest are missing.
        QFile file(dir.filePath(QStringLiteral("102.xpm")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(kRingXpm).replace("5 3 3 1", "5 3 3 1"));
        // The bytes must be on disk before the host on the next line is given the directory.
        file.close();
        host = std::make_unique<CQtGameHost>(dir.path());
    }

    // Declared before the host and so destroyed after it: the directory is still there for as long
    // as the host lives.
    QTemporaryDir dir;
    std::unique_ptr<CQtGameHost> host;
};

TEST_F(MaskedPictureTest, TransparentColourShowsTheFrameInsideAndAroundTheFigure)
{
    host->CopyBackground();
    host->DrawPicture(Sheet::Submarine, 0, 100, 60);
    const QImage& frame = host->Frame();
    const QImage& back = host->Background();
    // The ring's rows are "rrrrr", "rw wr", "rrrrr". Drawn at 100, 60, its column 0 of row 0 is
    // red, column 1 of row 1 is white, and column 2 of row 1 is the black hole at 102, 61.
    EXPECT_EQ(At(frame, 100, 60), qRgb(255, 0, 0) & 0x00ffffffu);
    EXPECT_EQ(At(frame, 101, 61), qRgb(255, 255, 255) & 0x00ffffffu);
    EXPECT_EQ(At(frame, 102, 61), At(back, 102, 61)) << "enclosed black pixel";
    // Beyond the 5 x 3 bitmap the 63 x 19 cell holds nothing.
    EXPECT_EQ(At(frame, 110, 60), At(back, 110, 60));
    EXPECT_EQ(At(frame, 100, 64), At(back, 100, 64));
}

TEST_F(MaskedPictureTest, NumbersOutsideTheSheetAndMissingBitmapsDrawNothing)
{
    host->CopyBackground();
    // Both kinds of failure are tried here: numbers the sheet does not have, and a number whose
    // bitmap is not in the directory.
    for (int n : {-1, 1, 8, 16}) {
        host->DrawPicture(Sheet::Submarine, n, 100, 60);
    }
    host->DrawPicture(Sheet::Explosion, 7, 100, 60);
    // Whole images are compared, so a stray pixel anywhere fails the test, not only one near 100,
    // 60.
    EXPECT_EQ(host->Frame(), host->Background());
}

TEST_F(MaskedPictureTest, PicturesAreClippedAtTheEdges)
{
    host->CopyBackground();
    // At -2, -1 the bitmap loses two columns and one row, so its column 2 of row 1, the hole,
    // lands on 0, 0. Column 3 of that row gives the white pixel at 1, 0, and row 2 gives the red
    // one at 0, 1.
    host->DrawPicture(Sheet::Submarine, 0, -2, -1);
    // Only columns 0 to 2 and rows 0 and 1 fit here, as the field ends at column 499 and row 349.
    host->DrawPicture(Sheet::Submarine, 0, 497, 348);
    const QImage& frame = host->Frame();
    EXPECT_EQ(At(frame, 0, 0), At(host->Background(), 0, 0)) << "the ring's hole";
    EXPECT_EQ(At(frame, 1, 0), qRgb(255, 255, 255) & 0x00ffffffu);
    EXPECT_EQ(At(frame, 0, 1), qRgb(255, 0, 0) & 0x00ffffffu) << "the bottom row of the ring";
    EXPECT_EQ(At(frame, 498, 349), qRgb(255, 255, 255) & 0x00ffffffu);
    EXPECT_EQ(At(frame, 497, 348), qRgb(255, 0, 0) & 0x00ffffffu);
}

// The pictures are decoded on a thread of their own while the window is made: whatever is drawn
// meanwhile comes out as it would once they are all there.
class PictureLoadTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Opening with WriteOnly empties a file that exists, so a second call with the same name
    // replaces the bitmap. The file is closed on return, before the caller makes its host.
    void Write(const QString& name, const QByteArray& bytes)
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The first frame of the title screen in small: a submarine over the background, shown.
    static QImage FirstFrame(CQtGameHost& host)
    {
        host.CopyBackground();
        host.DrawPicture(Sheet::Submarine, 0, 100, 60);
        host.DrawPicture(Sheet::Submarine, 0, 300, 200);
        host.ShowFrame();
        // Returned by value, so the result can be compared after more has been drawn.
        return host.ShownFrame();
    }

    QTemporaryDir dir;
};

TEST_F(PictureLoadTest, AFrameDrawnWhileThePicturesAreStillDecodedShowsThemAsLater)
{
    QTemporaryDir readyDir;
    ASSERT_TRUE(readyDir.isValid());
    {
        // The inner scope closes the file, and so flushes it, before the host is given the
        // directory.
        QFile file(readyDir.filePath(QStringLiteral("102.xpm")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kRingXpm);
    }
    CQtGameHost ready(readyDir.path());
    const QImage expected = FirstFrame(ready);
    // Without this check two frames that both lack the ring would compare equal and the test would
    // prove nothing.
    ASSERT_NE(expected, ready.Background()) << "the ring is drawn";

    // The first bitmap read is a pipe: its decoding cannot end before the ring is written in,
    // which it is only as the frame is about to be drawn.
    const QByteArray pipe = QFile::encodeName(dir.filePath(QStringLiteral("102.xpm")));
    // The pipe must exist before the writer starts: opening a missing name for writing would
    // create an ordinary file instead.
    ASSERT_EQ(mkfifo(pipe.constData(), 0600), 0);
    std::promise<void> drawing;
    // Opening a pipe for writing blocks until something opens it for reading. On the test's own
    // thread that would stop the test before the host, which is the reader, was ever made.
    std::thread writer([&] {
        QFile file(QString::fromLocal8Bit(pipe));
        // Opens once the host's decoding has opened the pipe for reading.
        if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            // Holds the bytes back until the host's constructor has returned. The file closes as
            // the thread ends, which gives the reader its end of file.
            drawing.get_future().wait();
            file.write(kRingXpm);
        }
    });
    // The constructor has to return with the bitmap still undecoded. If it waited for the
    // decoding, the promise below would never be set and both threads would hang.
    CQtGameHost loading(dir.path());
    drawing.set_value();
    const QImage first = FirstFrame(loading);
    // Joined before the promise and the path it refers to go away; destroying a thread that is
    // still joinable would end the program.
    writer.join();
    EXPECT_EQ(first, expected);
}

TEST_F(PictureLoadTest, ABitmapThatCannotBeReadDrawsNothingAndTheOthersStill)
{
    QImage png(2, 2, QImage::Format_RGB32);
    png.fill(qRgb(0, 255, 0));
    // Black at 1, 1 is the transparent colour, so even the readable PNG leaves the background at
    // 101, 61, and one check below serves all cases.
    png.setPixel(1, 1, qRgb(0, 0, 0));
    QByteArray pngBytes;
    {
        QBuffer buffer(&pngBytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(png.save(&buffer, "PNG"));
    }
    // Zero can stand for background because qRgb sets the alpha byte and so never yields 0, not
    // even for black. The broken XPM's 60 bytes end after its first colour line, so two colours
    // and all the pixel rows are missing.
    const struct {
        const char* szName;
        QByteArray bytes;
        QRgb at0;  // the frame's pixels at the picture's first two pixels, or 0 for background
        QRgb at1;
    } cases[] = {
        {"not an image", QByteArray("garbage, not pixels"), 0, 0},
        {"a broken XPM", QByteArray(kRingXpm).left(60), 0, 0},
        {"an empty file", QByteArray(), 0, 0},
        // Named .xpm but of another format: read by its content, as ever.
        {"a PNG", pngBytes, qRgb(0, 255, 0), qRgb(0, 255, 0)},
    };
    // The ship's bitmap is good in every case.
    Write(QStringLiteral("124.xpm"), kRingXpm);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        Write(QStringLiteral("102.xpm"), c.bytes);
        // A new host for each case, made after the file was replaced, so that it decodes this
        // case's bytes.
        CQtGameHost host(dir.path());
        host.CopyBackground();
        host.DrawPicture(Sheet::Submarine, 0, 100, 60);
        // Drawn from a second, good bitmap: one that fails to decode must not take the others with
        // it.
        host.DrawPicture(Sheet::Ship, 0, 200, 10);
        const QImage& frame = host.Frame();
        const QImage back = host.Background();
        EXPECT_EQ(At(frame, 100, 60), c.at0 ? c.at0 & 0x00ffffffu : At(back, 100, 60));
        EXPECT_EQ(At(frame, 101, 60), c.at1 ? c.at1 & 0x00ffffffu : At(back, 101, 60));
        EXPECT_EQ(At(frame, 101, 61), At(back, 101, 61)) << "transparent black, or nothing";
        EXPECT_EQ(At(frame, 200, 10), qRgb(255, 0, 0) & 0x00ffffffu) << "the ship";
    }
}

TEST_F(PictureLoadTest, AHostThatGoesBeforeItsPicturesAreDecodedLetsTheDecodingEnd)
{
    Write(QStringLiteral("102.xpm"), kRingXpm);
    for (int i = 0; i < 8; ++i) {
        CQtGameHost host(dir.path());
        // Even rounds destroy the host straight after making it, when decoding may still be
        // running. Odd rounds first draw a picture and check that it is there.
        if (i % 2) {
            host.CopyBackground();
            host.DrawPicture(Sheet::Submarine, 0, 100, 60);
            EXPECT_EQ(At(host.Frame(), 100, 60), qRgb(255, 0, 0) & 0x00ffffffu);
        }
    }
}

// The bounding box, edges included, and the number of changed pixels. The box starts inside out,
// so the first pixel found sets all four sides; with no pixel found nPixels stays 0 and the sides
// mean nothing.
struct CInk {
    int nLeft = 10000;
    int nRight = -1;
    int nTop = 10000;
    int nBottom = -1;
    int nPixels = 0;
};

// Counts as ink each pixel that differs from the same place in under, which must be at least as
// large as image. Ink that happens to match the colour beneath it is not counted.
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
        // Keeps the sum whole where the centre falls between two pixels: ink from 200 to 299 gives
        // 499. A tolerance of 4 here therefore means 2 pixels from x = 250.
        const int centre2 = ink.nLeft + ink.nRight;  // twice the centre
        EXPECT_NEAR(centre2, 500, 4) << text;
        EXPECT_GE(ink.nTop, 130) << text;
        EXPECT_LE(ink.nTop, 130 + 6) << text;
        EXPECT_LE(ink.nBottom, 130 + 20) << text;
        // Ink covering 100 by 16 pixels has a box of 1600 and must stay below 1200 pixels. A
        // filled background would reach the full 1600.
        const int box = (ink.nRight - ink.nLeft + 1) * (ink.nBottom - ink.nTop + 1);
        EXPECT_LT(ink.nPixels, box * 3 / 4) << "drawn without a background box: " << text;
    }
}

TEST(HostTextTest, WindowTextIsLeftAlignedOverTheShownFrame)
{
    CQtGameHost host(QStringLiteral("/nonexistent"));
    host.CopyBackground();
    host.ShowFrame();
    const QImage before = host.WindowImage();
    host.DrawWindowText(160, 160, RGB(255, 255, 0), "游戏处于暂停状态，F3 恢复");
    const CInk ink = InkOf(host.WindowImage(), before);
    ASSERT_GT(ink.nPixels, 0);
    EXPECT_GE(ink.nLeft, 160);
    // Leaves up to three pixels for the blank margin a glyph may have on its left.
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
    // The end point at x = 500 is outside the field, and as it is left out the line still reaches
    // the last column, 499.
    host.DrawLine(0, 50, 500, 50);
    // Paints rows 100, 101 and 102; row 103 is the end point and keeps the background.
    host.DrawLine(10, 100, 10, 103);
    host.SetPixel(-1, 5, RGB(1, 2, 3));
    host.SetPixel(500, 5, RGB(1, 2, 3));
    // The last row is still inside. The three channels differ, so red and blue exchanged would
    // show in the check below.
    host.SetPixel(3, 349, RGB(1, 2, 3));
    const QImage& frame = host.Frame();
    EXPECT_EQ(At(frame, 0, 50), 0u);
    EXPECT_EQ(At(frame, 499, 50), 0u);
    EXPECT_EQ(At(frame, 10, 102), 0u);
    EXPECT_EQ(At(frame, 10, 103), At(host.Background(), 10, 103));
    EXPECT_EQ(At(frame, 3, 349), qRgb(1, 2, 3) & 0x00ffffffu);
}

// Drawing calls as the world makes them, run alike on a host that shows what changed and on
// one that clears and shows every frame whole.
struct CCall {
    enum { kPicture, kText, kLine, kPixel } eKind;
    int nA;  // picture: sheet; line: x1
    int nB;  // picture: number; line: y1
    // Where the drawing is placed, or a line's starting point. For text, x is the centre.
    int nX;
    int nY;
    COLORREF crColour = 0;  // text and pixel
    std::string strText;
};
using CFrameCalls = std::vector<CCall>;

CCall Picture(int sheet, int n, int x, int y)
{
    return {CCall::kPicture, sheet, n, x, y, 0, {}};
}
CCall Text(int x, int y, COLORREF colour, const std::string& text)
{
    return {CCall::kText, 0, 0, x, y, colour, text};
}
// The start goes to nX and nY, like the place of any other drawing, and the end to nA and nB, so
// the fields are filled in the opposite order to the arguments.
CCall Line(int x0, int y0, int x1, int y1)
{
    return {CCall::kLine, x1, y1, x0, y0, 0, {}};
}
CCall Pixel(int x, int y, COLORREF colour)
{
    return {CCall::kPixel, 0, 0, x, y, colour, {}};
}

// Keeps a window of its own that follows only the presented rectangles.
class CSeenHost : public CQtGameHost {
public:
    int nPresentedPixels = 0;
    // Starts as the bare background and afterwards changes only through Present.
    QImage window = Background();

protected:
    // Copies just the given rectangles from the shown frame, which must already hold the new
    // picture when this is called. A changed pixel that no rectangle covers stays old in window,
    // and the comparison finds it.
    void Present(const QRegion& changed) override
    {
        for (const QRect& r : changed) {
            nPresentedPixels += r.width() * r.height();
            // QRect's bottom is its last row, not the one after it, hence the <=.
            for (int y = r.top(); y <= r.bottom(); ++y) {
                // Offsets and lengths are in bytes, at four bytes a pixel.
                std::memcpy(window.scanLine(y) + r.left() * 4,
                            ShownFrame().constScanLine(y) + r.left() * 4,
                            static_cast<std::size_t>(r.width()) * 4);
            }
        }
    }
};

// Plays the calls in order, so a later one lies over an earlier one.
void Draw(CQtGameHost& host, const CFrameCalls& calls)
{
    for (const CCall& c : calls) {
        switch (c.eKind) {
        case CCall::kPicture:
            host.DrawPicture(static_cast<Sheet>(c.nA), c.nB, c.nX, c.nY);
            break;
        case CCall::kText:
            // The colour is state kept in the host, so it is set before each text instead of being
            // left from the last one.
            host.SetTextColor(c.crColour);
            host.TextOut(c.nX, c.nY, c.strText);
            break;
        case CCall::kLine:
            host.DrawLine(c.nX, c.nY, c.nA, c.nB);
            break;
        case CCall::kPixel:
            host.SetPixel(c.nX, c.nY, c.crColour);
            break;
        }
    }
}

// Each frame is cleared and drawn on both hosts, and shown unless bShow says otherwise; after
// each show the window's pixels must be the same.
struct CFramePlan {
    CFrameCalls calls;
    // When false the frame is cleared and drawn but not shown, and its changes must not be lost
    // for the next frame that is.
    bool bShow = true;
};

// The whole-frame host is new on each call, while changed comes from the caller and keeps what it
// showed before. That lets a caller run a second plan on top of the first.
void ExpectSameAsWholeFrames(const std::vector<CFramePlan>& plan, CSeenHost& changed)
{
    CQtGameHost whole;
    whole.SetFullFrame(true);
    for (std::size_t i = 0; i < plan.size(); ++i) {
        // The cast gives both list entries one pointer type, which the braced list needs.
        for (CQtGameHost* host : {static_cast<CQtGameHost*>(&changed), &whole}) {
            host->CopyBackground();
            Draw(*host, plan[i].calls);
            if (plan[i].bShow) {
                host->ShowFrame();
            }
        }
        if (plan[i].bShow) {
            ASSERT_EQ(changed.ShownFrame(), whole.ShownFrame()) << "frame " << i;
            // The check above compares what the hosts hold; this one compares what was presented.
            // A correct frame with too small a changed region passes the first and fails here.
            ASSERT_EQ(changed.window, whole.ShownFrame()) << "frame " << i;
        }
    }
}

const CCall kShip = Picture(3, 0, 100, 30);
const CCall kSub = Picture(0, 2, 110, 40);  // overlaps the ship
const CCall kScore = Text(60, 4, RGB(255, 255, 0), "分数: 1200");
const CCall kLineThroughShip = Line(90, 35, 200, 45);

// Shifts a copy, so the shared constants stay as they are. Only nX and nY change: a line from 0, 0
// to 10, 10 moved by 3, 0 runs from 3, 0 to 10, 10.
CCall Moved(CCall c, int dx, int dy)
{
    c.nX += dx;
    c.nY += dy;
    return c;
}

TEST(HostFrameTest, WhatRepeatsMovesVanishesOrOverlapsShowsAsAWholeFrameWould)
{
    CCall yellowScore = kScore;
    CCall redScore = kScore;
    redScore.crColour = RGB(255, 0, 0);
    const struct {
        const char* szName;
        // Each inner list is one frame, and an empty one is background alone. In the case with
        // unshown frames the window still shows the score of the first frame when the fourth is
        // shown, so changes must be reckoned from the last frame shown, not the last drawn.
        std::vector<CFramePlan> plan;
    } cases[] = {
        {"a drawing that is not drawn again goes", {{{kShip, kScore}}, {{kScore}}, {{}}}},
        {"what is drawn over a repeated drawing lies on top",
         {{{kShip}}, {{kShip, kLineThroughShip}}, {{kShip, Moved(kSub, 0, -5)}}}},
        {"what is drawn before a repeated drawing lies beneath it",
         {{{kShip}}, {{kLineThroughShip, kShip}}, {{Moved(kSub, 0, -5), kShip}}, {{kShip}}}},
        {"drawings that overlapped are drawn afresh",
         {{{kShip, kSub}}, {{kShip, kSub}}, {{kSub}}, {{kShip}}}},
        {"the same picture twice in one place, then once", {{{kShip, kShip}}, {{kShip}}}},
        {"a text in another colour or place",
         {{{yellowScore}}, {{redScore}}, {{Moved(redScore, 1, 0)}}, {{Moved(redScore, 1, 0)}}}},
        {"frames cleared and drawn without being shown",
         {{{kShip, kScore}}, {{kScore}, false}, {{}, false}, {{kShip}}, {{kShip}, false},
          {{kShip}}}},
        {"pictures and texts partly off the field",
         {{{Moved(kShip, -90, -40), Moved(kScore, 440, 0)}},
          {{Moved(kShip, -90, -40), Moved(kScore, 440, 0)}}, {{}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        // A new host for each case, so that nothing shown by one case counts as repeated in the
        // next.
        CSeenHost changed;
        ExpectSameAsWholeFrames(c.plan, changed);
    }
}

TEST(HostFrameTest, AFrameThatRepeatsTheLastShowsTheWindowNothing)
{
    CSeenHost host;
    const CFrameCalls calls = {kShip, kScore, Moved(kSub, 100, 100),
                               Pixel(5, 300, RGB(9, 9, 9))};
    ExpectSameAsWholeFrames({{calls}, {calls}}, host);
    // The first plan had to paint the drawings once. Counting starts after it, when the window
    // already shows exactly these calls, so both frames of the second plan must present nothing.
    host.nPresentedPixels = 0;
    ExpectSameAsWholeFrames({{calls}, {calls}}, host);
    EXPECT_EQ(host.nPresentedPixels, 0);
}

TEST(HostFrameTest, CopiesOfTheFramesKeepTheirPixelsWhileTheHostDrawsOnAndAfterItGoes)
{
    // The host keeps both frames in memory it maps itself: a copy handed out must be neither
    // drawn over nor unmapped under whoever holds it.
    QImage shown;
    QImage frame;
    QImage expected;
    {
        CQtGameHost host;
        host.CopyBackground();
        Draw(host, {kShip, kScore});
        host.ShowFrame();
        // Assigning a QImage shares its pixels and does not copy them, so these two hold on to
        // whatever memory the host handed out.
        shown = host.ShownFrame();
        frame = host.Frame();
        // A deep copy, independent of the host's memory, to compare the other two with.
        expected = shown.copy();
        ASSERT_NE(expected, host.Background());
        for (int dx : {30, 60}) {
            host.CopyBackground();
            Draw(host, {Moved(kShip, dx, 0), kLineThroughShip});
            host.ShowFrame();
        }
        // Shows that the host really drew something else; otherwise unchanged copies would prove
        // nothing.
        EXPECT_NE(host.ShownFrame(), expected);
        EXPECT_EQ(host.Frame(), host.ShownFrame());
        EXPECT_EQ(shown, expected) << "later frames leave the copies as they were";
        EXPECT_EQ(frame, expected);
    }
    EXPECT_EQ(shown, expected) << "the copies outlive the host";
    EXPECT_EQ(frame, expected);
}

TEST(HostFrameTest, ABusyFieldOfRepeatingMovingAndCrossingDrawingsShowsAsWholeFrames)
{
    // Objects crowded into a corner so that they often overlap; most stand still from one
    // frame to the next, some move, appear, vanish or swap places in the drawing order.
    std::mt19937 random(20261218);
    // Gives 0 to n - 1, so n must be above 0. The seed is fixed, so a failing run can be repeated
    // with the same build.
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // How many picture numbers to choose from on each sheet, by sheet index: sheet 3 has two, so 0
    // or 1.
    const int sheets[] = {8, 15, 18, 2, 2, 4, 1};
    const char* const texts[] = {"50 X 2", "分数: 990", "第 3 关", "x"};
    std::vector<CCall> objects;
    std::vector<bool> visible;
    for (int i = 0; i < 14; ++i) {
        const int kind = pick(4);
        // From -20 to 139, and y from -20 to 89, so some objects begin beyond the left or top
        // edge.
        const int x = pick(160) - 20;
        const int y = pick(110) - 20;
        if (kind < 2) {
            const int sheet = pick(7);
            objects.push_back(Picture(sheet, pick(sheets[sheet]), x, y));
        } else if (kind == 2) {
            objects.push_back(Text(x, y, RGB(pick(256), 255, 0), texts[pick(4)]));
        } else {
            objects.push_back(Line(x, y, x + pick(80) - 40, y + pick(80) - 40));
        }
        visible.push_back(pick(3) != 0);
    }
    std::vector<CFramePlan> plan;
    for (int frame = 0; frame < 400; ++frame) {
        CFramePlan p;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            // Of 20 values, 0 shows or hides the object, 1 and 2 move it by at most three columns
            // and two rows, 3 swaps it with the next, and the other 16 leave it alone.
            const int r = pick(20);
            if (r == 0) {
                visible[i] = !visible[i];
            } else if (r < 3) {
                objects[i] = Moved(objects[i], pick(7) - 3, pick(5) - 2);
            } else if (r == 3 && i + 1 < objects.size()) {
                // Only the objects change places; the visible flags stay with their positions. The
                // object moved up to i + 1 gets another turn in this same frame.
                std::swap(objects[i], objects[i + 1]);
            }
            if (visible[i]) {
                p.calls.push_back(objects[i]);
            }
        }
        if (pick(10) == 0) {
            p.calls.push_back(Pixel(pick(160), pick(110), RGB(0, pick(256), 0)));
        }
        // About one frame in eight is not shown, so its changes pile up for a later one.
        p.bShow = pick(8) != 0;
        plan.push_back(p);
    }
    CSeenHost changed;
    ExpectSameAsWholeFrames(plan, changed);
}

TEST(HostRegionTest, UnionOfRectanglesCoversExactlyWhatQtsUnionDoes)
{
    const struct {
        const char* szName;
        std::vector<QRect> rects;
    } cases[] = {
        {"none", {}},
        {"empty ones", {QRect(5, 5, 0, 3), QRect()}},
        {"one", {QRect(3, 4, 5, 6)}},
        {"the same twice", {QRect(3, 4, 5, 6), QRect(3, 4, 5, 6)}},
        {"touching side by side", {QRect(0, 0, 5, 5), QRect(5, 0, 5, 5)}},
        {"touching above and below", {QRect(0, 0, 5, 5), QRect(0, 5, 5, 5)}},
        {"crossing", {QRect(10, 0, 4, 30), QRect(0, 10, 30, 4)}},
        {"one inside another", {QRect(0, 0, 30, 30), QRect(10, 10, 4, 4)}},
        {"apart", {QRect(0, 0, 3, 3), QRect(20, 20, 3, 3), QRect(20, 0, 3, 3)}},
    };
    for (const auto& c : cases) {
        QRegion expected;
        for (const QRect& r : c.rects) {
            expected += r;
        }
        const QRegion got = CQtGameHost::UnionOf(c.rects);
        // The symmetric difference is empty only if both regions cover the same pixels.
        EXPECT_TRUE((got ^ expected).isEmpty()) << c.szName;
        // The number of rectangles must match too: two 5 x 5 squares side by side become one of 10
        // x 5, and the crossing pair becomes three, split above, at and below the horizontal bar.
        EXPECT_EQ(got.rectCount(), expected.rectCount()) << c.szName;
    }
    // Sprites' old and new places on a busy field.
    std::mt19937 random(20261219);
    for (int round = 0; round < 300; ++round) {
        std::vector<QRect> rects;
        QRegion expected;
        // Between 0 and 39 rectangles, so a round may have none. Widths and heights may be 0 too,
        // which mixes in empty ones.
        for (int i = static_cast<int>(random() % 40); i > 0; --i) {
            const QRect r(static_cast<int>(random() % 120), static_cast<int>(random() % 80),
                          static_cast<int>(random() % 40), static_cast<int>(random() % 30));
            rects.push_back(r);
            expected += r;
        }
        const QRegion got = CQtGameHost::UnionOf(rects);
        ASSERT_TRUE((got ^ expected).isEmpty()) << "round " << round;
        QRegion rebuilt;
        for (const QRect& r : got) {
            // Checked before the rectangle is added, since it would always intersect itself
            // afterwards. Overlapping rectangles would cover the right area but have pixels copied
            // and counted twice by a Present such as CSeenHost's.
            ASSERT_FALSE(rebuilt.intersects(r)) << "round " << round << ": rectangles overlap";
            rebuilt += r;
        }
    }
}

}  // namespace
