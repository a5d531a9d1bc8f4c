// The compiled-in pictures, icons and sounds: each one is there and in the form its loader and
// the picture sheets rely on.
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace {

// One expected picture. Size and background are compared with the loaded image, while bits caps
// the distinct colours at two to that power: 4 allows 16, 8 allows 256.
struct BitmapSpec {
    int id;
    int width;
    int height;
    int bits;
    bool whiteBackground;
};

// The size test and the no-duplicates test both walk this table, so a picture left out of it is
// checked by neither.
const BitmapSpec kBitmaps[] = {
    {102, 63, 19, 4, false}, {103, 63, 19, 4, false}, {104, 63, 19, 4, false}, {105, 63, 19, 4, false},
    {106, 63, 19, 4, false}, {107, 63, 19, 4, false}, {108, 63, 19, 4, false}, {109, 63, 19, 4, false},
    {110, 62, 63, 8, false}, {111, 62, 63, 8, false}, {112, 62, 63, 8, false}, {113, 62, 63, 8, false},
    {114, 62, 63, 8, false}, {115, 62, 63, 8, false}, {116, 62, 63, 8, false}, {117, 62, 63, 8, false},
    {120, 15, 15, 4, false}, {121, 15, 15, 4, false}, {122, 15, 15, 4, false}, {123, 15, 15, 4, true},
    {124, 64, 27, 4, false}, {125, 15, 15, 4, false}, {126, 15, 15, 4, false}, {127, 15, 15, 4, false},
    {128, 15, 15, 4, false}, {129, 15, 15, 4, false}, {130, 15, 15, 4, false}, {131, 15, 15, 4, false},
    {132, 15, 15, 4, true},  {133, 15, 15, 4, true},  {134, 15, 15, 4, true},  {135, 15, 15, 4, true},
    {136, 15, 15, 4, true},  {137, 15, 15, 4, true},  {139, 64, 27, 4, false}, {154, 32, 30, 4, true},
    {155, 32, 30, 4, true},  {156, 62, 32, 8, true},  {157, 62, 32, 8, true},  {158, 62, 32, 8, true},
    {159, 62, 32, 8, true},  {160, 15, 31, 8, true},
};

QImage LoadBitmap(int id)
{
    // A picture that cannot be loaded comes back null, so a test must rule that out before it
    // reads pixels. RGB32 pixels read with an alpha of 255 and so compare equal to plain qRgb
    // values.
    return QImage(QStringLiteral(":/bitmaps/%1.xpm").arg(id)).convertToFormat(QImage::Format_RGB32);
}

QRgb Background(const BitmapSpec& spec)
{
    return spec.whiteBackground ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
}

TEST(Bitmaps, EachHasItsSizeDepthAndBackground)
{
    for (const BitmapSpec& spec : kBitmaps) {
        SCOPED_TRACE(spec.id);
        const QImage image = LoadBitmap(spec.id);
        // These checks are fatal because the corner reads below take their coordinates from the
        // table and must lie inside the image.
        ASSERT_FALSE(image.isNull());
        ASSERT_EQ(image.width(), spec.width);
        ASSERT_EQ(image.height(), spec.height);

        const QRgb background = Background(spec);
        EXPECT_EQ(image.pixel(0, 0), background);
        EXPECT_EQ(image.pixel(spec.width - 1, 0), background);
        EXPECT_EQ(image.pixel(0, spec.height - 1), background);
        EXPECT_EQ(image.pixel(spec.width - 1, spec.height - 1), background);

        std::set<QRgb> colours;
        int figure = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                // Counted before the background is skipped, so the background uses up one of the
                // allowed colours.
                colours.insert(p);
                // White is 255 in each channel, which leaves 7 when divided by 8, so the
                // background has to skip the check below. For the figure the three remainders must
                // all be 0: 248 passes, 250 leaves 2 and fails.
                if (p == background) {
                    continue;
                }
                ++figure;
                // 16-bit sheets keep the top five bits of a channel; anything else would shift.
                EXPECT_EQ(qRed(p) % 8 + qGreen(p) % 8 + qBlue(p) % 8, 0)
                    << "colour " << QColor(p).name().toStdString() << " at " << x << "," << y;
            }
        }
        EXPECT_LE(colours.size(), std::size_t{1} << spec.bits);
        // A figure, not an empty cell, and not one swamped by its own background either.
        EXPECT_GT(figure, spec.width * spec.height / 10);
    }
}

