// The RESOURCEAGENT section: its entries from the prototype file, its property
// paths, and its save chunk with entries of every version.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestSupport/tfGolden.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "oxXML.h"
#include "srsResourceTestWorld.h"

namespace
{
// Sections come either from XML text through Create or from entries pushed in by hand. The base
// world supplies the resource types that the names are looked up in.
class ResourceAgentSection : public srsResourceTestWorld
{
protected:
    // The section made from the element text of a prototype file named "farm.class".
    std::unique_ptr<scPsResourceAgent> Create(const std::string& body)
    {
        // The document ends with this function while the section lives on, so the tests rely on
        // the section keeping what it needs after Create.
        oxXML document;
        EXPECT_TRUE(document.Parse(("<ResourceComponent>" + body + "</ResourceComponent>").c_str()));
        auto section = std::make_unique<scPsResourceAgent>();
        EXPECT_TRUE(section->Create(&document, document.GetFirstChild()));
        return section;
    }
    static std::string Entry(const std::string& tag, const std::string& name, const std::string& number,
                             const std::string& extra = "")
    {
        // An empty name or number leaves its element out entirely, which is how the tests make
        // incomplete entries. The extra text goes in unchanged before the closing tag.
        std::string text = "<" + tag + ">";
        if (!name.empty())
            text += "<ResourceName>" + name + "</ResourceName>";
        if (!number.empty())
            text += "<ResourceNumber>" + number + "</ResourceNumber>";
        return text + extra + "</" + tag + ">";
    }
};
} // namespace

TEST_F(ResourceAgentSection, EntriesFromTheFile)
{
    // The entries are out of order on purpose and must come back sorted by the number in their
    // tag, as numbers and not as text: 1, 3, 7, 8, 9, 200. Requirement0 and Requirement201 are
    // dropped, so six of the eight remain.
    const auto section = Create(
        "<MaxRequirement>" + Entry("Requirement3", "goods", "30") + Entry("Requirement0", "food", "1") +
        Entry("Requirement1", "Food", "10") + Entry("Requirement201", "food", "2") +
        Entry("Requirement200", "energy", "200") + Entry("Requirement7", "", "4") + Entry("Requirement8", "food", "") +
        Entry("Requirement9", "food", "-1", "<ResourceUnitMinPriceBenef>2.5</ResourceUnitMinPriceBenef>") +
        "</MaxRequirement><MaxProduction>" + Entry("Production2", "food", "6") +
        Entry("Production1", "goods", "", "<ResourceUnitMinPriceBenef>1.25</ResourceUnitMinPriceBenef>") +
        Entry("Production4", "", "") + "</MaxProduction>");
    // "Food" with 10 is stored as "food". An entry without a name or number stays in the list with
    // an empty name or 0. The number -1 becomes 0, and the 2.5 benefit of that entry is not kept.
    const struct
    {
        const char* name;
        u32 number;
        f64 benefit;
    } requirements[] = {{"food", 10, 0.0}, {"goods", 30, 0.0}, {"", 4, 0.0},
                        {"food", 0, 0.0},  {"food", 0, 0.0},   {"energy", 200, 0.0}},
      productions[] = {{"goods", 0, 1.25}, {"food", 6, 0.0}, {"", 0, 0.0}};
    // Taking the table as const auto& lets arrays of different lengths through, so the count
    // passed in must match the table. A failed ASSERT leaves only this lambda, and the other list
    // is still checked.
    const auto check = [&](const oxVector<srsResourceMaxFlow>& entries, const auto& expected, size_t count) {
        ASSERT_EQ(entries.size(), count);
        for (size_t i = 0; i < count; ++i)
        {
            EXPECT_STREQ(entries[i].GetResourceName().c_str(), expected[i].name) << i;
            // An entry without a name has no type. Otherwise the pointer itself must be the one
            // the world holds for that name.
            EXPECT_EQ(entries[i].GetResourceType(), *expected[i].name ? Type(expected[i].name) : nullptr) << i;
            EXPECT_EQ(entries[i].m_uResourceNumber, expected[i].number) << i;
            EXPECT_EQ(entries[i].m_dResourceUnitMinPriceBenef, expected[i].benefit) << i;
        }
    };
    check(section->GetRequirements(), requirements, 6);
    check(section->GetProductions(), productions, 3);
    // The document is parsed from text and given no file name, so the brackets in the messages are
    // empty.
    const std::string file = "scPsResourceAgent::Create error in file <> ";
    EXPECT_EQ(m_Log.Count(oxLogType_ERROR, file + "missing resource name"), 1u);
    EXPECT_EQ(m_Log.Count(oxLogType_ERROR, file + "missing resource number"), 1u);
    EXPECT_EQ(m_Log.Count(oxLogType_ERROR, file + "negative resource number -1 in <Requirement9>"), 1u);
    // The input has three entries without a number and two without a name, yet one report of each
    // is expected. With the negative number that makes three errors, so an incomplete entry is not
    // necessarily an error.
    EXPECT_EQ(m_Log.CountTypes(oxLogType_ERROR), 3u);
}

