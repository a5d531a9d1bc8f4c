// Text rules of the honor roll, on UTF-8 strings. Lengths are counted as the game's narrow
// encoding counts them: one byte for an ASCII character, two for any other character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The text with every invalid UTF-8 sequence replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);

// The first line of valid UTF-8 text without its control characters: a name or a date is shown
// on one line, and a character that shows nothing has no place in it.
std::string OneLine(std::string_view text);

// Copies text into a NUL-terminated field of size bytes: invalid sequences are replaced, only
// the first line is kept without control characters (OneLine), and the text is cut at a
// character boundary so that it always fits.
void CopyText(char* field, std::size_t size, std::string_view text);

template <std::size_t N>
void CopyText(char (&field)[N], std::string_view text)
{
    CopyText(field, N, text);
}

// The length of valid UTF-8 text in narrow-encoding bytes.
int NarrowLength(std::string_view text);

// How an edit field holds a length limit while the user types or pastes: `before` is the text
// before the edit and `after` the text the edit would make (both valid UTF-8). What the edit
// inserted is cut to its first line without control characters (OneLine) and kept only as far as
// the whole text fits in limit; removals always pass, so that a longer text set by the program
// can still be shortened.
// Returns the text to keep; *cursor receives the byte offset just after the kept insertion.
std::string LimitNarrowEdit(std::string_view before, std::string_view after, int limit,
                            std::size_t* cursor);
