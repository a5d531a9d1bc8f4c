/*
 * Checks the ranking rules of the honor roll on tables built in memory: the place a score earns,
 * the shift of rows when a result is entered, and the form of its date. WithPoints gives each row
 * a name and points of its own, so a row can still be recognised after it has moved. No profile
 * file is involved.
 */
#include "honor/HonorRoll.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Table {
    CHonorRoll rows;
};

// Rows 0..9 holding the given points (missing rows stay placeholders), named after their row.
Table WithPoints(const std::vector<int>& points)
{
    Table t;
    for (std::size_t i = 0; i < points.size(); ++i) {
        std::snprintf(t.rows[i].m_szName, sizeof t.rows[i].m_szName, "row%zu", i);
        t.rows[i].m_nPoints = points[i];
    }
    return t;
}

const std::vector<int> s_steps = {900, 800, 700, 600, 500, 400, 300, 200, 100, 0};

}  // namespace

TEST(HonorPlace, ResultMustBeatTheLastRowAndGoesBelowEveryEqualResult)
{
    struct Case {
        const char* what;
        std::vector<int> points;
        int score;
        int place;
    };
    // The place is the first row with fewer points than the score, or -1 if there is none. With
    // s_steps, 550 passes 900 to 600 and stops at row 4 (500), while 500 also passes its equal
    // there and stops at row 5 (400).
    const Case cases[] = {
        {"fresh table, no points", {}, 0, -1},
        {"fresh table, one point", {}, 1, 0},
        {"equal to the last row", s_steps, 0, -1},
        {"below the last row", std::vector<int>(10, 1000), 999, -1},
        {"equal to a middle row", s_steps, 500, 5},
        {"between two rows", s_steps, 550, 4},
        {"equal to the first row", s_steps, 900, 1},
        {"above the first row", s_steps, 901, 0},
        {"just above the last row", s_steps, 1, 9},
        {"equal to every row but the last", {7, 7, 7, 7, 7, 7, 7, 7, 7, 0}, 7, 9},
    };
    for (const Case& c : cases) {
        const Table t = WithPoints(c.points);
        EXPECT_EQ(FindHonorPlace(t.rows, c.score), c.place) << c.what;
    }
}

TEST(HonorEntry, RowsFromThePlaceMoveDownAndTheLastRowIsLost)
{
    Table t = WithPoints(s_steps);
    EnterHonorResult(t.rows, 5, "新人", 20, 500, "05/03/2011");

    // The new result stands below row4, which has the same 500 points, and row9 has dropped off
    // the end.
    const char* names[] = {"row0", "row1", "row2", "row3", "row4", "新人", "row5", "row6", "row7", "row8"};
    const int points[] = {900, 800, 700, 600, 500, 500, 400, 300, 200, 100};
    for (int i = 0; i < kHonorRows; ++i) {
        EXPECT_STREQ(t.rows[i].m_szName, names[i]) << "row " << i;
        EXPECT_EQ(t.rows[i].m_nPoints, points[i]) << "row " << i;
    }
    EXPECT_EQ(t.rows[5].m_nStageNo, 20);
    EXPECT_STREQ(t.rows[5].m_szDate, "05/03/2011");
}

TEST(HonorEntry, LastPlaceReplacesOnlyTheLastRow)
{
    Table t = WithPoints(s_steps);
    EnterHonorResult(t.rows, 9, "", 3, 1, "01/01/2020");

    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(t.rows[i].m_nPoints, s_steps[i]) << "row " << i;
    }
    EXPECT_STREQ(t.rows[9].m_szName, "");
    EXPECT_EQ(t.rows[9].m_nPoints, 1);
}

TEST(HonorEntry, WidestAcceptedNameFitsWhole)
{
    // Six characters outside ASCII are twelve narrow bytes; four-byte UTF-8 is the worst case.
    const std::string names[] = {"荣誉榜前十名", "😀😀😀😀😀😀", "abcdefghijkl"};
    // These names take 18, 24 and 12 bytes in UTF-8, so a field sized for twelve bytes would cut
    // the first two; the widest needs 24 and a terminator.
    for (const std::string& name : names) {
        Table t;
        EnterHonorResult(t.rows, 0, name, 1, 10, "01/01/2020");
        EXPECT_EQ(t.rows[0].m_szName, name);
    }
}

TEST(HonorDate, DayAndMonthTakeTwoDigitsAndTheYearIsWhole)
{
    EXPECT_EQ(FormatHonorDate(5, 3, 2011), "05/03/2011");
    EXPECT_EQ(FormatHonorDate(31, 12, 1999), "31/12/1999");
}
