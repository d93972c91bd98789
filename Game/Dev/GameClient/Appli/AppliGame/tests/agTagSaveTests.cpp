#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbChunkBytes.h"
#include "agTagManager.h"
#include "cbSave.h"
#include "ctTagManager.h"
#include "oxStreamBin.h"

namespace
{
constexpr s32 kTagSaveVersion = 37;

// The game's tag manager saving its tags by name, with the references to them written
// after its chunk as the objects holding tags write them.
class TagSave : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_uOldVersion = cbSave::s_uCurrentVersion;
        cbSave::s_uCurrentVersion = 21; // chunks with a byte version and a 3-byte size
    }
    void TearDown() override { cbSave::s_uCurrentVersion = m_uOldVersion; }

    static std::unique_ptr<agTagManager> Manager(const std::vector<const char*>& names)
    {
        auto manager = std::make_unique<agTagManager>();
        EXPECT_TRUE(manager->Init());
        for (const char* name : names)
            EXPECT_NE(nullptr, manager->DeclareTag(name)) << name;
        return manager;
    }
    // The manager's chunk, then one reference to each of its tags.
    static std::vector<u8> Save(agTagManager& manager)
    {
        auto out = sbNewWriter();
        cbSave save(kTagSaveVersion, 0);
        save.SetStream(out);
        EXPECT_TRUE(manager.Serialize(*out, save));
        for (u32 i = 0; i < manager.GetTagCount(); ++i)
        {
            ctTag* tag = manager.GetTagByIndex(i);
            save.SerializePointer(tag);
        }
        return sbBytesOf(*out);
    }

    ceTestStringTable m_oStrings;
    u32 m_uOldVersion = 0;
};

TEST_F(TagSave, NoTagsWriteAChunkOfTheCountAlone)
{
    auto manager = Manager({});
    // Version 0, the chunk's 3-byte size (itself and the count), the count 0.
    const std::vector<u8> golden = {0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(golden, Save(*manager));
    manager.reset(); // one tag manager at a time

    auto loaded = Manager({"Kept"});
    auto in = sbReaderOf(golden.data(), (u32)golden.size());
    cbSave load(kTagSaveVersion, 0);
    load.SetStream(in);
    EXPECT_TRUE(loaded->Serialize(*in, load));
    EXPECT_EQ(golden.size(), (size_t)in->Tell());
    EXPECT_EQ(1u, loaded->GetTagCount()); // loading declares nothing and drops nothing
}

TEST_F(TagSave, SavedNamesResolveToTheLoadedTagsAndARemovedOneToNull)
{
    auto saved = Manager({"Building", "Residence", "Shop", "Park"});
    const std::vector<u8> bytes = Save(*saved);
    const u32 savedCount = saved->GetTagCount();
    saved.reset(); // one tag manager at a time

    // The game's tag file changed: Shop is gone, names differ in case, one is new.
    auto current = Manager({"Novelty", "park", "BUILDING", "Residence"});
    auto in = sbReaderOf(bytes.data(), (u32)bytes.size());
    cbSave load(kTagSaveVersion, 0);
    load.SetStream(in);
    ASSERT_TRUE(current->Serialize(*in, load));
    std::vector<ctTag*> references(savedCount, nullptr);
    for (ctTag*& reference : references)
        load.SerializePointer(reference);
    EXPECT_TRUE(load.ResolvePointers(true));
    EXPECT_EQ(bytes.size(), (size_t)in->Tell());

    const std::vector<ctTag*> expected = {current->GetTag("Building"), current->GetTag("Residence"), nullptr,
                                          current->GetTag("Park")};
    EXPECT_NE(nullptr, expected[0]);
    EXPECT_NE(nullptr, expected[3]);
    EXPECT_EQ(expected, references);
    EXPECT_EQ(4u, current->GetTagCount());
}

TEST_F(TagSave, StepsKeepTheCoreTagManagerAnswers)
{
    auto manager = Manager({"Building"});
    EXPECT_EQ(manager.get(), ctTagManager::s_GetInstance());
    EXPECT_TRUE(manager->CanSave(0));
    EXPECT_TRUE(manager->Reset(0));
    EXPECT_FALSE(manager->IsBusy());
    EXPECT_TRUE(manager->Stop());
    EXPECT_EQ(0u, manager->GetTagCount());
    EXPECT_EQ(nullptr, manager->GetTag("Building"));
    EXPECT_TRUE(manager->Exit());
}
} // namespace