TEST_F(ResourceAgentSection, UnknownNamesAssertAndStayEmpty)
{
    const auto section = Create("<MaxRequirement>" + Entry("Requirement1", "stone", "3") + "</MaxRequirement>");
    // The entry is not dropped for its unknown name. It stays in its place without a type, so the
    // positions of other entries would not shift.
    ASSERT_EQ(section->GetRequirements().size(), 1u);
    EXPECT_TRUE(section->GetRequirements()[0].GetResourceName().IsEmpty());
    EXPECT_EQ(section->GetRequirements()[0].GetResourceType(), nullptr);
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "srsResourceMaxFlow::SetResource <stone> is not valid", "pResourceInfo"));
}

TEST_F(ResourceAgentSection, PropertyPaths)
{
    // The tags are numbered without gaps from 1, so the number in a path and the position in the
    // list agree: Requirement1 is entry 0.
    const auto section =
        Create("<MaxRequirement>" + Entry("Requirement1", "food", "1") + Entry("Requirement2", "goods", "2") +
               Entry("Requirement3", "energy", "3") + "</MaxRequirement><MaxProduction>" +
               Entry("Production1", "food", "9") + "</MaxProduction>");
    // A null value means that the path must have no property. Requirement5 and Production2 lie
    // past the three requirements and the one production.
    ExpectPaths({{"ResourceComponent/MaxRequirement/Requirement3/ResourceNumber", "3"},
                 {"ResourceComponent/MaxRequirement/Requirement2/ResourceName", "goods"},
                 {"ResourceComponent/MaxRequirement/Requirement5/ResourceNumber", nullptr},
                 {"ResourceComponent/MaxProduction/Production1/ResourceNumber", "9"},
                 {"ResourceComponent/MaxProduction/Production2/ResourceNumber", nullptr}},
                [&](const char* path) { return section->GetProperty(path); });
    // Writing a name goes through SetResource.
    mpBaseVariable* name = section->GetProperty("ResourceComponent/MaxRequirement/Requirement1/ResourceName");
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(name->FromString(oxString("Energy")));
    // The resource type has followed the new text, and "Energy" was found despite its capital.
    EXPECT_EQ(section->GetRequirements()[0].GetResourceType(), Type("energy"));
}

