/*
 * Text is first brought to valid UTF-8 here, then cut by character rather than by byte, so that a
 * name fits a fixed field or a limit counted in narrow-encoding bytes. ValidUtf8 is the base:
 * OneLine runs it before walking the characters, and CopyText and LimitNarrowEdit take their text
 * through OneLine. The small helpers trust their input to be valid and do not check it, so raw
 * bytes must pass ValidUtf8 before they reach them. No state is kept between calls.
 */
#include "NarrowText.h"

#include <algorithm>
#include <cstring>

namespace {

// Three bytes long, so text with broken bytes can come out longer than it went in: one stray byte
// becomes three.
const char s_szReplacement[] = "\xEF\xBF\xBD";

bool IsContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

int CharWeight(char lead)
{
    return static_cast<unsigned char>(lead) < 0x80 ? 1 : 2;
}

// Byte length of the UTF-8 character starting at text[i] (text is valid UTF-8).
std::size_t CharLength(std::string_view text, std::size_t i)
{
    std::size_t n = 1;
    while (i + n < text.size() && IsContinuation(text[i + n])) {
        ++n;
    }
    return n;
}

// Code points of valid UTF-8.
char32_t CodePoint(std::string_view text, std::size_t i, std::size_t n)
{
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    if (n == 1) {
        return lead;
    }
    // The shift leaves just the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
    // 0x07 for four. C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
    char32_t c = lead & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    return c;
}

// The mandatory breaks of Unicode's line breaking: LF, VT, FF, CR, NEL, LS and PS.
bool IsLineBreak(char32_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool IsControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

}  // namespace

std::string ValidUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // Allowed range of the second byte rules out overlong forms, surrogates and values
        // beyond U+10FFFF.
        std::size_t len = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c == 0xE0) {
            len = 3, lo = 0xA0;
        } else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) {
            len = 3;
        } else if (c == 0xED) {
            len = 3, hi = 0x9F;
        } else if (c == 0xF0) {
            len = 4, lo = 0x90;
        } else if (c >= 0xF1 && c <= 0xF3) {
            len = 4;
        } else if (c == 0xF4) {
            len = 4, hi = 0x8F;
        }
        // A length of zero means the byte can't start a character: a stray continuation byte, C0,
        // C1 or anything above F4.
        if (len == 0) {
            out += s_szReplacement;
            ++i;
            continue;
        }
        // One replacement for the longest valid-looking start of a broken sequence.
        std::size_t j = 1;
        for (; j < len && i + j < text.size(); ++j) {
            const unsigned char d = static_cast<unsigned char>(text[i + j]);
            if (d < (j == 1 ? lo : 0x80) || d > (j == 1 ? hi : 0xBF)) {
                break;
            }
        }
        if (j == len) {
            out.append(text.substr(i, len));
        } else {
            out += s_szReplacement;
        }
        // Only the bytes that matched are consumed, so the one that broke the sequence is read
        // again as a possible start: E2 82 41 gives one replacement and then "A".
        i += j;
    }
    return out;
}

std::string OneLine(std::string_view text)
{
    const std::string valid = ValidUtf8(text);
    std::string out;
    out.reserve(valid.size());
    for (std::size_t i = 0; i < valid.size();) {
        const std::size_t n = CharLength(valid, i);
        const char32_t c = CodePoint(valid, i, n);
        if (IsLineBreak(c)) {
            break;
        }
        if (!IsControl(c)) {
            out.append(valid, i, n);
        }
        i += n;
    }
    return out;
}

void CopyText(char* field, std::size_t size, std::string_view text)
{
    if (size == 0) {
        return;
    }
    const std::string valid = OneLine(text);
    std::size_t n = std::min(valid.size(), size - 1);
    // A continuation byte at the cut means a character would be split, so the cut moves back to
    // its lead: "abc" plus a two-byte character in a field of 5 starts at n = 4 and ends at 3.
    while (n > 0 && n < valid.size() && IsContinuation(valid[n])) {
        --n;
    }
    std::memcpy(field, valid.data(), n);
    field[n] = '\0';
}

int NarrowLength(std::string_view text)
{
    int length = 0;
    for (char c : text) {
        if (!IsContinuation(c)) {
            length += CharWeight(c);
        }
    }
    return length;
}

std::string LimitNarrowEdit(std::string_view before, std::string_view after, int limit,
                            std::size_t* cursor)
{
    // The edit replaced before's middle by after's middle; the common ends are untouched.
    std::size_t prefix = 0;
    const std::size_t shorter = std::min(before.size(), after.size());
    while (prefix < shorter && before[prefix] == after[prefix]) {
        ++prefix;
    }
    // Two characters may share their first bytes, as C3 A9 and C3 A8 do; the prefix backs up to a
    // boundary in both texts.
    while (prefix > 0 && ((prefix < after.size() && IsContinuation(after[prefix])) ||
                          (prefix < before.size() && IsContinuation(before[prefix])))) {
        --prefix;
    }
    std::size_t suffix = 0;
    // The suffix may not reach into the prefix, or repeated letters would be counted twice: "aa"
    // to "aaa" has prefix 2 and suffix 0.
    while (suffix < shorter - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
        ++suffix;
    }
    while (suffix > 0 && IsContinuation(after[after.size() - suffix])) {
        --suffix;
    }

    const std::string inserted = OneLine(after.substr(prefix, after.size() - prefix - suffix));
    const int total = NarrowLength(after.substr(0, prefix)) + NarrowLength(inserted) +
                      NarrowLength(after.substr(after.size() - suffix));
    std::size_t kept = inserted.size();
    if (total > limit) {
        // What the untouched ends leave over, negative when they alone exceed the limit, and then
        // nothing is inserted. With limit 4, "abc" edited to "abXYc" has room 1: "abXc" is kept
        // and the cursor is 3.
        int room = limit - (total - NarrowLength(inserted));
        kept = 0;
        while (kept < inserted.size() && CharWeight(inserted[kept]) <= room) {
            room -= CharWeight(inserted[kept]);
            kept += CharLength(inserted, kept);
        }
    }
    if (cursor) {
        *cursor = prefix + kept;
    }
    std::string result(after.substr(0, prefix));
    result.append(inserted, 0, kept);
    result.append(after.substr(after.size() - suffix));
    return result;
}
