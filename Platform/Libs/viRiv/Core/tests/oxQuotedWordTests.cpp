// Reading quoted and plain words one after the other, as the per-section tag
// texts are read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "oxString.h"

namespace
{
// The words expected in reading order, and how many asserts the reader may log on the way.
struct QuotedWordCase
{
    const char* name;
    const char* text;
    std::vector<std::string> words;
    u32 asserts;
};

// Every word of the text, read until the reader answers false.
std::vector<std::string> ReadAllQuotedWords(const oxString& text, u32& pos)
{
    // The bound of 64 ends the loop even if the reader kept answering true without moving on, so a
    // text with more words would be cut. The position is handed back for the caller to check.
    std::vector<std::string> words;
    oxString word;
    for (u32 guard = 0; guard < 64 && oxString::ReadNextQuotedWord(text, pos, word); ++guard)
        words.push_back(word.c_str());
    return words;
}
} // namespace

TEST(QuotedWord, WordsOfTexts)
{
    // In the last case the letter right after the closing quote logs one assert, yet reading goes
    // on there and gives c as a word of its own.
    const std::vector<QuotedWordCase> cases = {
        {"quoted words lose their quotes", "\"X;Y\" \"Z\" ", {"X;Y", "Z"}, 0},
        {"unquoted words run to a blank", "alpha beta\tgamma", {"alpha", "beta", "gamma"}, 0},
        {"leading blanks of every kind are skipped", " \t\r\n  word", {"word"}, 0},
        {"a quoted word keeps its blanks", "\"a b\"\n\"c\"", {"a b", "c"}, 0},
        {"an empty quoted word is a word", "\"\" next", {"", "next"}, 0},
        {"an unclosed quote runs to the end", "\"open end", {"open end"}, 0},
        {"a quote inside a plain word stays", "ab\"c d", {"ab\"c", "d"}, 0},
        {"only blanks: no word", "  \t ", {}, 0},
        {"empty text: no word", "", {}, 0},
        {"a closing quote followed by a letter asserts", "\"ab\"c d", {"ab", "c", "d"}, 1},
    };
    for (const QuotedWordCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        tfRecordingLog log;
        const oxString text(c.text);
        u32 pos = 0;
        EXPECT_EQ(c.words, ReadAllQuotedWords(text, pos));
        // Trailing blanks are consumed too: the text of four blanks yields no word but leaves the
        // position at 4.
        EXPECT_EQ(text.GetLength(), pos);
        EXPECT_EQ(c.asserts, log.Count(oxLogType_ASSERT));
        if (c.asserts > 0)
        {
            EXPECT_EQ(c.asserts, log.Count(oxLogType_ASSERT, "Internal Error in ReadNextQuotedWord()"));
            EXPECT_EQ(c.asserts, log.CountFrom(oxLogType_ASSERT, "CORE"));
        }
    }
}

TEST(QuotedWord, PositionIsLeftAfterEachWord)
{
    const oxString text("  \"one two\" three ");
    oxString word;
    u32 pos = 0;
    ASSERT_TRUE(oxString::ReadNextQuotedWord(text, pos, word));
    EXPECT_STREQ("one two", word.c_str());
    // The opening quote is at index 2 and the closing one at 10, so 11 is just behind it. Next,
    // three fills 12 to 16, and 17 is the blank after it.
    EXPECT_EQ(11u, pos);
    ASSERT_TRUE(oxString::ReadNextQuotedWord(text, pos, word));
    EXPECT_STREQ("three", word.c_str());
    EXPECT_EQ(17u, pos);
    // At the end the word is left as it was.
    EXPECT_FALSE(oxString::ReadNextQuotedWord(text, pos, word));
    EXPECT_STREQ("three", word.c_str());
    // A position past the end reads nothing.
    u32 past = 100;
    EXPECT_FALSE(oxString::ReadNextQuotedWord(text, past, word));
}