TEST_F(ResourceAgentSection, GoldenChunksWithEntriesOfEachVersion)
{
    scPsResourceAgent section;
    section.GetRequirements().push_back(MakeEntry({"food", 4}));
    section.GetProductions().push_back(MakeEntry({"goods", 7, 3.5}));
    section.GetProductions().push_back(MakeEntry({"energy", 2}));
    // SerializeEntriesAt writes the entries in a chosen older version, so the golden file of each
    // version can be made and compared by current code.
    const auto write = [](scPsResourceAgent& s, u16 entryVersion) {
        auto out = NewWriter();
        EXPECT_TRUE(s.SerializeEntriesAt(*out, entryVersion));
        return BytesOf(*out);
    };
    // The version is unsigned, so it is tested before it is lowered: the body runs from
    // E_CHUNK_VERSION down to 0 and then stops. A condition of version >= 0 would never end.
    for (u16 version = srsResourceMaxFlow::E_CHUNK_VERSION + 1; version-- > 0;)
    {
        const std::string file = "resource_section_entries_v" + std::to_string(version) + ".bin";
        tfExpectGolden(tfGoldenPath("SimResource", file.c_str()), write(section, version));
        std::vector<u8> bytes;
        ASSERT_TRUE(tfReadGolden(tfGoldenPath("SimResource", file.c_str()), bytes)) << file;
        scPsResourceAgent read;
        // The list holds five entries before the load. Two afterwards show that loading replaces
        // the content, since appending would give seven.
        read.GetProductions().resize(5);
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        ASSERT_TRUE(read.Serialize(*in)) << file;
        EXPECT_EQ(in->Tell(), in->GetSize()) << file;
        ASSERT_EQ(read.GetRequirements().size(), 1u) << file;
        ASSERT_EQ(read.GetProductions().size(), 2u) << file;
        EXPECT_EQ(read.GetRequirements()[0].GetResourceType(), Type("food")) << file;
        EXPECT_EQ(read.GetProductions()[0].GetResourceType(), Type("goods")) << file;
        EXPECT_EQ(read.GetProductions()[0].m_uResourceNumber, 7u) << file;
        EXPECT_EQ(read.GetProductions()[1].m_uResourceNumber, 2u) << file;
        // The benefit is not part of the chunk.
        EXPECT_EQ(read.GetProductions()[0].m_dResourceUnitMinPriceBenef, 0.0) << file;
        // Writing what was read at the same version must give the same bytes, which also covers
        // content that the checks above do not name.
        EXPECT_EQ(write(read, version), bytes) << file;
    }
    // A version-0 entry may hold a name with capitals: it is lower-cased.
    std::vector<u8> bytes;
    ASSERT_TRUE(tfReadGolden(tfGoldenPath("SimResource", "resource_section_entries_v0.bin"), bytes));
    const std::string food = "food";
    // The first match is the name in the requirement entry. Changing one letter keeps the length,
    // so the rest of the chunk still lines up.
    auto at = std::search(bytes.begin(), bytes.end(), food.begin(), food.end());
    ASSERT_NE(at, bytes.end());
    *at = 'F';
    auto in = ReaderOf(bytes.data(), (u32)bytes.size());
    scPsResourceAgent read;
    ASSERT_TRUE(read.Serialize(*in));
    EXPECT_STREQ(read.GetRequirements()[0].GetResourceName().c_str(), "food");
    EXPECT_EQ(read.GetRequirements()[0].GetResourceType(), Type("food"));
    // The two log types are combined as a mask. Neither the old versions nor the name with a
    // capital may report anything.
    EXPECT_EQ(m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT), 0u);
}

TEST_F(ResourceAgentSection, CountsThatCannotFitAreRefused)
{
    scPsResourceAgent section;
    section.GetRequirements().push_back(MakeEntry({"food", 4}));
    auto out = NewWriter();
    ASSERT_TRUE(section.Serialize(*out));
    // The section has no productions, so this count is 0 and no entry bytes follow it. Setting one
    // of its bytes to 0x7F makes it at least 127.
    std::vector<u8> bytes = BytesOf(*out);
    // The production count is the chunk's last word.
    bytes[bytes.size() - 2] = 0x7F;
    auto in = ReaderOf(bytes.data(), (u32)bytes.size());
    scPsResourceAgent read;
    EXPECT_FALSE(read.Serialize(*in));
    // The list must still be empty after the refusal, so the false count may not leave default
    // entries behind.
    EXPECT_TRUE(read.GetProductions().empty());
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "records cannot fit"));
}
