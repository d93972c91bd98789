// The texts of the five update items: what each writes, what each reads back,
// and what a text from the server that is cut short, too long or not in the
// format leaves in the record.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport/tfRecordingLog.h"
#include "upcBatchItems.h"

namespace
{
// A literal with its zero bytes.
template <size_t N>
std::string ItemsText(const char (&s)[N])
{
    // N counts the literal's closing zero, so N - 1 drops that byte alone and keeps zeros inside:
    // "A\0n b" gives 5 bytes. Building the string from the bare pointer would stop at the first
    // zero and give "A".
    return std::string(s, N - 1);
}

upcItemCityCreate ItemsCity(uint32_t id, uint32_t slot, std::string player, std::string city, std::string level)
{
    upcItemCityCreate c;
    c.m_uCityId = id;
    c.m_uSlotId = slot;
    c.m_strPlayerName = std::move(player);
    c.m_strCityName = std::move(city);
    c.m_strLevel = std::move(level);
    return c;
}

upcItemTradingContract ItemsContract(uint32_t src, uint32_t dst, uint16_t volume, uint8_t mode)
{
    upcItemTradingContract t;
    t.m_uSrcCityId = src;
    t.m_uDstCityId = dst;
    t.m_uVolume = volume;
    t.m_uMode = mode;
    return t;
}

// Compared field by field, so a failure names the field that differs and the remaining fields are
// still checked.
void ExpectCity(const upcItemCityCreate& expected, const upcItemCityCreate& c)
{
    EXPECT_EQ(expected.m_uCityId, c.m_uCityId);
    EXPECT_EQ(expected.m_uSlotId, c.m_uSlotId);
    EXPECT_EQ(expected.m_strPlayerName, c.m_strPlayerName);
    EXPECT_EQ(expected.m_strCityName, c.m_strCityName);
    EXPECT_EQ(expected.m_strLevel, c.m_strLevel);
}

template <class T>
std::string ItemsWrite(const T& item)
{
    // Filled beforehand so that a serializer that appends, or leaves the buffer alone, fails the
    // comparison in the callers.
    std::string out = "left over";
    item.SerializeToBuffer(out);
    return out;
}
} // namespace

