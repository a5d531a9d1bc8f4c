/*
 * Encodes a replay as bytes and reads it back. The layout is the magic, a two-byte format number,
 * the rules version, the program, date, state and records as length-prefixed texts, the result,
 * and a SHA-256 sum over what precedes it. The header and the records share the number codings of
 * CRecordWriter and CRecordReader, so a writing method and its reading counterpart must change
 * together. DecodeReplay works from the outside in: magic, size, format, checksum, rules version,
 * fields, and at last the records through CheckRecords.
 */
#include "session/ReplayFile.h"

#include "game/GameWorld.h"
#include "game/RulesVersion.h"
#include "session/Sha256.h"

#include <cstring>

namespace {

// Eight characters without a terminating null, so sizeof is exactly the length written and
// compared.
const char s_szMagic[8] = {'B', 'F', 'R', 'E', 'P', 'L', 'A', 'Y'};
// Texts of the header and the result; a name is 20 bytes in the honor roll.
enum { kMaxHeaderText = 64 };
// Pointer places and keys a window could report; beyond these a value was never recorded.
enum { kMaxCoordinate = 1 << 20, kMaxCode = 0xffff, kMaxStageAnswer = 0xff };

// The length in bytes goes first, so a text may contain nulls; the binary state and records are
// stored the same way.
void PutText(CRecordWriter& w, const std::string& text)
{
    w.Varint(static_cast<std::uint32_t>(text.size()));
    for (char c : text) {
        w.Byte(static_cast<unsigned char>(c));
    }
}

// Adds length-prefixed texts to a record reader over the same string. It keeps a reference, so the
// string has to outlive the parser.
class CParser {
public:
    explicit CParser(const std::string& bytes) : m_bytes(bytes), m_reader(bytes) {}

    bool Text(std::string& text, std::size_t limit)
    {
        std::uint32_t size = 0;
        // The length is held against the bytes left before anything is copied, so a damaged one
        // cannot ask for a huge text.
        if (!m_reader.Varint(size) || size > limit || size > m_bytes.size() - m_reader.Offset()) {
            return false;
        }
        text.assign(m_bytes, m_reader.Offset(), size);
        // assign copied the text without the reader's knowledge; these reads move its offset past
        // it.
        for (std::uint32_t i = 0; i < size; ++i) {
            unsigned char b;
            m_reader.Byte(b);
        }
        return true;
    }
    CRecordReader& Reader() { return m_reader; }

private:
    const std::string& m_bytes;
    CRecordReader m_reader;
};

// Each record whole and in range, the final digest last and present, the ticks counted.
bool CheckRecords(const std::string& records, std::uint32_t& ticks, std::string& why)
{
    // This checks form only: digests are read past, not compared with any state. The tags and
    // their fields must match what CGameRecorder writes.
    CRecordReader r(records);
    ticks = 0;
    bool first = true;
    bool final = false;
    int mouse = 0;
    while (!r.AtEnd()) {
        if (final) {
            why = "records after the final digest";
            return false;
        }
        unsigned char tag = 0;
        r.Byte(tag);
        std::uint32_t v = 0;
        int x = 0, y = 0;
        unsigned char b = 0;
        std::uint64_t d = 0;
        bool ok = true;
        // The low seven bits are the count of a short run, as FlushTicks packs it. A count of 0 is
        // refused because FlushTicks writes nothing for an empty run.
        if (tag & kTagTickRun) {
            v = tag & 0x7f;
            ok = v > 0;
            ticks += v;
        } else {
            switch (tag) {
            case kTagKeyDown:
            case kTagKeyUp:
            case kTagCommand:
                ok = r.Varint(v) && v <= kMaxCode;
                break;
            case kTagMouseMove:
                ok = r.Zigzag(x);
                if (ok) {
                    // Added as long long, since a damaged difference near the limit of int would
                    // overflow an int sum. The range applies to the resulting position, not to the
                    // step.
                    const long long next = static_cast<long long>(mouse) + x;
                    ok = next >= -kMaxCoordinate && next <= kMaxCoordinate;
                    mouse = static_cast<int>(next);
                }
                break;
            case kTagLButton:
                break;
            case kTagRButton:
                ok = r.Zigzag(x) && r.Zigzag(y) && x >= -kMaxCoordinate && x <= kMaxCoordinate &&
                     y >= -kMaxCoordinate && y <= kMaxCoordinate;
                break;
            case kTagActivate:
                ok = r.Byte(b) && b <= 2;
                break;
            case kTagHonorDirty:
                ok = r.Byte(b) && b <= 1;
                break;
            case kTagModalOpen:
                ok = r.Byte(b) && b >= 1 && b <= 3;
                break;
            case kTagModalClose:
                // b is reused for one field after another, in the order OnModal writes them: the
                // kind, the answer, then after the stage number the honor roll flag.
                ok = r.Byte(b) && b >= 1 && b <= 3 && r.Byte(b) && b <= 1 && r.Varint(v) &&
                     v <= kMaxStageAnswer && r.Byte(b) && b <= 1;
                break;
            case kTagDigest:
                ok = r.Word64(d);
                break;
            case kTagFinal:
                ok = r.Word64(d);
                final = true;
                break;
            case kTagStageStart:
                ok = first && r.Byte(b) && b >= 1 && b <= CGameWorld::kStages;
                break;
            case kTagTicks:
                ok = r.Varint(v) && v > 0;
                ticks += v;
                break;
            default:
                ok = false;
                break;
            }
        }
        if (!ok) {
            // The offset is where reading stopped, which is past the tag of the damaged record.
            why = "a damaged record at byte " + std::to_string(r.Offset());
            return false;
        }
        // No game runs for years: a count this large was never recorded.
        if (ticks > 0x7fffffffu) {
            why = "more ticks than any game";
            return false;
        }
        first = false;
    }
    // Empty records end here too, as the loop never ran.
    if (!final) {
        why = "it ends before its final digest";
        return false;
    }
    return true;
}

}  // namespace

