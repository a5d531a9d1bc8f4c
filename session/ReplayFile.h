// The replay file: a header, the world as the game found it, every input since, a digest of
// the state every second of game time and at the end, the result, and a SHA-256 over it all.
//
//   "BFREPLAY" | format u16 | rules varint | program text | date text
//   | start state (bytes) | records (bytes) | result | SHA-256 of everything before it
//
// Numbers are little-endian or LEB128 varints; a text is its length then its bytes.
#pragma once

#include <cstdint>
#include <string>

enum { kReplayFormat = 1 };
// The largest file a reader takes in: a minute is a few KB, so this is days of play.
enum { kMaxReplayBytes = 16 * 1024 * 1024 };
// Modal windows open inside one another; the game has three kinds and never stacks them deep.
enum { kMaxModalDepth = 8 };

// The records, a tag byte each. Ticks are runs: a byte 0x80 | n is n ticks (1..127).
enum ERecordTag : unsigned char {
    kTagKeyDown = 0x01,     // key varint
    kTagKeyUp = 0x02,       // key varint
    kTagMouseMove = 0x03,   // x as a zigzag varint step from the last one (from 0)
    kTagLButton = 0x04,
    kTagRButton = 0x05,     // x, y zigzag varints
    kTagActivate = 0x06,    // state byte
    kTagCommand = 0x07,     // id varint
    kTagModalOpen = 0x08,   // kind byte
    kTagModalClose = 0x09,  // kind byte, confirmed byte, stage varint, honor-dirty byte
    kTagDigest = 0x0a,      // 8 bytes
    kTagStageStart = 0x0b,  // stage byte 1..20: the stage selection's game, first record only
    kTagTicks = 0x0c,       // a longer run: count varint
    kTagFinal = 0x0d,       // 8 bytes: the digest as the game ended; the last record
    kTagHonorDirty = 0x0e,  // byte: the game-over window marked the honor roll changed here
    kTagTickRun = 0x80,
};

enum class EEnding : unsigned char { GameOver = 0, End = 1, Abandoned = 2 };

struct CReplayResult {
    std::string m_strName;  // empty until a name is entered
    int m_nPoints = 0;
    int m_nStage = 0;  // 1..20, as the honor roll shows it
    std::uint32_t m_nTicks = 0;
    EEnding m_ending = EEnding::Abandoned;
};

struct CReplay {
    int m_nRules = 0;
    std::string m_strProgram;
    std::string m_strDate;  // ISO 8601, as the recording machine had it
    std::string m_state;    // SaveWorldState's bytes
    std::string m_records;
    CReplayResult m_result;
};

std::string EncodeReplay(const CReplay& replay);

enum class EReplayRead { Ok, Foreign, Damaged, OtherVersion };
// Everything is checked before Ok: the checksum, each record's shape, the limits above. The
// reason is one line for the user.
EReplayRead DecodeReplay(const std::string& bytes, CReplay& replay, std::string& reason);

// Where a record stream is taken apart, by the reader's check and the player alike.
class CRecordReader {
public:
    explicit CRecordReader(const std::string& bytes) : m_pBytes(&bytes) {}

    bool AtEnd() const { return m_nAt >= m_pBytes->size(); }
    std::size_t Offset() const { return m_nAt; }
    bool Byte(unsigned char& b);
    bool Varint(std::uint32_t& value);
    bool Zigzag(int& value);
    bool Word64(std::uint64_t& value);

private:
    const std::string* m_pBytes;
    std::size_t m_nAt = 0;
};

class CRecordWriter {
public:
    explicit CRecordWriter(std::string& out) : m_out(out) {}
    void Byte(unsigned char b) { m_out.push_back(static_cast<char>(b)); }
    void Varint(std::uint32_t value);
    void Zigzag(int value);
    void Word64(std::uint64_t value);

private:
    std::string& m_out;
};
