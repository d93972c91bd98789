/*
 * Checks how a tag container turns text into tags and back, and how it reads tag references from a
 * save. The fixture declares a small tag tree, and the containers look their words up in it by
 * name. What the lookups report is captured in the log, so the tests count errors as well as
 * comparing tags. The last test builds the saved words by hand, to bring in a reference that a
 * normal save would not hold.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/tfStringTable.h"
#include "ctTagContainer.h"
#include "ctTagManager.h"
#include "cbSave.h"
#include "oxStreamBin.h"
#include "oxXML.h"

namespace
{
// Two roots: Building (declared first, highest bit) and Zone.
struct TagTest : ::testing::Test
{
    void SetUp() override
    {
        oxXML building, zone;
        ASSERT_TRUE(building.Parse("<Building><Shop/><Foundation/></Building>"));
        ASSERT_TRUE(zone.Parse("<Zone><Park/></Zone>"));
        // The last argument decides the order the text test expects: 0x80000000 is above
        // 0x40000000, so tags under Building come before tags under Zone.
        manager.DeclareTag("Building")->Load(*building.GetFirstChild(), nullptr, 0x80000000u);
        manager.DeclareTag("Zone")->Load(*zone.GetFirstChild(), nullptr, 0x40000000u);
    }
    static std::vector<std::string> Names(const ctTagContainer& tags)
    {
        std::vector<std::string> names;
        for (const ctTag* tag : tags.GetTags())
            names.push_back(tag->GetName().c_str());
        return names;
    }
    tfStringTableLog log;
    ctTagManager manager;
};

TEST_F(TagTest, TextsOfTagNames)
{
    struct Case
    {
        const char* m_pName;
        const char* m_pText;
        std::vector<std::string> m_vTags;
        size_t m_uErrors;
    };
    // In the first row Shop and Building share a root and keep their order in the text, while Park
    // moves from first to last. The repeated word shows that reading text keeps duplicates.
    const Case cases[] = {
        {"three names sorted by root", "Park;Shop Building", {"Shop", "Building", "Park"}, 0},
        {"old spelling", "Fundation", {"Foundation"}, 0},
        {"repeated word", "Shop,Shop", {"Shop", "Shop"}, 0},
        {"undeclared word", "Shop Castle", {"Shop"}, 1},
        {"only separators", " ;,.-/[]{}", {}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        log.Clear();
        ctTagContainer tags;
        tags.SetTagsFromText(c.m_pText);
        EXPECT_EQ(c.m_vTags, Names(tags));
        EXPECT_EQ(c.m_uErrors, log.Count(oxLogType_ERROR));
    }
    log.Clear();
    ctTagContainer tags;
    tags.SetTagsFromText("Castle");
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR, "Tag <Castle> is not defined in tag list, check Tags.cfg"));
}

TEST_F(TagTest, JoinedTextReadsBack)
{
    ctTagContainer tags;
    tags.AddTag(manager.GetTag("Shop"));
    tags.AddTag(manager.GetTag("Park"));
    // Unlike reading from text, AddTag skips a tag the container already holds, so the joined text
    // names Shop once.
    tags.AddTag(manager.GetTag("Shop")); // already there
    EXPECT_EQ("Shop;Park", tags.GetTagsText());
    ctTagContainer copy;
    copy.SetTagsFromText(tags.GetTagsText().c_str());
    EXPECT_EQ(tags.GetTags(), copy.GetTags());
    // Names match whatever their case.
    EXPECT_TRUE(copy.HasTag("shop"));
    EXPECT_FALSE(copy.HasTag("Zone"));
    EXPECT_FALSE(copy.HasTag("Castle"));
}
} // namespace

namespace
{
// A saved container whose first reference names an id no tag was registered under:
// the reference is dropped at once, and the final pointer pass never writes into
// the compacted list.
TEST_F(TagTest, ReferenceToAnUnsavedTagIsDroppedBeforeTheListCloses)
{
    ctTag* shop = manager.GetTag("Shop");
    ctTag* park = manager.GetTag("Park");
    ASSERT_NE(nullptr, shop);
    ASSERT_NE(nullptr, park);
    auto bytes = std::make_shared<oxStreamBin>();
    bytes->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    // The registrations below take 5 for Shop and 6 for Park. The container then reads the count 3
    // and the references 99, 5 and 6; 99 matches neither id, so two tags remain.
    const u32 words[] = {5u, 6u, 3u, 99u, 5u, 6u}; // ids of Shop, Park; 3 references
    for (u32 word : words)
    {
        u32 value = word;
        bytes->SerializeU32(value);
    }
    bytes->Seek(0, oxStream::E_SEEK_BEGIN);
    bytes->SetSerializeMode(oxStreamIO::E_IO_READ);
    cbSave save(30, 0);
    save.SetStream(bytes);
    save.RegisterObject(shop);
    save.RegisterObject(park);
    ctTagContainer container;
    ASSERT_TRUE(container.SerializeTags(*bytes, save));
    // Checked before ResolvePointers, since a reference still waiting here would be written later,
    // through an address in a list that has since shrunk.
    EXPECT_EQ(0u, save.GetPendingCount());
    save.ResolvePointers(true);
    ASSERT_EQ(2u, container.GetTags().size());
    EXPECT_EQ(shop, container.GetTags()[0]);
    EXPECT_EQ(park, container.GetTags()[1]);
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR, "ctTagContainer: a tag reference names no saved tag"));
}
} // namespace
