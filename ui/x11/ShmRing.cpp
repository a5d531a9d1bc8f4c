/*
 * Hands out ring offsets from ever-growing byte positions. Reserve waits on the oldest fences only
 * when the room it gives out was used a lap earlier and is not yet known to be free.
 */
#include "ui/x11/ShmRing.h"

#include <algorithm>
#include <utility>

namespace {

// Where each piece starts: whole cache lines.
const std::uint64_t kAlign = 64;

}  // namespace

CShmRing::CShmRing(std::size_t size, std::function<unsigned()> sendFence,
                   std::function<void(unsigned)> awaitFence)
    : m_nSize(size), m_sendFence(std::move(sendFence)), m_awaitFence(std::move(awaitFence))
{}

CShmRing::~CShmRing() = default;

std::size_t CShmRing::Reserve(std::size_t bytes)
{
    std::uint64_t at = (m_nWritten + kAlign - 1) / kAlign * kAlign;
    // A piece that would cross the end moves to the next lap: with size 1024, 128 bytes at 960 go
    // to position 1024, offset 0.
    if (at % m_nSize + bytes > m_nSize) {
        at += m_nSize - at % m_nSize;
    }
    // Positions a lap back below end are overwritten; none beyond m_nWritten was ever put.
    const std::uint64_t end = at + bytes;
    if (end > m_nSize) {
        const std::uint64_t needed = std::min(end - m_nSize, m_nWritten);
        if (needed > m_nFree) {
            // Without a fence reaching needed, the loop below would run out of fences before
            // enough is free.
            if (m_nFenced < needed) {
                Fence();
            }
            while (m_nFree < needed && !m_fences.empty()) {
                m_awaitFence(m_fences.front().nToken);
                m_nFree = m_fences.front().nUpTo;
                m_fences.pop_front();
            }
        }
    }
    m_nWritten = end;
    return static_cast<std::size_t>(at % m_nSize);
}

void CShmRing::FrameSent()
{
    if (m_nWritten - m_nFenced >= m_nSize / 4) {
        Fence();
    }
}

void CShmRing::Fence()
{
    m_fences.push_back({m_sendFence(), m_nWritten});
    m_nFenced = m_nWritten;
}
