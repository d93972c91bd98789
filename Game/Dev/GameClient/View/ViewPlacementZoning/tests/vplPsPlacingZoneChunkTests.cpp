/*
 * Reads and writes vplPsPlacingZone sections as binary chunks and checks them against golden
 * files, round trips and refused input. Older versions and damaged chunks are put together value
 * by value inside a cbSerializeTag, while the current version comes from a section created from
 * XML. The section's Serialize works in both directions, depending on whether it is given a writer
 * or a reader. Tags and prototypes are resolved through the fixture's world, so a section's
 * pointers can be compared with what the world returns for the same name.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../../ViewPlacement/tests/vplPlacementWorld.h"
#include "ctTagSearch.h"
#include "mpBaseVariable.h"
#include "mpPropertySet.h"

namespace
{
void Str(oxStreamIO& stream, const char* text)
{
    oxString value(text);
    value.SerializeStr(stream);
}

// SerializeU32 fills its argument when the stream is a reader, so it needs a variable; the
// by-value parameter lets callers pass literals.
void U32(oxStreamIO& stream, u32 value) { stream.SerializeU32(value); }

struct PlacingZoneSectionChunk : ::testing::Test
{
    ctTagSearch Search(const char* tag, s32 mode)
    {
        ctTagSearch search;
        search.m_vRequest.emplace_back(world.m_oTags.GetTag(tag), mode, true);
        return search;
    }
    // A stored section of an older version: two categories ("" and "Shops"), one
    // search for the default one, the files plain, placed and one that is gone.
    std::vector<unsigned char> OlderChunk(u16 version)
    {
        auto out = vplPlacementWorld::Writer();
        {
            // The tag sits in an inner block so that it is destroyed, and the chunk finished,
            // before the bytes are taken at the end.
            cbSerializeTag tag(*out, version);
            // Tag-search lists come first: their number, then for each one the category name, the
            // number of searches and the searches.
            U32(*out, 2);
            Str(*out, "");
            U32(*out, 1);
            Search("House", ctTagRequest::ctETagMode_INCLUDE).Serialize(*out);
            Str(*out, "Shops");
            U32(*out, 0);
            // The prototype lists follow in the same shape, with file names in place of searches.
            U32(*out, 2);
            Str(*out, "");
            U32(*out, 1);
            Str(*out, "plain.class");
            Str(*out, "Shops");
            U32(*out, 2);
            Str(*out, "placed.class");
            Str(*out, "gone.class");
            // Version 2 adds one record per category, in the order of the lists above and with no
            // count of its own. A version 1 chunk ends before this point.
            if (version >= 2)
            {
                vplzCoZonePrototypeResult first;
                first.Serialize(*out);
                vplzCoZonePrototypeResult shops;
                shops.m_sCategory = "Shops";
                shops.m_uMin = 2;
                // Lower than the minimum of 2 on purpose: reading raises it, and the version test
                // expects a maximum of 2.
                shops.m_uMax = 1;
                shops.m_uPriority = 7;
                shops.Serialize(*out);
            }
        }
        return vplPlacementWorld::Bytes(*out);
    }
    std::vector<unsigned char> Write(vplPsPlacingZone& section)
    {
        auto out = vplPlacementWorld::Writer();
        EXPECT_TRUE(section.Serialize(*out));
        return vplPlacementWorld::Bytes(*out);
    }
    bool Read(vplPsPlacingZone& section, const std::vector<unsigned char>& bytes)
    {
        auto in = vplPlacementWorld::Reader(bytes.data(), bytes.size());
        const bool ok = section.Serialize(*in);
        // Checked whether or not the read succeeded: the section has to stop exactly at the end of
        // the chunk, neither short of it nor past it.
        EXPECT_EQ(in->GetSize(), in->Tell());
        return ok;
    }
    std::string Golden(const char* file) { return tfGoldenPath("ViewPlacementZoning", file); }

    vplPlacementWorld world;
};
} // namespace

TEST_F(PlacingZoneSectionChunk, OlderVersionsAreGoldenAndRead)
{
    for (u16 version : {u16(1), u16(2)})
    {
        SCOPED_TRACE(version);
        const std::vector<unsigned char> bytes = OlderChunk(version);
        const std::string file = "placingzone_v" + std::to_string(version) + ".bin";
        // The built bytes are compared with the golden file first; the section is then read from
        // the file's content, so the stored form itself is what gets tested.
        tfExpectGolden(Golden(file.c_str()), bytes);
        std::vector<unsigned char> golden;
        ASSERT_TRUE(tfReadGolden(Golden(file.c_str()), golden));
        vplPsPlacingZone section;
        ASSERT_TRUE(Read(section, golden));
        ASSERT_EQ(2u, section.GetCategories().GetCount());
        EXPECT_STREQ("Shops", section.GetCategories()[1].m_sCategory.c_str());
        // Version 1 carries no category records, so priority and maximum keep their defaults of 0
        // and E_NONE.
        EXPECT_EQ(version >= 2 ? 7u : 0u, section.GetCategories()[1].m_uPriority);
        EXPECT_EQ(version >= 2 ? 2u : vplzCoZonePrototypeResult::E_NONE, section.GetCategories()[1].m_uMax);
        ASSERT_EQ(1u, section.GetTagSearches()[0].size());
        EXPECT_EQ(world.m_oTags.GetTag("House"), section.GetTagSearches()[0][0].GetRequests()[0].m_pTag);
        ASSERT_EQ(1u, section.GetPrototypes()[0].size());
        // The file that no longer loads is left out.
        ASSERT_EQ(1u, section.GetPrototypes()[1].size());
        EXPECT_EQ(world.m_oEntities.GetPrototype("placed.class"), section.GetPrototypes()[1][0]);
        // Rewritten in the current form, which reads back to the same bytes.
        const std::vector<unsigned char> current = Write(section);
        vplPsPlacingZone again;
        ASSERT_TRUE(Read(again, current));
        // The older bytes cannot be expected back, since writing uses the current form; what must
        // hold is that a second read and write changes nothing more.
        EXPECT_EQ(current, Write(again));
    }
}

TEST_F(PlacingZoneSectionChunk, CurrentVersionIsGoldenAndRewrittenIdentical)
{
    // Fills every part that is stored: a prototype and a search for the unnamed category, a second
    // category with limits, a file and a search, and a parameter. OlderChunk writes no parameters,
    // so this is the test that covers them.
    oxXML document;
    ASSERT_TRUE(document.Parse("<Z><DefaultPrototype>plain.class</DefaultPrototype>"
                               "<TagSearch><Request Type=\"OPTIONAL\">Park</Request></TagSearch>"
                               "<Category Min=\"1\" Max=\"4\" Priority=\"3\" AggregateTags=\"0\">Shops"
                               "<PrototypeFile>numbered.class</PrototypeFile>"
                               "<TagSearch><Request>Shop</Request></TagSearch></Category>"
                               "<Parameters><SnapDistance Type=\"u32\">30</SnapDistance></Parameters></Z>"));
    vplPsPlacingZone section;
    ASSERT_TRUE(section.Create(&document, document.GetFirstChild()));
    tfExpectGolden(Golden("placingzone_v3.bin"), Write(section));
    std::vector<unsigned char> golden;
    ASSERT_TRUE(tfReadGolden(Golden("placingzone_v3.bin"), golden));
    vplPsPlacingZone read;
    ASSERT_TRUE(Read(read, golden));
    ASSERT_EQ(2u, read.GetCategories().GetCount());
    const vplzCoZonePrototypeResult& shops = read.GetCategories()[1];
    EXPECT_EQ(1u, shops.m_uMin);
    EXPECT_EQ(4u, shops.m_uMax);
    EXPECT_EQ(3u, shops.m_uPriority);
    EXPECT_FALSE(shops.m_bAggregateTags);
    EXPECT_EQ(world.m_oEntities.GetPrototype("numbered.class"), read.GetPrototypes()[1][0]);
    EXPECT_EQ(ctTagRequest::ctETagMode_OPTIONAL, read.GetTagSearches()[0][0].GetRequests()[0].m_eMode);
    mpProperty* snap = read.GetParameters()->FindByPath("SnapDistance");
    ASSERT_NE(nullptr, snap);
    u32 value = 0;
    ASSERT_TRUE(snap->GetVariable(mpPropertyTree::s_GetPlaceholderInstance())->GetAsU32(value));
    EXPECT_EQ(30u, value);
    EXPECT_EQ(golden, Write(read));
}

TEST_F(PlacingZoneSectionChunk, CountsThatCannotFitFailAndLeaveTheSection)
{
    // m_Body writes only the content of the chunk; the loop adds the tag and the marker. A null
    // m_pError means that any logged error will do.
    struct Case
    {
        const char* m_pName;
        std::function<void(oxStreamIO&)> m_Body;
        const char* m_pError;
    };
    const std::vector<Case> cases = {
        {"huge list count", [](oxStreamIO& s) { U32(s, 0xFFFFFFFFu); },
         "vplPsPlacingZone : 4294967295 tag-search lists cannot fit in the 0 bytes left"},
        {"list count past the end",
         [](oxStreamIO& s) {
             // The count is refused before the first list is read: the 10 bytes still left are the
             // whole name "A" (6) and its zero count (4).
             U32(s, 3);
             Str(s, "A");
             U32(s, 0);
         },
         "vplPsPlacingZone : 3 tag-search lists cannot fit in the 10 bytes left"},
        {"huge search count",
         [](oxStreamIO& s) {
             // 0x40000000 times 4 is 2 to the power of 32, which wraps to 0 in 32 bits, so a size
             // computed that way would seem to fit.
             U32(s, 1);
             Str(s, "A");
             U32(s, 0x40000000u);
         },
         "vplPsPlacingZone : 1073741824 tag searches cannot fit in the 0 bytes left"},
        {"huge file count",
         [](oxStreamIO& s) {
             // Zero tag-search lists, so that reading goes straight on to the prototype lists.
             U32(s, 0);
             U32(s, 1);
             Str(s, "A");
             U32(s, 0x7FFFFFFFu);
         },
         "vplPsPlacingZone : 2147483647 prototype files cannot fit in the 0 bytes left"},
        {"stream ends inside a list",
         [](oxStreamIO& s) {
             // One list is plausible for the bytes left, so the count passes and reading fails
             // later, where the number of searches should follow the name.
             U32(s, 1);
             Str(s, "A");
         },
         nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        auto out = vplPlacementWorld::Writer();
        {
            cbSerializeTag tag(*out, 3);
            c.m_Body(*out);
        }
        // Written after the tag is closed, so it lies behind the chunk and shows at the end where
        // the reader was left.
        U32(*out, 0xC0FFEEu);
        oxXML document;
        ASSERT_TRUE(document.Parse("<Z><Category>Keep<PrototypeFile>plain.class</PrototypeFile></Category></Z>"));
        // The section is filled beforehand, because a failed read must keep the old content: the
        // unnamed category, "Keep" and its one prototype.
        vplPsPlacingZone section;
        ASSERT_TRUE(section.Create(&document, document.GetFirstChild()));
        // The world and its log are shared by all cases, so errors are compared with the number
        // before this read. The exact messages differ from case to case, which is why each may be
        // expected once in the whole log.
        const size_t before = world.m_oLog.Count(oxLogType_ERROR);
        auto in = vplPlacementWorld::Reader(out->GetBuffer(), out->GetSize());
        EXPECT_FALSE(section.Serialize(*in));
        EXPECT_LT(before, world.m_oLog.Count(oxLogType_ERROR));
        if (c.m_pError)
        {
            EXPECT_EQ(1u, world.m_oLog.Count(oxLogType_ERROR, c.m_pError));
        }
        ASSERT_EQ(2u, section.GetCategories().GetCount());
        EXPECT_STREQ("Keep", section.GetCategories()[1].m_sCategory.c_str());
        EXPECT_EQ(1u, section.GetPrototypes()[1].size());
        // The reader stands after the refused chunk.
        u32 next = 0;
        in->SerializeU32(next);
        EXPECT_EQ(0xC0FFEEu, next);
    }
}

// A version 2 record repeats its category's name. When the two differ, the name from the lists
// wins, while the other values of the record still apply.
TEST_F(PlacingZoneSectionChunk, CategoryRecordKeepsTheNameItIsFiledUnder)
{
    auto out = vplPlacementWorld::Writer();
    {
        cbSerializeTag tag(*out, 2);
        U32(*out, 2);
        Str(*out, "");
        U32(*out, 0);
        Str(*out, "Shops");
        U32(*out, 0);
        U32(*out, 0);
        vplzCoZonePrototypeResult first;
        first.Serialize(*out);
        vplzCoZonePrototypeResult renamed;
        // Filed second, under "Shops", but calling itself unnamed. Taking this name over would
        // leave two unnamed categories; the priority of 2 shows that the record was read all the
        // same.
        renamed.m_sCategory = "";
        renamed.m_uPriority = 2;
        renamed.Serialize(*out);
    }
    const std::vector<unsigned char> bytes = vplPlacementWorld::Bytes(*out);
    vplPsPlacingZone section;
    ASSERT_TRUE(Read(section, bytes));
    ASSERT_EQ(2u, section.GetCategories().GetCount());
    EXPECT_STREQ("Shops", section.GetCategories()[1].m_sCategory.c_str());
    EXPECT_EQ(2u, section.GetCategories()[1].m_uPriority);
    const std::vector<unsigned char> current = Write(section);
    vplPsPlacingZone again;
    ASSERT_TRUE(Read(again, current));
    EXPECT_EQ(current, Write(again));
}
