/*
 * Checks how a display section is written, read back and queried. Sections or hand-laid fields go
 * into a memory stream, whose bytes are mostly compared with a stored golden file and then copied
 * into a second stream for a fresh section to read. Reading must end exactly at the end of the
 * data, which shows that each version takes just the fields it holds. The remaining tests query a
 * section directly for its properties, its models and its marketing links. All of them rely on the
 * fixture, which sets the static save state and the section pool before a section is made.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cbSave.h"
#include "TestSupport/ceTestWorld.h"
#include "dbPsDisplay.h"
#include "mpBaseVariable.h"
#include "mpIterator.h"
#include "oxStreamBin.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"

namespace
{
std::shared_ptr<oxStreamBin> Writer()
{
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    return out;
}

// The bytes are copied, so the reader does not depend on the writer's position or mode. It is
// rewound before reading so that the first field is read from the start.
std::shared_ptr<oxStreamBin> Reader(oxStreamBin& written)
{
    auto in = std::make_shared<oxStreamBin>();
    in->CopyFromBuffer(written.GetBuffer(), written.GetSize());
    in->Seek(0, oxStream::E_SEEK_BEGIN);
    in->SetSerializeMode(oxStreamIO::E_IO_READ);
    return in;
}

// SerializeStr is a member of the string it handles, so the literal needs an oxString of its own
// first.
void Str(oxStreamIO& stream, const char* text)
{
    oxString value(text);
    value.SerializeStr(stream);
}

struct DisplaySectionTest : ::testing::Test
{
    void SetUp() override
    {
        // The save version and the chunk size state are static and outlast a test. They are set
        // before any stream is used, and TearDown puts the version back to 0.
        cbSave::s_uCurrentVersion = 30;
        cbSave::s_SetChunkSizeState(nullptr, nullptr);
        // The name, element name and type id are given before Init. A section made on its own
        // finds this pool through GetPool, as the first test checks.
        pool.SetName("DISPLAY");
        pool.SetElementName("Display");
        pool.SetTypeId(1);
        pool.Init();
    }
    void TearDown() override
    {
        pool.Exit();
        cbSave::s_uCurrentVersion = 0;
    }
    tfRecordingLog log;
    ceTestWorld world;
    ceTypedPrototypeSectionPool<dbPsDisplay> pool;
};

TEST_F(DisplaySectionTest, CurrentFormIsGolden)
{
    dbPsDisplay section;
    EXPECT_EQ(&pool, section.GetPool());
    // The text fields all get different values, so two fields written in the wrong order change
    // the bytes.
    section.m_sModel = "house.nif";
    section.m_sPlaceholder = "box.nif";
    section.m_bFundamentUse = false;
    section.m_sFundamentModel = "base.nif";
    section.m_bEditModeOnly = true;
    section.m_sThumb = "thumb.png";
    section.m_sSelectionLayer = "sel";
    section.m_sWebLink1Name = "one";
    section.m_sWebLink1Url = "http://one";
    section.m_sDescription = "desc";
    section.m_sPlacementModel = "place.nif";
    section.m_sWebLink2Name = "two";
    section.m_sWebLink2Url = "http://two";
    auto out = Writer();
    ASSERT_TRUE(section.Serialize(*out));
    // The stored bytes pin the layout itself. Reading back alone would still succeed if the writer
    // and the reader changed in the same way, while existing data could no longer be read.
    tfExpectGolden(tfGoldenPath("DisplayBase", "display_v6.bin"),
                   std::vector<unsigned char>(out->GetBuffer(), out->GetBuffer() + out->GetSize()));
    dbPsDisplay read;
    auto in = Reader(*out);
    ASSERT_TRUE(read.Serialize(*in));
    EXPECT_EQ(in->GetSize(), in->Tell());
    EXPECT_STREQ("house.nif", read.GetModel()->c_str());
    EXPECT_FALSE(read.UsesFundament());
    EXPECT_TRUE(read.IsEditModeOnly());
    // The second link's address is the last field of the layout, so a correct value here means
    // that no earlier field was read with the wrong length.
    EXPECT_STREQ("http://two", read.m_sWebLink2Url.c_str());
    EXPECT_STREQ("place.nif", read.GetPlacementModel()->c_str());
}

TEST_F(DisplaySectionTest, OlderVersionsReadWhatTheyHold)
{
    struct Case
    {
        u16 m_uVersion;
        const char* m_pThumb;
        const char* m_pLayer;
        const char* m_pDescription;
        const char* m_pPlacement;
        const char* m_pLink2;
    };
    // Each row names what a reader must find in that version. Version 2 adds the thumb, 3 the
    // selection layer, 4 the first link and the description, 5 the placement model and 6 the
    // second link. A field the version lacks must stay empty.
    const Case cases[] = {
        {1, "", "", "", "", ""},    {2, "t", "", "", "", ""},    {3, "t", "l", "", "", ""},
        {4, "t", "l", "d", "", ""}, {5, "t", "l", "d", "p", ""}, {6, "t", "l", "d", "p", "w2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_uVersion);
        auto out = Writer();
        const std::string golden = "display_v" + std::to_string(c.m_uVersion) + ".bin";
        {
            // The inner scope ends the tag before the buffer is compared or read, so anything it
            // does on destruction is already in the bytes.
            cbSerializeTag tag(*out, c.m_uVersion);
            Str(*out, "m");
            Str(*out, "ph");
            // Variables rather than literals, since SerializeU8 is handed something it can also
            // read into. The use flag is 1 because GetFundamentModel answers an empty text when
            // the fundament is not used, and the "fm" check below would fail.
            u8 use = 1, edit = 0;
            out->SerializeU8(use);
            Str(*out, "fm");
            out->SerializeU8(edit);
            // The fields only ever grow at the end. Version 3, for example, writes the five common
            // fields, then "t" and "l", and stops there.
            if (c.m_uVersion >= 2)
                Str(*out, "t");
            if (c.m_uVersion >= 3)
                Str(*out, "l");
            if (c.m_uVersion >= 4)
            {
                Str(*out, "w1");
                Str(*out, "u1");
                Str(*out, "d");
            }
            if (c.m_uVersion >= 5)
                Str(*out, "p");
            if (c.m_uVersion >= 6)
            {
                Str(*out, "w2");
                Str(*out, "u2");
            }
        }
        // Version 6 is left out because display_v6.bin belongs to CurrentFormIsGolden, which fills
        // the section with other texts; these bytes would not match it.
        if (c.m_uVersion < 6)
            tfExpectGolden(tfGoldenPath("DisplayBase", golden.c_str()),
                           std::vector<unsigned char>(out->GetBuffer(), out->GetBuffer() + out->GetSize()));
        dbPsDisplay read;
        auto in = Reader(*out);
        EXPECT_TRUE(read.Serialize(*in));
        // A reader that expected a field of a later version would run past the end, and one that
        // skipped a field would stop short of it.
        EXPECT_EQ(in->GetSize(), in->Tell());
        EXPECT_STREQ("m", read.GetModel()->c_str());
        EXPECT_STREQ("fm", read.GetFundamentModel()->c_str());
        EXPECT_STREQ(c.m_pThumb, read.GetThumb()->c_str());
        EXPECT_STREQ(c.m_pLayer, read.GetSelectionLayer()->c_str());
        // From version 4 on, the description follows the first link's name and address, so it
        // comes out as "d" only if both were read before it.
        EXPECT_STREQ(c.m_pDescription, read.m_sDescription.c_str());
        EXPECT_STREQ(c.m_pPlacement, read.GetPlacementModel()->c_str());
        EXPECT_STREQ(c.m_pLink2, read.m_sWebLink2Name.c_str());
    }
}

// The oldest chunks hold the section's properties as a tree.
TEST_F(DisplaySectionTest, VersionZeroIsAPropertyTree)
{
    dbPsDisplay section;
    section.m_sModel = "old.nif";
    section.m_bFundamentUse = false;
    section.m_sFundamentModel = "base.nif";
    section.m_sWebLink2Url = "http://two";
    section.m_sPlacementModel = "place.nif";
    auto out = Writer();
    {
        // The tag carries version 0, which sends the reader to the property tree instead of the
        // fixed field order.
        cbSerializeTag tag(*out, 0);
        mpIterator iterator;
        section.GetIterator(iterator);
        ASSERT_TRUE(iterator.SerializeAll(*out, 3));
    }
    tfExpectGolden(tfGoldenPath("DisplayBase", "display_v0.bin"),
                   std::vector<unsigned char>(out->GetBuffer(), out->GetBuffer() + out->GetSize()));
    dbPsDisplay read;
    auto in = Reader(*out);
    ASSERT_TRUE(read.Serialize(*in));
    EXPECT_EQ(in->GetSize(), in->Tell());
    EXPECT_STREQ("old.nif", read.GetModel()->c_str());
    EXPECT_FALSE(read.UsesFundament());
    // Read from the field and not through GetFundamentModel: the fundament is not used here, so
    // the query would answer an empty text and clear the field as well.
    EXPECT_STREQ("base.nif", read.m_sFundamentModel.c_str());
    EXPECT_STREQ("http://two", read.m_sWebLink2Url.c_str());
    EXPECT_STREQ("place.nif", read.GetPlacementModel()->c_str());
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR));

    // A damaged tree is refused and the stream still ends after the chunk.
    auto bad = Writer();
    {
        cbSerializeTag tag(*bad, 0);
        // A lone string stands where the tree should begin.
        Str(*bad, "tree");
    }
    dbPsDisplay refused;
    auto badIn = Reader(*bad);
    EXPECT_FALSE(refused.Serialize(*badIn));
    // Even after a refusal the position is behind the chunk, so data following it could still be
    // read.
    EXPECT_EQ(badIn->GetSize(), badIn->Tell());
}

TEST_F(DisplaySectionTest, PropertiesByPath)
{
    dbPsDisplay section;
    section.m_sThumb = "t.png";
    // The property is a live view of the field and not a copy: the FromString below changes what
    // GetThumb answers.
    mpBaseVariable* thumb = section.GetProperty("Display/Thumb");
    ASSERT_NE(nullptr, thumb);
    oxString text;
    thumb->ToString(text);
    EXPECT_STREQ("t.png", text.c_str());
    ASSERT_TRUE(thumb->FromString(oxString("u.png")));
    EXPECT_STREQ("u.png", section.GetThumb()->c_str());
    // Groups nest in a path, and a path that names nothing gives null.
    EXPECT_NE(nullptr, section.GetProperty("Display/Fundament/Use"));
    EXPECT_EQ(nullptr, section.GetProperty("Display/Nothing"));
}

TEST_F(DisplaySectionTest, FundamentModelIsNormalisedInPlaceOnItsFirstQuery)
{
    struct Row
    {
        bool m_bUse;
        const char* m_pModel;
        const char* m_pAnswer;
    };
    // The use flag decides first: without it any model is emptied, "base.nif" included. With it a
    // given model is kept, and only an empty one is replaced by the default.
    const Row rows[] = {
        {true, "", "data/gfx/building/b_socle.sgbin"}, // the defaults: no section says anything
        {false, "base.nif", ""},
        {true, "base.nif", "base.nif"},
        {false, "", ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_pModel);
        dbPsDisplay section;
        section.m_bFundamentUse = row.m_bUse;
        section.m_sFundamentModel = row.m_pModel;
        // The order of the three checks matters. The first query rewrites the field, the second
        // line sees the rewritten text, and the third shows that a further query leaves it alone.
        // For false and "base.nif" all three give an empty text.
        EXPECT_STREQ(row.m_pAnswer, section.GetFundamentModel()->c_str());
        EXPECT_STREQ(row.m_pAnswer, section.m_sFundamentModel.c_str());
        EXPECT_STREQ(row.m_pAnswer, section.GetFundamentModel()->c_str());
    }
    // The section a prototype without DISPLAY section gets holds the defaults.
    EXPECT_STREQ(dbPsDisplay::kDefaultFundamentModel, dbPsDisplay().GetFundamentModel()->c_str());
}

TEST_F(DisplaySectionTest, ThePlacementModelStandsForAnEmptyLotOnly)
{
    dbPsDisplay section;
    section.m_sModel = "house.nif";
    // The state is passed by pointer so that null can mean that there is none. Only 0 selects the
    // placement model here; 1 and null both show the normal model.
    const s32 empty = 0, constructing = 1;
    struct Row
    {
        const char* m_pName;
        const char* m_pPlacement;
        const s32* m_pState;
        const char* m_pShown;
    };
    const Row rows[] = {
        {"empty lot", "place.nif", &empty, "place.nif"},
        {"empty lot without placement model", "", &empty, "house.nif"},
        {"under construction", "place.nif", &constructing, "house.nif"},
        {"no construction state", "place.nif", nullptr, "house.nif"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_pName);
        // Only the placement model changes from row to row, so the query must leave the section's
        // own model untouched.
        section.m_sPlacementModel = row.m_pPlacement;
        EXPECT_STREQ(row.m_pShown, section.GetModelForState(row.m_pState)->c_str());
    }
}

TEST_F(DisplaySectionTest, MarketingTextsNeedTheFirstLinkAndSecureAddresses)
{
    struct Row
    {
        const char* m_pName;
        const char* m_pLink1Name;
        const char* m_pLink1Url;
        const char* m_pLink2Url;
        bool m_bTable;
        const char* m_pLink2Kept; // the second address handed on
        size_t m_uErrors;
    };
    // The first link decides whether there is a table at all, and the second can only lose its
    // address. A missing value is silent, while an address that is present but does not use https
    // is reported once. In the last row the table is still handed on, with the second address
    // empty and one error logged.
    const Row rows[] = {
        {"both links secure", "one", "https://one.example", "https://two.example", true, "https://two.example", 0},
        {"no first address", "one", "", "https://two.example", false, "", 0},
        {"no first name", "", "https://one.example", "", false, "", 0},
        {"plain first address", "one", "http://one.example", "", false, "", 1},
        {"a script address", "one", "javascript:alert(1)", "", false, "", 1},
        {"plain second address", "one", "https://one.example", "http://two.example", true, "", 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_pName);
        dbPsDisplay section;
        section.m_sWebLink1Name = row.m_pLink1Name;
        section.m_sWebLink1Url = row.m_pLink1Url;
        section.m_sWebLink2Name = "two";
        section.m_sWebLink2Url = row.m_pLink2Url;
        section.m_sDescription = "desc";
        // Cleared for each row, so the error count is that row's alone.
        log.Clear();
        dbPsDisplayMarketing table;
        ASSERT_EQ(row.m_bTable, section.GetMarketing(table));
        EXPECT_EQ(row.m_uErrors, log.Count(oxLogType_ERROR));
        // Without a table there are no contents to compare; the result and the error count are the
        // whole check.
        if (!row.m_bTable)
            continue;
        EXPECT_STREQ(row.m_pLink1Url, table.m_sWebLink1Url.c_str());
        EXPECT_STREQ("desc", table.m_sDescription.c_str());
        EXPECT_STREQ(row.m_pLink2Kept, table.m_sWebLink2Url.c_str());
    }
}
} // namespace