// At the end of the bytes this returns false and leaves both b and the offset as they were.
bool CRecordReader::Byte(unsigned char& b)
{
    if (m_nAt >= (*m_pBytes).size()) {
        return false;
    }
    b = static_cast<unsigned char>((*m_pBytes)[m_nAt++]);
    return true;
}

bool CRecordReader::Varint(std::uint32_t& value)
{
    value = 0;
    // Seven bits a byte, lowest first, with the high bit set while more follow: AC 02 is 44 + (2
    // << 7) = 300. Five bytes are enough for 32 bits.
    for (int shift = 0; shift < 35; shift += 7) {
        unsigned char b = 0;
        if (!Byte(b)) {
            return false;
        }
        // The fifth byte holds only the top four bits.
        if (shift == 28 && b > 0x0f) {
            return false;
        }
        value |= static_cast<std::uint32_t>(b & 0x7f) << shift;
        if (!(b & 0x80)) {
            return true;
        }
    }
    return false;
}

bool CRecordReader::Zigzag(int& value)
{
    std::uint32_t u = 0;
    if (!Varint(u)) {
        return false;
    }
    // The low bit is the sign and spreads to a mask of all zeros or all ones: 6 gives 3, and 5
    // gives 2 ^ 0xffffffff, which is -3.
    value = static_cast<int>((u >> 1) ^ (~(u & 1) + 1));
    return true;
}

bool CRecordReader::Word64(std::uint64_t& value)
{
    // The offset is compared first, so the unsigned subtraction cannot wrap.
    if (m_nAt > (*m_pBytes).size() || (*m_pBytes).size() - m_nAt < 8) {
        return false;
    }
    value = 0;
    for (int i = 0; i < 8; ++i) {
        // Lowest byte first, whatever the byte order of the machine.
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>((*m_pBytes)[m_nAt + i])) << (8 * i);
    }
    m_nAt += 8;
    return true;
}

void CRecordWriter::Varint(std::uint32_t value)
{
    while (value >= 0x80) {
        // The cast keeps the low eight bits, of which the top one is set to say that more follow;
        // 300 becomes AC 02.
        Byte(static_cast<unsigned char>(value | 0x80));
        value >>= 7;
    }
    Byte(static_cast<unsigned char>(value));
}

void CRecordWriter::Zigzag(int value)
{
    const std::uint32_t u = static_cast<std::uint32_t>(value);
    // Puts the sign in the lowest bit, so small values of either sign stay short: 3 becomes 6 and
    // -3 becomes 5. A plain varint of -3 would take five bytes.
    Varint((u << 1) ^ (value < 0 ? 0xffffffffu : 0u));
}

void CRecordWriter::Word64(std::uint64_t value)
{
    for (int i = 0; i < 8; ++i) {
        Byte(static_cast<unsigned char>(value >> (8 * i)));
    }
}

std::string EncodeReplay(const CReplay& replay)
{
    std::string out(s_szMagic, sizeof s_szMagic);
    CRecordWriter w(out);
    w.Byte(kReplayFormat & 0xff);
    w.Byte(kReplayFormat >> 8);
    w.Varint(static_cast<std::uint32_t>(replay.m_nRules));
    // Cut to the limit DecodeReplay sets for the header texts; a longer one would make the file
    // unreadable.
    PutText(w, replay.m_strProgram.substr(0, kMaxHeaderText));
    PutText(w, replay.m_strDate.substr(0, kMaxHeaderText));
    PutText(w, replay.m_state);
    PutText(w, replay.m_records);
    const CReplayResult& r = replay.m_result;
    PutText(w, r.m_strName.substr(0, kMaxHeaderText));
    w.Zigzag(r.m_nPoints);
    w.Varint(static_cast<std::uint32_t>(r.m_nStage));
    w.Varint(r.m_nTicks);
    w.Byte(static_cast<unsigned char>(r.m_ending));
    // The writer appends to out itself, so the sum covers the magic and the fields above, and has
    // to be added last.
    const auto sum = Sha256(out);
    out.append(reinterpret_cast<const char*>(sum.data()), sum.size());
    return out;
}

