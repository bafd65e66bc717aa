/*
 * Parses SubRip text held in string literals and checks three results: how many cues were kept,
 * how many blocks were skipped, and which text is on show at a chosen second. One table runs
 * through well-formed and damaged input, and a second test pins down the edges of a cue's time
 * span. No subtitle file is read from disk.
 */
#include "engine/video/Subtitles.h"

#include <gtest/gtest.h>

namespace {

// Subtitle files as editors write them: numbered or not, CRLF ends, a byte-order mark, dots for
// commas; a damaged block costs only itself.
TEST(Subtitles, ReadsSubRipAndKeepsTheGoodBlocksOfADamagedFile) {
    struct Case {
        const char* name;
        const char* srt;
        size_t cues;
        int skipped;
        // Seconds from the start: 01:02:03,004 is 3600 + 120 + 3.004 = 3723.004, so asking at
        // 3723.5 falls inside that cue.
        double at;
        const char* expected;
    } cases[] = {
        {"plain",
         "1\n00:00:00,300 --> 00:00:05,700\nMossbrew\n\n2\n00:00:06,300 --> 00:00:11,700\nTwo\nlines\n", 2, 0,
         7.0, "Two\nlines"},
        {"between two lines nothing shows",
         "1\n00:00:00,300 --> 00:00:05,700\nOne\n\n2\n00:00:06,300 --> 00:00:11,700\nTwo\n", 2, 0, 6.0, ""},
        {"CRLF, byte-order mark, no numbers, dot",
         "\xEF\xBB\xBF"
         "00:00:01.000 --> 00:00:02.500\r\nHello\r\n\r\n",
         1, 0, 2.4, "Hello"},
        {"hours and minutes", "7\n01:02:03,004 --> 01:02:04,000\nLate\n", 1, 0, 3723.5, "Late"},
        {"a bad stamp loses its own block only",
         "1\n00:00:01,000 --> 00:00:0x,000\nBroken\n\n2\n00:00:03,000 --> 00:00:04,000\nFine\n", 1, 1, 3.5,
         "Fine"},
        {"an end before the start is left out", "1\n00:00:05,000 --> 00:00:04,000\nBackwards\n", 0, 1, 4.5,
         ""},
        {"a block without text is left out", "1\n00:00:01,000 --> 00:00:02,000\n\n", 0, 1, 1.5, ""},
        {"not a subtitle file at all", "{\"objects\": []}", 0, 1, 0.0, ""},
        {"empty", "", 0, 0, 1.0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at -1 so that a Parse which left the count alone would fail even the cases that
        // expect 0.
        int skipped = -1;
        mb::Subtitles s = mb::Subtitles::Parse(c.srt, &skipped);
        EXPECT_EQ(s.Cues().size(), c.cues);
        EXPECT_EQ(skipped, c.skipped);
        EXPECT_EQ(s.At(c.at), c.expected);
    }
}

// A span includes its start and excludes its end, so at 2.0, where A ends and B starts, exactly
// one cue matches.
TEST(Subtitles, ALineShowsFromItsStartUntilItsEnd) {
    mb::Subtitles s =
        mb::Subtitles::Parse("1\n00:00:01,000 --> 00:00:02,000\nA\n\n2\n00:00:02,000 --> 00:00:03,000\nB\n");
    EXPECT_EQ(s.At(0.999), "");
    EXPECT_EQ(s.At(1.0), "A");
    EXPECT_EQ(s.At(1.999), "A");
    EXPECT_EQ(s.At(2.0), "B") << "the next line takes over at its start";
    EXPECT_EQ(s.At(3.0), "");
}

} // namespace