TEST(Bitmaps, MirroredIdsAreExactMirrorsOfTheirTwins)
{
    const int pairs[][2] = {{102, 103}, {104, 105}, {106, 107}, {108, 109}, {120, 122}, {127, 129},
                            {126, 130}, {125, 131}, {157, 158}, {156, 159}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair[1]);
        const QImage twin = LoadBitmap(pair[0]);
        const QImage mirror = LoadBitmap(pair[1]);
        ASSERT_FALSE(twin.isNull());
        ASSERT_EQ(mirror.size(), twin.size());
        for (int y = 0; y < twin.height(); ++y) {
            for (int x = 0; x < twin.width(); ++x) {
                // The flip is left to right: in a picture 63 wide, column 0 of the mirror equals
                // column 62 of the twin. The first wrong pixel ends the whole test.
                ASSERT_EQ(mirror.pixel(x, y), twin.pixel(twin.width() - 1 - x, y)) << x << "," << y;
            }
        }
    }
}

TEST(Bitmaps, NoTwoIdsShowTheSamePicture)
{
    // Mirrored pairs have to differ too, so no picture in the mirror list above may be symmetric
    // left to right.
    std::vector<std::pair<int, QImage>> images;
    for (const BitmapSpec& spec : kBitmaps) {
        images.emplace_back(spec.id, LoadBitmap(spec.id));
    }
    for (std::size_t i = 0; i < images.size(); ++i) {
        for (std::size_t j = i + 1; j < images.size(); ++j) {
            EXPECT_NE(images[i].second, images[j].second) << images[i].first << " and " << images[j].first;
        }
    }
}

TEST(Bitmaps, ExplosionsGrowStageByStage)
{
    int previous = 0;
    for (int id = 110; id <= 117; ++id) {
        SCOPED_TRACE(id);
        const QImage image = LoadBitmap(id);
        ASSERT_FALSE(image.isNull());
        // With these start values an all-black picture 62 wide gives -1 - 62 + 1 = -62 across, and
        // the growth check fails.
        int left = image.width(), right = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) != qRgb(0, 0, 0)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        // Both edge columns count, hence the + 1: columns 19 to 42 are 24 across.
        const int across = right - left + 1;
        if (id == 110) {
            EXPECT_NEAR(across, 24, 4);
        }
        if (id == 117) {
            // At least 60 of the 62 columns, so the last stage nearly fills its cell.
            EXPECT_GE(across, image.width() - 2);
        }
        EXPECT_GT(across, previous);
        previous = across;
    }
}

TEST(Icons, EverySizeIsTransparentAroundAnOpaqueCharge)
{
    for (int size : {16, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const QImage icon(QStringLiteral(":/icons/brinefall-%1.png").arg(size));
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.width(), size);
        EXPECT_EQ(icon.height(), size);
        ASSERT_TRUE(icon.hasAlphaChannel());
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(icon.pixel(size - 1, size - 1)), 0);
        EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 2)), 255);
    }
}

// Reads the 16-bit PCM samples of a RIFF WAVE, walking its chunks; fails the test on any other
// layout.
struct Wave {
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<std::int16_t> samples;
};

// The bytes are read as unsigned so that values from 0x80 up are not sign-extended, and the top
// one is widened before its shift, which could overflow a signed int. 44 AC 00 00 gives 44100.
std::uint32_t Le32(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return u[0] | (u[1] << 8) | (u[2] << 16) | (std::uint32_t{u[3]} << 24);
}

std::uint16_t Le16(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint16_t>(u[0] | (u[1] << 8));
}

