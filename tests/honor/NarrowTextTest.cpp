/*
 * Tables of inputs and expected results for the text helpers of the honor roll. Two measures must
 * be kept apart: the limit on a name counts narrow bytes, one for ASCII and two for any other
 * character, while char fields and the cursor count UTF-8 bytes. ValidUtf8 and OneLine set rules
 * that come back in the others: CopyText stores the first line with broken bytes replaced, and
 * LimitNarrowEdit takes line breaks and control characters out of what is inserted.
 */
#include "honor/NarrowText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
// U+FFFD in UTF-8. It is three bytes long, so replacing a single bad byte makes the text two bytes
// longer.
const std::string s_fffd = "\xEF\xBF\xBD";
}

TEST(NarrowLength, AsciiCountsOneAndEveryOtherCharacterTwo)
{
    struct Case {
        const char* text;
        int length;
    };
    // The count does not follow the UTF-8 length: é has two bytes, 暂 three and 😀 four, yet each
    // counts two.
    const Case cases[] = {
        {"", 0}, {"abc", 3}, {"暂无", 4}, {"a暂b", 4}, {"é", 2}, {"😀", 2}, {"荣誉榜前十名", 12},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NarrowLength(c.text), c.length) << c.text;
    }
}

TEST(ValidUtf8, EveryBrokenSequenceIsReplaced)
{
    struct Case {
        const char* what;
        std::string text;
        std::string valid;
    };
    // E6 9A is a good beginning of a three-byte character, so it gives one replacement for both
    // bytes. In ED A0 80 the second byte is already impossible, so each byte is replaced on its
    // own, which gives three. The literal with the stray byte is in two parts because the b after
    // it is a hex digit and would be read into the escape.
    const Case cases[] = {
        {"valid text is kept", "a暂😀", "a暂😀"},
        {"stray byte", "a\xFF" "b", "a" + s_fffd + "b"},
        {"lone continuation", "\x80", s_fffd},
        {"cut sequence", "\xE6\x9A", s_fffd},
        {"cut sequence before ASCII", "\xE6\x9A" "z", s_fffd + "z"},
        {"overlong form", "\xC0\xAF", s_fffd + s_fffd},
        {"surrogate", "\xED\xA0\x80", s_fffd + s_fffd + s_fffd},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", s_fffd + s_fffd + s_fffd + s_fffd},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ValidUtf8(c.text), c.valid) << c.what;
    }
}

TEST(OneLine, TextEndsAtItsFirstLineBreakAndLosesItsControlCharacters)
{
    struct Case {
        const char* what;
        std::string text;
        std::string line;
    };
    // U+0085 is a C1 control too, but it ends the text where the other C1 controls only vanish.
    // The NUL case passes its length, 3, because a string made from the bare literal would stop
    // after the first letter.
    const Case cases[] = {
        {"one line is kept", "甲 b😀", "甲 b😀"},
        {"line feed", "two\nlines", "two"},
        {"carriage return and line feed", "one\r\ntwo", "one"},
        {"a break first leaves nothing", "\nname", ""},
        {"next line (U+0085)", "a\xC2\x85" "b", "a"},
        {"line separator (U+2028)", "a\xE2\x80\xA8" "b", "a"},
        {"tab, escape and delete are dropped", "a\tb\x1B" "c\x7F" "d", "abcd"},
        {"C1 controls are dropped", "a\xC2\x80\xC2\x9F" "b", "ab"},
        {"NUL is dropped", std::string("a\0b", 3), "ab"},
        {"broken bytes are replaced, not dropped", "a\xFF", "a" + s_fffd},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OneLine(c.text), c.line) << c.what;
    }
}

