// The ring never hands out bytes a put may still be reading, against a server as late as the
// protocol allows: it carries out requests only when an answer is awaited.
#include "ui/x11/ShmRing.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <deque>
#include <random>
#include <vector>

namespace {

const std::size_t kSize = 1 << 20;

class CLateServer {
public:
    struct CRequest {
        bool bFence;
        unsigned nToken;
        std::size_t nOffset;
        std::size_t nBytes;
        int nFrame;
    };

    // A ring of kSize bytes on this server.
    CShmRing Ring()
    {
        return CShmRing(
            kSize, [this] { return SendFence(); }, [this](unsigned token) { AwaitFence(token); });
    }

    unsigned SendFence()
    {
        m_queue.push_back({true, ++m_nTokens, 0, 0, nFrame});
        ++nFences;
        return m_nTokens;
    }

    // Carries out every request up to the fence: only then does its answer come.
    void AwaitFence(unsigned token)
    {
        while (!m_queue.empty()) {
            const CRequest r = m_queue.front();
            m_queue.pop_front();
            if (r.bFence && r.nToken == token) {
                nOldestAwaitedAge = std::min(nOldestAwaitedAge, nFrame - r.nFrame);
                return;
            }
        }
        ADD_FAILURE() << "fence " << token << " awaited twice or never sent";
    }

    void Put(std::size_t offset, std::size_t bytes)
    {
        m_queue.push_back({false, 0, offset, bytes, nFrame});
    }

    // Whether a put not yet carried out reads any of these bytes.
    bool StillRead(std::size_t offset, std::size_t bytes) const
    {
        for (const CRequest& r : m_queue) {
            if (!r.bFence && r.nOffset < offset + bytes && offset < r.nOffset + r.nBytes) {
                return true;
            }
        }
        return false;
    }

    int nFrame = 0;
    int nFences = 0;
    int nOldestAwaitedAge = 1 << 30;

private:
    std::deque<CRequest> m_queue;
    unsigned m_nTokens = 0;
};

struct CPattern {
    const char* szName;
    std::size_t nMinPiece;
    std::size_t nMaxPiece;
    int nPiecesPerFrame;
};

class ShmRingTest : public ::testing::TestWithParam<CPattern> {};

TEST_P(ShmRingTest, NoPieceGoesWhereAPutStillReads)
{
    CLateServer server;
    CShmRing ring = server.Ring();
    std::mt19937 random(20261219);
    const CPattern& p = GetParam();
    std::uniform_int_distribution<std::size_t> piece(p.nMinPiece, p.nMaxPiece);
    for (server.nFrame = 0; server.nFrame < 2000; ++server.nFrame) {
        for (int i = 0; i < p.nPiecesPerFrame; ++i) {
            const std::size_t bytes = piece(random);
            const std::size_t offset = ring.Reserve(bytes);
            ASSERT_LE(offset + bytes, kSize) << "frame " << server.nFrame;
            ASSERT_EQ(offset % 4, 0u);
            ASSERT_FALSE(server.StillRead(offset, bytes))
                << "frame " << server.nFrame << " overwrites " << offset << " + " << bytes;
            server.Put(offset, bytes);
        }
        ring.FrameSent();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, ShmRingTest,
    ::testing::Values(CPattern{"busy_game", 200, 5000, 10}, CPattern{"one_byte", 1, 1, 3},
                      CPattern{"all_sizes", 1, 1 << 20, 2},
                      CPattern{"over_half", (1 << 19) + 4, (1 << 19) + 4, 1},
                      CPattern{"whole_ring", 1 << 20, 1 << 20, 2}),
    [](const auto& info) { return std::string(info.param.szName); });

TEST(ShmRingAnswers, AreAskedNowAndThenAndLongArrivedWhenAwaited)
{
    // A busy game's frames: some 25 kB in ten pieces.
    CLateServer server;
    CShmRing ring = server.Ring();
    const int frames = 1000;
    for (server.nFrame = 0; server.nFrame < frames; ++server.nFrame) {
        for (int i = 0; i < 10; ++i) {
            server.Put(ring.Reserve(2500), 2500);
        }
        ring.FrameSent();
    }
    // A quarter of the ring between answers: ten frames and more.
    EXPECT_LE(server.nFences, frames / 10);
    EXPECT_GE(server.nFences, frames / 12);
    // Three quarters of the ring between asking and waiting.
    EXPECT_GE(server.nOldestAwaitedAge, 30);
    // Frames that put nothing ask nothing.
    const int fences = server.nFences;
    for (int i = 0; i < 100; ++i) {
        ring.FrameSent();
    }
    EXPECT_EQ(server.nFences, fences);
}

}  // namespace