// A failed fatal assertion ends this function but not the test. The caller must ask
// HasFatalFailure before it uses wave, which may be half filled.
void ParseWave(const QByteArray& bytes, Wave& wave)
{
    ASSERT_GE(bytes.size(), 12);
    ASSERT_EQ(std::memcmp(bytes.constData(), "RIFF", 4), 0);
    ASSERT_EQ(std::memcmp(bytes.constData() + 8, "WAVE", 4), 0);
    // The RIFF size leaves out the first 8 bytes, the tag and the size field itself.
    ASSERT_EQ(Le32(bytes.constData() + 4), static_cast<std::uint32_t>(bytes.size() - 8));
    bool haveFormat = false;
    bool haveData = false;
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const char* chunk = bytes.constData() + at;
        const std::uint32_t length = Le32(chunk + 4);
        // Keeps the reads of the body inside the buffer: a chunk that claims more than is left
        // fails here.
        ASSERT_LE(at + 8 + qsizetype(length), bytes.size());
        const char* body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // 16 bytes reach to the end of the last field read below, the two bytes at offset 14.
            ASSERT_GE(length, 16u);
            ASSERT_EQ(Le16(body), 1) << "not PCM";
            wave.channels = Le16(body + 2);
            wave.rate = static_cast<int>(Le32(body + 4));
            wave.bits = Le16(body + 14);
            // Bytes per frame: 1 x 16 / 8 = 2 for 16-bit mono. The next check is bytes per second,
            // 22050 x 2 = 44100.
            EXPECT_EQ(Le16(body + 12), wave.channels * wave.bits / 8);
            EXPECT_EQ(Le32(body + 8), static_cast<std::uint32_t>(wave.rate * wave.channels * wave.bits / 8));
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            ASSERT_TRUE(haveFormat) << "data before fmt";
            // Samples are read two bytes at a time, so with an odd length the last read would run
            // past the chunk.
            ASSERT_EQ(length % 2, 0u);
            for (std::uint32_t i = 0; i < length; i += 2) {
                // The cast restores the sign: bytes FF FF read as 65535 and are stored as -1.
                wave.samples.push_back(static_cast<std::int16_t>(Le16(body + i)));
            }
            haveData = true;
        }
        // An odd body is followed by a padding byte that length does not count: 5 bytes move on by
        // 8 + 5 + 1 = 14. Chunks with other tags are passed over the same way.
        at += 8 + length + (length & 1);
    }
    ASSERT_TRUE(haveFormat);
    ASSERT_TRUE(haveData);
}

TEST(Sounds, EachCueIsAShortCleanMonoPcmWave)
{
    const int minusOneDbfs = 29204;  // 32768 x 10^(-1/20)
    for (int number : {119, 140, 148, 149}) {
        SCOPED_TRACE(number);
        QFile file(QStringLiteral(":/sounds/%1.wav").arg(number));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        Wave wave;
        ParseWave(file.readAll(), wave);
        if (HasFatalFailure()) {
            return;
        }
        EXPECT_EQ(wave.channels, 1);
        EXPECT_EQ(wave.bits, 16);
        EXPECT_TRUE(wave.rate == 22050 || wave.rate == 44100) << wave.rate;
        ASSERT_FALSE(wave.samples.empty());
        // At most 0.6 seconds: 13230 samples at 22050, 26460 at 44100.
        EXPECT_LE(wave.samples.size(), static_cast<std::size_t>(wave.rate) * 6 / 10);

        int peak = 0;
        for (std::int16_t s : wave.samples) {
            // Widened to int because 32768, the size of the lowest sample, does not fit in 16
            // signed bits.
            peak = std::max(peak, std::abs(int{s}));
        }
        EXPECT_LE(peak, minusOneDbfs);
        EXPECT_GT(peak, minusOneDbfs / 4) << "too quiet to hear";
        // Faded at both ends: a cue that starts or stops at full swing clicks.
        EXPECT_LE(std::abs(int{wave.samples.front()}), 32768 / 100);
        EXPECT_LE(std::abs(int{wave.samples.back()}), 32768 / 100);
    }
}

}  // namespace