TEST(CopyText, TextIsCutAtACharacterBoundaryAndNeverOverflows)
{
    struct Case {
        const char* what;
        std::string text;
        std::string stored;
    };
    // The field takes 7 bytes and a terminator: two Chinese characters (6 bytes) fit and a third
    // would need 9. Three bad bytes become 9 bytes when replaced, so the cut has to be measured
    // after the replacement.
    const Case cases[] = {
        {"fits", "abc", "abc"},
        {"ASCII cut to the field", "abcdefgh", "abcdefg"},
        {"a character that does not fit whole is dropped", "暂无暂", "暂无"},
        {"replacements count at their own size", "\xFF\xFF\xFF", s_fffd + s_fffd},
        {"only the first line, without control characters", "a\tb\ncd", "ab"},
    };
    for (const Case& c : cases) {
        // The guard lies directly behind the field, so a write past the end changes its letters.
        struct {
            char field[8];
            char guard[4];
        } box;
        // Filled with a letter instead of zeros, so the field has no terminator until CopyText
        // writes one.
        std::memset(&box, 'G', sizeof box);
        CopyText(box.field, c.text);
        EXPECT_EQ(std::string(box.field), c.stored) << c.what;
        EXPECT_EQ(std::string(box.guard, 4), "GGGG") << c.what;
    }
}

TEST(LimitNarrowEdit, InsertionsStopAtTheLimitAndRemovalsAlwaysPass)
{
    struct Case {
        const char* what;
        std::string before;
        std::string after;
        std::string kept;
        std::size_t cursor;
    };
    // The texts are those of the whole field before and after one edit, and only the inserted part
    // is cut. Going from "ab" to "a0123456789xyzb" leaves room for 10, so the ten digits stay, b
    // follows them and the cursor stands at 1 + 10 = 11. The cursor counts UTF-8 bytes: "ab" and
    // five Chinese characters fill the 12 narrow bytes and put it at 2 + 15 = 17.
    const Case cases[] = {
        {"typing with room", "abc", "abcd", "abcd", 4},
        {"typing when full", "abcdefghijkl", "abcdefghijklm", "abcdefghijkl", 12},
        {"typing in the middle when full", "abcdefghijkl", "abcXdefghijkl", "abcdefghijkl", 3},
        {"paste cut to the room left", "abc", "abc0123456789xyz", "abc012345678", 12},
        {"paste in the middle", "ab", "a0123456789xyzb", "a0123456789b", 11},
        {"sixth Chinese character fits", "荣誉榜前十", "荣誉榜前十名", "荣誉榜前十名", 18},
        {"seventh Chinese character is refused", "荣誉榜前十名", "荣誉榜前十名吧", "荣誉榜前十名", 18},
        {"one byte left is no room for a Chinese character", "abcdefghijk", "abcdefghijk暂",
         "abcdefghijk", 11},
        {"mixed paste keeps whole characters", "ab", "ab暂无暂无暂无", "ab暂无暂无暂", 17},
        {"a longer preset can be shortened", "abcdefghijklmnop", "abcdefghijklmno",
         "abcdefghijklmno", 15},
        {"a longer preset takes nothing more", "abcdefghijklmnop", "abcdefghijklmnopq",
         "abcdefghijklmnop", 16},
        {"replacing the whole text", "abcdefghijklmnop", "暂无暂无暂无暂无", "暂无暂无暂无", 18},
        {"a paste is cut at its first line break", "ab", "abtwo\nlines", "abtwo", 5},
        {"a paste in the middle keeps the text after it", "ab", "a1\r\n2b", "a1b", 2},
        {"a paste loses its control characters", "", "a\tb", "ab", 2},
        {"what is left of a paste still stops at the limit", "abcdefghij", "abcdefghij\t123\n4",
         "abcdefghij12", 12},
    };
    for (const Case& c : cases) {
        // No case expects 999, so a cursor that is never set fails.
        std::size_t cursor = 999;
        EXPECT_EQ(LimitNarrowEdit(c.before, c.after, 12, &cursor), c.kept) << c.what;
        EXPECT_EQ(cursor, c.cursor) << c.what;
    }
}
