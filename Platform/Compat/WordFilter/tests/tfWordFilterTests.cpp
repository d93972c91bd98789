// Word lists, matching and the FilterSentence log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "oxLog.h"
#include "tfWordFilter.h"
#include "tfWordFilterControl.h"

namespace
{
namespace fs = std::filesystem;

// A folder of lists written by the test; the shipped lists are loaded back afterwards.
class WordFilterFixture : public ::testing::Test
{
protected:
    // The folder name holds the process id, so test processes running at the same time don't write
    // into each other's lists. SetUp only writes files: each test calls tfWordFilterLoad itself
    // and can change the folder first.
    void SetUp() override
    {
        m_Folder = fs::temp_directory_path() / ("tf_wordfilter_" + std::to_string(getpid()));
        fs::create_directories(m_Folder);
        // Covers the parser's line rules in one file: a comment, a CR LF ending, blanks on both
        // sides, an empty line and an entry with a blank inside. The entries that remain are
        // "darn", "heck" and "free credits".
        Write("BadWords_EN.txt", "# comment\r\nDarn\r\n  heck \n\nfree credits\n");
        Write("BadWords_FR.txt", "zut\n");
        std::string german = "mist\n";
        // One byte over the limit, so this line is dropped, while "mist" before it and "blech"
        // after it stay. "blech" also has no newline behind it, which covers a last line that ends
        // with the file.
        german.append(TF_WORDFILTER_MAX_LINE + 1, 'x');
        german += "\nblech";
        Write("BadWords_DE.txt", german);
        Write("BadWords_CITY.txt", "admin\n");
        Write("BadWords_CHAT.txt", "spam\n");
    }
    void TearDown() override
    {
        // The lists and the call log belong to the whole process, not to the fixture. Without the
        // reload, later tests would match against the lists of this folder, which is gone by then.
        fs::remove_all(m_Folder);
        tfWordFilterLoad("Data/Config");
        tfWordFilterClearCalls();
    }
    void Write(const std::string& name, const std::string& bytes)
    {
        // Binary mode keeps CR LF as written. The temporary stream closes at the end of the
        // statement, so the bytes are in the file before a load reads it.
        std::ofstream(m_Folder / name, std::ios::binary) << bytes;
    }
    fs::path m_Folder;
};

TEST_F(WordFilterFixture, MatchesWholeWordsInAnyCaseAndInsideWordsWithTheFlag)
{
    // Counts files read, not lines kept: DE still counts although one of its lines is skipped. An
    // ASSERT, because the rows below mean nothing if a list is missing.
    ASSERT_EQ(tfWordFilterLoad(m_Folder.string()), 5);
    struct Row
    {
        const char* text;
        EFilterLanguage language;
        bool substring;
        bool expected;
    };
    // "darning" fails as a whole word because the "i" after "darn" is a word byte. "get FREE
    // credits" fails because blanks inside an entry are compared byte for byte: three blanks don't
    // equal the single one in the list.
    const Row rows[] = {
        {"darn", ELanguage_EN, false, true},
        {"Oh DARN it", ELanguage_EN, false, true},
        {"what the heck!", ELanguage_EN, false, true},
        {"darning socks", ELanguage_EN, false, false},
        {"darning socks", ELanguage_EN, true, true},
        {"xheck", ELanguage_EN, true, true},
        {"get FREE   credits", ELanguage_EN, false, false},
        {"get Free Credits now", ELanguage_EN, false, true},
        {"comment", ELanguage_EN, false, false},
        {"zut alors", ELanguage_EN, false, false},
        {"zut alors", ELanguage_FR, false, true},
        {"blech", ELanguage_DE, false, true},
        {"xxxxxxxx", ELanguage_DE, true, false},
        {"city admin", ELanguage_CITY, false, true},
        {"spam", ELanguage_CHAT, false, true},
        {"spam", ELanguage_EN, false, false},
        // ALL is the union of the five lists.
        {"darn", ELanguage_ALL, false, true},
        {"ZUT", ELanguage_ALL, false, true},
        {"mist", ELanguage_ALL, false, true},
        {"admin", ELanguage_ALL, false, true},
        {"spammer", ELanguage_ALL, true, true},
        {"spammer", ELanguage_ALL, false, false},
        {"clean words", ELanguage_ALL, true, false},
        // Unknown languages match nothing.
        {"darn", ELanguage_UNKNOWN, true, false},
        {"darn", ELanguage_COUNT, true, false},
        {"darn", EFilterLanguage(-3), true, false},
        {"", ELanguage_ALL, true, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(IsBadWord(row.text, row.language, row.substring), row.expected)
            << row.text << " " << row.language << " " << row.substring;
    EXPECT_FALSE(IsBadWord(nullptr, ELanguage_ALL, true));
}

TEST_F(WordFilterFixture, BadListsGiveAnErrorAndMatchNothing)
{
    fs::remove(m_Folder / "BadWords_FR.txt");
    // The error count runs on through the process, so the test compares the difference across the
    // load and not an absolute number.
    const u64 errors = oxLog::s_GetInstance()->GetErrorCount();
    EXPECT_EQ(tfWordFilterLoad(m_Folder.string()), 4);
    // One for the missing file, one for the over-long line of the DE list.
    EXPECT_EQ(oxLog::s_GetInstance()->GetErrorCount(), errors + 2);
    // Uses the substring form, the looser of the two, to show that the FR list is really empty.
    EXPECT_FALSE(IsBadWord("zut", ELanguage_FR, true));
    EXPECT_TRUE(IsBadWord("mist", ELanguage_DE, false));
    EXPECT_TRUE(IsBadWord("blech", ELanguage_DE, false));
    // A load from a folder that doesn't exist still empties the five lists, so "darn" from the
    // load before no longer matches, even with ALL.
    EXPECT_EQ(tfWordFilterLoad((m_Folder / "none").string()), 0);
    EXPECT_FALSE(IsBadWord("darn", ELanguage_ALL, true));
}

// A line of a's and one of b's of those lengths.
std::string Lines(size_t first, size_t second)
{
    std::string bytes(first, 'a');
    bytes.push_back('\n');
    bytes.append(second, 'b');
    return bytes;
}

TEST(WordFilter, ListReaderKeepsEntriesAndSkipsLongLines)
{
    struct Row
    {
        std::string bytes;
        std::vector<std::string> entries;
        size_t skipped;
    };
    // The NUL row passes its length of 7, since a string built from the bare literal would end at
    // the NUL; that line is dropped but not counted as skipped. The Lines row sits on the limit:
    // 256 bytes are kept, 257 are skipped. In the last row only the "T" is lowered, the multi-byte
    // letters keep their bytes.
    const Row rows[] = {
        {"", {}, 0},
        {"One\r\nTWO\n", {"one", "two"}, 0},
        {"\t a b \t\n#x\n\n", {"a b"}, 0},
        {std::string("ok\nz\0z\n", 7), {"ok"}, 0},
        {Lines(TF_WORDFILTER_MAX_LINE, TF_WORDFILTER_MAX_LINE + 1), {std::string(TF_WORDFILTER_MAX_LINE, 'a')}, 1},
        {"\xC3\x89T\xC3\x89", {"\xC3\x89t\xC3\x89"}, 0},
    };
    for (const Row& row : rows)
    {
        std::vector<std::string> entries;
        EXPECT_EQ(tfWordFilterParseList(row.bytes.data(), row.bytes.size(), entries), row.skipped);
        EXPECT_EQ(entries, row.entries);
    }
}

TEST(WordFilter, ShippedListsLoadAndNameTheirFiles)
{
    // The path is relative, so the test has to run from a working directory that contains
    // Data/Config.
    EXPECT_EQ(tfWordFilterLoad("Data/Config"), 5);
    EXPECT_TRUE(IsBadWord("Darn", ELanguage_EN, false));
    EXPECT_TRUE(IsBadWord("spam", ELanguage_ALL, false));
    EXPECT_EQ(tfWordFilterFileName(ELanguage_CITY), "BadWords_CITY.txt");
    EXPECT_EQ(tfWordFilterFileName(ELanguage_ALL), "");
}

TEST(WordFilter, FilterSentenceRecordsItsCallsAndKeepsTheLatest)
{
    // Other tests in the process share the log, so it is emptied before sizes and positions are
    // checked.
    tfWordFilterClearCalls();
    char text[] = "darn it";
    FilterSentence(text, ELanguage_FR);
    FilterSentence(text, "fr");
    EXPECT_STREQ(text, "darn it");
    // The result is a copy, so the calls recorded further down don't change it.
    const std::vector<tfWordFilterCall> calls = tfWordFilterCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[0].languageForm);
    EXPECT_EQ(calls[0].text, "darn it");
    EXPECT_EQ(calls[0].language, ELanguage_FR);
    EXPECT_FALSE(calls[1].languageForm);
    EXPECT_EQ(calls[1].text, "darn it");
    EXPECT_EQ(calls[1].second, "fr");
    // Two calls are already in the log, so this makes 1026 in total. The two oldest fall out,
    // which leaves "0" at the front and "1023" at the back.
    for (size_t i = 0; i < TF_WORDFILTER_MAX_CALLS; ++i)
        FilterSentence(std::to_string(i).c_str(), ELanguage_EN);
    const std::vector<tfWordFilterCall> kept = tfWordFilterCalls();
    ASSERT_EQ(kept.size(), size_t(TF_WORDFILTER_MAX_CALLS));
    EXPECT_EQ(kept.front().text, "0");
    EXPECT_EQ(kept.back().text, std::to_string(TF_WORDFILTER_MAX_CALLS - 1));
    tfWordFilterClearCalls();
    EXPECT_TRUE(tfWordFilterCalls().empty());
}
} // namespace