// replay is assigned only when the result is Ok; otherwise it keeps its old content and reason
// says what was wrong.
EReplayRead DecodeReplay(const std::string& bytes, CReplay& replay, std::string& reason)
{
    if (bytes.size() < sizeof s_szMagic || std::memcmp(bytes.data(), s_szMagic, sizeof s_szMagic) != 0) {
        reason = "not a Brinefall replay";
        return EReplayRead::Foreign;
    }
    // Tested before the body is copied and hashed, so an oversized file costs neither.
    if (bytes.size() > kMaxReplayBytes) {
        reason = "larger than any replay (" + std::to_string(kMaxReplayBytes) + " bytes at most)";
        return EReplayRead::Damaged;
    }
    // At least 8 + 2 + 32 = 42 bytes, which the reads of bytes 8 and 9 and the subtraction of 32
    // below rely on.
    if (bytes.size() < sizeof s_szMagic + 2 + 32) {
        reason = "the replay is cut short";
        return EReplayRead::Damaged;
    }
    const int format = static_cast<unsigned char>(bytes[8]) | (static_cast<unsigned char>(bytes[9]) << 8);
    // Decided before the checksum, so a file of another format is reported as that and not as
    // damaged.
    if (format != kReplayFormat) {
        reason = "a replay of file format " + std::to_string(format) + "; this program reads format " +
                 std::to_string(kReplayFormat);
        return EReplayRead::OtherVersion;
    }
    const std::string body = bytes.substr(0, bytes.size() - 32);
    const auto sum = Sha256(body);
    if (std::memcmp(sum.data(), bytes.data() + body.size(), sum.size()) != 0) {
        reason = "the replay is damaged: its checksum does not match";
        return EReplayRead::Damaged;
    }
    CParser p(body);
    CRecordReader& r = p.Reader();
    // The parser starts at byte 0; this steps over the ten bytes of magic and format already
    // checked.
    for (std::size_t i = 0; i < sizeof s_szMagic + 2; ++i) {
        unsigned char b;
        r.Byte(b);
    }
    CReplay out;
    std::uint32_t rules = 0;
    if (!r.Varint(rules)) {
        reason = "the replay's header is damaged";
        return EReplayRead::Damaged;
    }
    // Tested before the remaining fields are parsed, so a replay of other rules gets the version
    // message whatever their layout.
    if (rules != static_cast<std::uint32_t>(kRulesVersion)) {
        reason = "a replay of rules version " + std::to_string(rules) +
                 "; it needs a program with rules version " + std::to_string(rules) +
                 ", this one has " + std::to_string(kRulesVersion);
        return EReplayRead::OtherVersion;
    }
    out.m_nRules = static_cast<int>(rules);
    std::uint32_t stage = 0;
    unsigned char ending = 0;
    // The order of these reads is the order EncodeReplay writes. AtEnd refuses bytes left over
    // between the ending and the checksum.
    const bool ok = p.Text(out.m_strProgram, kMaxHeaderText) && p.Text(out.m_strDate, kMaxHeaderText) &&
                    p.Text(out.m_state, kMaxReplayBytes) && p.Text(out.m_records, kMaxReplayBytes) &&
                    p.Text(out.m_result.m_strName, kMaxHeaderText) && r.Zigzag(out.m_result.m_nPoints) &&
                    r.Varint(stage) && stage <= CGameWorld::kStages && r.Varint(out.m_result.m_nTicks) &&
                    r.Byte(ending) && ending <= 2 && r.AtEnd();
    if (!ok) {
        reason = "the replay is damaged: its layout does not hold together";
        return EReplayRead::Damaged;
    }
    out.m_result.m_nStage = static_cast<int>(stage);
    out.m_result.m_ending = static_cast<EEnding>(ending);
    std::uint32_t ticks = 0;
    std::string why;
    if (!CheckRecords(out.m_records, ticks, why)) {
        reason = "the replay is damaged: " + why;
        return EReplayRead::Damaged;
    }
    // The count in the result is written separately from the tick records, so the two have to
    // agree.
    if (ticks != out.m_result.m_nTicks) {
        reason = "the replay is damaged: its result counts other ticks than its records";
        return EReplayRead::Damaged;
    }
    replay = std::move(out);
    return EReplayRead::Ok;
}