TEST(BatchItemText, CityCreationWrittenAndReadBack)
{
    struct Row
    {
        upcItemCityCreate city;
        const char* text;
    };
    // Empty strings still get their separators, so a city with two numbers and three empty names
    // is written with four ';' and reads back the same. 4294967295 is the largest id that a
    // uint32_t holds.
    const Row rows[] = {
        {ItemsCity(12, 3, "Ann", "Big Town", "L3"), "12;3;Ann;Big Town;L3"},
        {ItemsCity(12, 3, "pl1", "city1", "L2"), "12;3;pl1;city1;L2"},
        {ItemsCity(0, 4294967295u, "", "", ""), "0;4294967295;;;"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(row.text, ItemsWrite(row.city)) << "the whole buffer is replaced";
        upcItemCityCreate back;
        back.DeserializeFromBuffer(row.text);
        ExpectCity(row.city, back);
    }
}

TEST(BatchItemText, CityCreationReads)
{
    // One recorder covers all the rows, so the count after the loop is the total for every text in
    // the table.
    tfRecordingLog log;
    struct Row
    {
        const char* what;
        std::string text;
        upcItemCityCreate expected;
    };
    // The reader stores 511 bytes and stops there. The other 89 are not taken for the city name,
    // so city and level stay empty; the 511-byte row shows that a name of just that length still
    // lets the rest be read.
    const std::string longName(600, 'x');
    // Numbers end at their first non-digit and one byte after them is dropped, so "12x3yp;c;l"
    // gives 12, 3 and "p". Names run to the next ';', so "An;n;Big Town;L3" gives player "An",
    // city "n", level "Big Town", and "L3" is left over.
    const Row rows[] = {
        {"empty fields", "12;3;;city1;", ItemsCity(12, 3, "", "city1", "")},
        {"a 600-byte name keeps 511 bytes, the rest unread", "12;3;" + longName + ";city1;L2",
         ItemsCity(12, 3, std::string(511, 'x'), "", "")},
        {"a 511-byte name is whole", "12;3;" + std::string(511, 'y') + ";city1;L2",
         ItemsCity(12, 3, std::string(511, 'y'), "city1", "L2")},
        {"a ';' inside a name moves the rest on", "12;3;An;n;Big Town;L3", ItemsCity(12, 3, "An", "n", "Big Town")},
        {"a zero byte cuts the stored name", ItemsText("12;3;A\0nn;c\0;L"), ItemsCity(12, 3, "A", "c", "L")},
        {"white space before the numbers", " 12;\t3;p;c;l", ItemsCity(12, 3, "p", "c", "l")},
        {"leading zeros", "007;0;p;c;l", ItemsCity(7, 0, "p", "c", "l")},
        {"any byte after a number is skipped", "12x3yp;c;l", ItemsCity(12, 3, "p", "c", "l")},
        {"cut after the slot: the names are not reached", "12;3", ItemsCity(12, 3, "", "", "")},
        {"cut after the player", "12;3;pl", ItemsCity(12, 3, "pl", "", "")},
        {"the empty text", "", ItemsCity(0, 0, "", "", "")},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        upcItemCityCreate c;
        c.DeserializeFromBuffer(row.text);
        ExpectCity(row.expected, c);
    }
    EXPECT_EQ(0u, log.Count(oxLogType_WARNING)) << "texts that are only short or long warn nothing";
}

TEST(BatchItemText, UnreachedFieldsKeepTheirValues)
{
    // The old values all differ from the new ones, so a field that was cleared or overwritten can
    // be told from one that was kept. Reusing a record therefore mixes old and new data when the
    // text is short.
    upcItemCityCreate c = ItemsCity(1, 2, "old player", "old city", "old level");
    c.DeserializeFromBuffer("12;3;pl");
    ExpectCity(ItemsCity(12, 3, "pl", "old city", "old level"), c);
    upcItemTradingContract t = ItemsContract(1, 2, 3, 4);
    // The text ends after the second id, so volume and mode keep 3 and 4.
    t.DeserializeFromBuffer("9;8");
    EXPECT_EQ(9u, t.m_uSrcCityId);
    EXPECT_EQ(8u, t.m_uDstCityId);
    EXPECT_EQ(3u, t.m_uVolume);
    EXPECT_EQ(4u, t.m_uMode);
    upcItemPlayerConnection p;
    p.m_strPlayerName = "kept";
    for (const char* text : {"", "  \t\r\n"})
    {
        p.DeserializeFromBuffer(text);
        EXPECT_EQ("kept", p.m_strPlayerName) << "a text without a word";
    }
}

TEST(BatchItemText, PlayerConnectionKeepsItsFirstWord)
{
    struct Row
    {
        std::string text;
        std::string name;
    };
    // Only white space ends the word: ';' is an ordinary byte here, and so is a zero byte, which
    // stays in the name. City names differ, as they are cut at a zero.
    const Row rows[] = {
        {"pl1", "pl1"},        {"Ann Lee", "Ann"},     {"   Ann", "Ann"},
        {"\tAnn\nLee", "Ann"}, {"Ann;Lee", "Ann;Lee"}, {ItemsText("A\0n b"), ItemsText("A\0n")},
    };
    for (const Row& row : rows)
    {
        upcItemPlayerConnection p;
        p.DeserializeFromBuffer(row.text);
        EXPECT_EQ(row.name, p.m_strPlayerName) << row.text;
    }
    upcItemPlayerConnection whole;
    // Writing does not stop at the space but reading does, so this name would come back as "Ann".
    // A name with white space does not survive the round trip.
    whole.m_strPlayerName = "Ann Lee";
    EXPECT_EQ("Ann Lee", ItemsWrite(whole)) << "written whole";
}

TEST(BatchItemText, TradingContractAndItsModeByte)
{
    struct Row
    {
        upcItemTradingContract item;
        std::string text;
        bool survives;
    };
    // The mode is written as one raw byte, not as digits: 65 becomes "A" and 0 becomes a zero
    // byte. The reader skips white space before it, so the values 9 to 13 and 32 are swallowed,
    // while every other value listed comes back.
    const Row rows[] = {
        {ItemsContract(10, 20, 300, 2), ItemsText("10;20;300;\x02"), true},
        {ItemsContract(5, 7, 300, 1), ItemsText("5;7;300;\x01"), true},
        {ItemsContract(1, 2, 3, 65), "1;2;3;A", true},
        {ItemsContract(1, 2, 65535, 255), "1;2;65535;\xFF", true},
        {ItemsContract(1, 2, 3, 0), ItemsText("1;2;3;\0"), true},
        {ItemsContract(1, 2, 3, 9), "1;2;3;\t", false},
        {ItemsContract(1, 2, 3, 10), "1;2;3;\n", false},
        {ItemsContract(1, 2, 3, 11), "1;2;3;\v", false},
        {ItemsContract(1, 2, 3, 12), "1;2;3;\f", false},
        {ItemsContract(1, 2, 3, 13), "1;2;3;\r", false},
        {ItemsContract(1, 2, 3, 32), "1;2;3; ", false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(static_cast<int>(row.item.m_uMode));
        EXPECT_EQ(row.text, ItemsWrite(row.item));
        upcItemTradingContract back;
        back.DeserializeFromBuffer(row.text);
        EXPECT_EQ(row.item.m_uSrcCityId, back.m_uSrcCityId);
        EXPECT_EQ(row.item.m_uDstCityId, back.m_uDstCityId);
        EXPECT_EQ(row.item.m_uVolume, back.m_uVolume);
        // A lost mode shows as 0 because the new record starts with 0 and nothing is stored over
        // it.
        EXPECT_EQ(row.survives ? row.item.m_uMode : 0u, back.m_uMode) << "white-space modes are lost";
    }
    upcItemTradingContract spaced;
    spaced.DeserializeFromBuffer("1;2;3;  B");
    EXPECT_EQ('B', spaced.m_uMode) << "white space before the mode is skipped";
}

TEST(BatchItemText, NumbersOfDeletionAndPopulation)
{
    upcItemCityDelete d;
    d.m_uCityId = 12;
    EXPECT_EQ("12", ItemsWrite(d));
    d.m_uCityId = 0;
    EXPECT_EQ("0", ItemsWrite(d));
    // The largest uint32_t must be accepted; one more is refused, as the "2^32" row of the next
    // test shows.
    d.DeserializeFromBuffer("4294967295");
    EXPECT_EQ(4294967295u, d.m_uCityId);
    upcItemCityPopulation p;
    p.m_uCityId = 12;
    p.m_uCityPopulation = 4500;
    EXPECT_EQ("12;4500", ItemsWrite(p));
    // Reading stops after the second number, so "99" and "abc" are ignored, and a ',' separates as
    // well as a ';' does.
    for (const char* text : {"12;4500", "12;4500;99", "12,4500", "12;4500abc"})
    {
        upcItemCityPopulation back;
        back.DeserializeFromBuffer(text);
        EXPECT_EQ(12u, back.m_uCityId) << text;
        EXPECT_EQ(4500u, back.m_uCityPopulation) << text;
    }
}

TEST(BatchItemText, NumbersThatAreNotDigitsOrDoNotFitWarnOnce)
{
    struct Row
    {
        const char* what;
        std::string text;
        uint32_t src, dst, volume;
        size_t warnings;
    };
    // The first refused number ends the reading, and it and all later fields keep their zeros: in
    // "1;+5;7;A" only the source id is stored. 70000 is refused rather than cut to 16 bits, which
    // would have given 4464. Running out of text is no refusal and logs nothing.
    const Row rows[] = {
        {"a sign", "-1;5;7;A", 0, 0, 0, 1},
        {"a plus sign", "1;+5;7;A", 1, 0, 0, 1},
        {"a letter", "1;2;x;A", 1, 2, 0, 1},
        {"a volume of 70000", "1;2;70000;A", 1, 2, 0, 1},
        {"a city id of 2^32", "4294967296;2;3;A", 0, 0, 0, 1},
        {"the largest volume", "1;2;65535;A", 1, 2, 65535, 0},
        {"a text cut short warns nothing", "1;2", 1, 2, 0, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // A new recorder for each row, so that the warning count belongs to this text alone.
        tfRecordingLog log;
        upcItemTradingContract t;
        t.DeserializeFromBuffer(row.text);
        EXPECT_EQ(row.src, t.m_uSrcCityId);
        EXPECT_EQ(row.dst, t.m_uDstCityId);
        EXPECT_EQ(row.volume, t.m_uVolume);
        EXPECT_EQ(row.warnings, log.CountFrom(oxLogType_WARNING, "NETWORK"));
        if (row.warnings)
        {
            EXPECT_EQ(0u, t.m_uMode) << "the rest is not read";
            const tfRecordingLog::Record* r =
                log.FindIf([](const tfRecordingLog::Record& x) { return x.m_iType == oxLogType_WARNING; });
            // Stops here on null, since the next lines read through the pointer.
            ASSERT_NE(nullptr, r);
            EXPECT_EQ(std::string::npos, r->m_sText.find(row.text)) << "the text itself is not logged";
            // The warning names the record type, which is what tells a reader of the log which
            // kind of item was refused.
            EXPECT_NE(std::string::npos, r->m_sText.find("upcItemTradingContract"));
        }
    }
    tfRecordingLog log;
    upcItemCityPopulation p;
    p.DeserializeFromBuffer("-1;5");
    EXPECT_EQ(0u, p.m_uCityId);
    EXPECT_EQ(0u, p.m_uCityPopulation) << "the field after a refused number is not read";
    EXPECT_EQ(1u, log.Count(oxLogType_WARNING));
}

TEST(BatchItemText, NewRecordsHoldZerosAndEmptyStrings)
{
    EXPECT_EQ("", upcItemPlayerConnection().m_strPlayerName);
    ExpectCity(ItemsCity(0, 0, "", "", ""), upcItemCityCreate());
    EXPECT_EQ(0u, upcItemCityDelete().m_uCityId);
    const upcItemTradingContract t;
    // The fields are unsigned, so no negative value can cancel another; short of a wrap, the sum
    // is zero only when each field is.
    EXPECT_EQ(0u, t.m_uSrcCityId + t.m_uDstCityId + t.m_uVolume + t.m_uMode);
    const upcItemCityPopulation p;
    EXPECT_EQ(0u, p.m_uCityId + p.m_uCityPopulation);
}
