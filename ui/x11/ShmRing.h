// Where the puts of a frame go in the memory shared with the display server: one segment used
// as a ring. Positions count every byte handed out so far; a byte is handed out again only
// once the server has answered a request sent after the last put that read it. Answers are
// asked for every quarter of the ring, not with each frame, so few of them wake anyone, and by
// the time the ring comes round the one it waits for has long arrived.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

class CShmRing {
public:
    // sendFence asks the server for an answer behind every request sent so far and gives a
    // token for it; awaitFence(token) returns once that answer is in.
    CShmRing(std::size_t size, std::function<unsigned()> sendFence,
             std::function<void(unsigned)> awaitFence);
    ~CShmRing();
    CShmRing(const CShmRing&) = delete;
    CShmRing& operator=(const CShmRing&) = delete;

    std::size_t Size() const { return m_nSize; }
    // The offset of room for bytes (at most Size()), never across the ring's end, which the
    // server reads no longer. Everything put from it must be sent before the next call's fence.
    std::size_t Reserve(std::size_t bytes);
    // After a frame's puts: a fence once a quarter of the ring has gone out since the last.
    void FrameSent();
    // The fences not yet awaited, for a ring let go of: their answers are wanted no longer.
    template <class F>
    void ForEachPendingFence(F f) const
    {
        for (const CFence& fence : m_fences) {
            f(fence.nToken);
        }
    }

private:
    struct CFence {
        unsigned nToken;
        std::uint64_t nUpTo;  // its answer frees every position below this
    };
    void Fence();

    std::size_t m_nSize;
    std::function<unsigned()> m_sendFence;
    std::function<void(unsigned)> m_awaitFence;
    std::uint64_t m_nWritten = 0;  // positions handed out
    std::uint64_t m_nFenced = 0;   // puts below this have a fence behind them
    std::uint64_t m_nFree = 0;     // the server is known to be done below this
    std::deque<CFence> m_fences;
};
