/*
 * Writes entities to memory at several save versions and reads them into newly built worlds whose
 * components may have other names. A SaveWorld sets up pools, pattern and prototype and starts one
 * entity; Write and Read then set the global save version and run the entity's Serialize with a
 * cbSave on the same stream. Golden files pin the bytes, while damaged or outdated records show
 * what a load skips and what it refuses. The last test does the same for the entity section alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport/tfStringTable.h"
#include "cbSave.h"
#include "ceComponent.h"
#include "ceEntity.h"
#include "cePsEntity.h"
#include "TestSupport/ceTestWorld.h"
#include "oxStreamBin.h"
#include "TestSupport/tfGolden.h"

namespace
{
// A component with one saved word; its pool name is chosen by the test.
const char* g_pValueName = "VALUE";

// The slot number makes two separate classes for two pools. Slot 0 reads g_pValueName when it is
// constructed, so the name must be set before an entity makes its components; slot 1 is bound to
// SECOND.
template <int Slot>
class Valued : public ceComponent
{
public:
    Valued() { BindPool(Slot == 0 ? g_pValueName : "SECOND"); }
    bool Serialize(oxStreamIO& stream, cbSave*) override
    {
        // One call serves both directions; the mode of the stream decides whether the word is
        // written or read.
        stream.SerializeU32(m_uValue);
        return true;
    }
    u32 m_uValue = 0;
};

// Shared ownership is needed because the same stream is also handed to a cbSave.
std::shared_ptr<oxStreamBin> NewWriter()
{
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    return out;
}

std::shared_ptr<oxStreamBin> ReaderOf(const std::vector<u8>& bytes)
{
    auto in = std::make_shared<oxStreamBin>();
    in->CopyFromBuffer(bytes.data(), (u32)bytes.size());
    in->Seek(0, oxStream::E_SEEK_BEGIN);
    in->SetSerializeMode(oxStreamIO::E_IO_READ);
    return in;
}

// Copies the bytes out, so they stay usable after the writer and its world are gone.
std::vector<u8> BytesOf(oxStreamBin& written)
{
    const u8* p = written.GetBuffer();
    return std::vector<u8>(p, p + written.GetSize());
}

// One world whose first pool is named as asked, with an entity of pattern {first, SECOND}.
struct SaveWorld
{
    explicit SaveWorld(const char* firstName, bool withSecond = true)
    {
        // Must precede Init below, which constructs the components that bind to this name.
        g_pValueName = firstName;
        world.AddPool<Valued<0>>(firstName, 0);
        if (withSecond)
            world.AddPool<Valued<1>>("SECOND", 1);
        prototype = world.AddPrototype(world.AddPattern("SAVED", {firstName, "SECOND"}));
        entity.Init(prototype);
    }
    // The entity gives its components back while the pools still exist.
    ~SaveWorld() { entity.Destroy(); }
    // Valid only for the name of the first pool. A SECOND component is of another class, which is
    // why the tests cast that one themselves.
    u32& Value(const char* name) { return static_cast<Valued<0>*>(entity.GetComponentByName(name))->m_uValue; }
    ceTestWorld world;
    ceEntityPrototype* prototype = nullptr;
    ceEntity entity;
};

struct EntitySaveTest : ::testing::Test
{
    void SetUp() override
    {
        cbSave::s_SetChunkSizeState(nullptr, nullptr);
        g_pValueName = "VALUE";
    }
    // Write and Read leave the global at the version they last used, and later tests must not
    // inherit it.
    void TearDown() override { cbSave::s_uCurrentVersion = 0; }
    // Writes the entity with the given save (and chunk) version.
    static std::vector<u8> Write(ceEntity& entity, s32 version)
    {
        cbSave::s_uCurrentVersion = (u32)version;
        auto out = NewWriter();
        cbSave save(version, 0);
        save.SetStream(out);
        EXPECT_TRUE(entity.Serialize(*out, &save));
        return BytesOf(*out);
    }
    // Reads a record into the entity and returns what Serialize answered. A caller that passes
    // keep gets the save object, which remains valid only until the next Read.
    static bool Read(ceEntity& entity, const std::vector<u8>& bytes, s32 version, cbSave** keep = nullptr)
    {
        cbSave::s_uCurrentVersion = (u32)version;
        auto in = ReaderOf(bytes);
        // Static so that the save outlives this call: the tests look at its list of components
        // still to be enabled.
        static std::unique_ptr<cbSave> s_pSave;
        s_pSave = std::make_unique<cbSave>(version, 0);
        s_pSave->SetStream(in);
        const bool result = entity.Serialize(*in, s_pSave.get());
        // The stream must end up at the end of the record even when a component was skipped or the
        // record was refused.
        EXPECT_EQ(in->GetSize(), in->Tell());
        if (keep)
            *keep = s_pSave.get();
        return result;
    }
    tfStringTableLog log;
};

// The record is written under the name SCCORESOURCE and loaded into an entity that has
// SCCORESOURCEAGENT instead. Value and enabled state must still arrive at each of the three
// versions.
TEST_F(EntitySaveTest, GoldenRecordsByVersionAndTheRenamedResource)
{
    struct Case
    {
        s32 m_iVersion;
        const char* m_pFile;
    };
    const Case cases[] = {{16, "entity_v16.bin"}, {21, "entity_v21.bin"}, {30, "entity_v30.bin"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pFile);
        std::vector<u8> bytes;
        {
            // The inner scope ends the old world before the new one is built, so only the bytes
            // pass between them.
            SaveWorld old("SCCORESOURCE");
            old.Value("SCCORESOURCE") = 0x11223344u;
            static_cast<Valued<1>*>(old.entity.GetComponentByName("SECOND"))->m_uValue = 7;
            old.entity.Enable();
            bytes = Write(old.entity, c.m_iVersion);
            old.entity.Disable();
        }
        tfExpectGolden(tfGoldenPath("CoreEntity", c.m_pFile), bytes);

        SaveWorld now("SCCORESOURCEAGENT");
        cbSave* save = nullptr;
        EXPECT_TRUE(Read(now.entity, bytes, c.m_iVersion, &save));
        EXPECT_EQ(0x11223344u, now.Value("SCCORESOURCEAGENT"));
        EXPECT_EQ(7u, static_cast<Valued<1>*>(now.entity.GetComponentByName("SECOND"))->m_uValue);
        EXPECT_TRUE(now.entity.IsEnabled());
        // Each component was found in the record, so none is left over to be enabled after the
        // load.
        EXPECT_TRUE(save->GetUniqueList().empty());
        EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
        now.entity.Disable();
    }
}

TEST_F(EntitySaveTest, SavedComponentTheEntityNoLongerHas)
{
    // Saved: {GONE, SECOND}; now: {VALUE, SECOND}.
    struct Case
    {
        s32 m_iVersion;
        bool m_bSecondRead;
        size_t m_uErrors;
        size_t m_uToEnable;
    };
    // At 30 and 22 the unknown GONE is stepped over: SECOND gets its 9 and only VALUE is left to
    // enable. At 21 and 16 reading stops there with an error, so SECOND keeps 0 and both are left
    // to enable.
    const Case cases[] = {{30, true, 0, 1}, {22, true, 0, 1}, {21, false, 1, 2}, {16, false, 1, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_iVersion);
        log.Clear();
        std::vector<u8> bytes;
        {
            SaveWorld old("GONE");
            static_cast<Valued<1>*>(old.entity.GetComponentByName("SECOND"))->m_uValue = 9;
            old.entity.Enable();
            bytes = Write(old.entity, c.m_iVersion);
            old.entity.Disable();
        }
        SaveWorld now("VALUE");
        cbSave* save = nullptr;
        // A lost component does not make the load fail, not even at the versions that log an
        // error.
        EXPECT_TRUE(Read(now.entity, bytes, c.m_iVersion, &save));
        EXPECT_EQ(c.m_bSecondRead ? 9u : 0u,
                  static_cast<Valued<1>*>(now.entity.GetComponentByName("SECOND"))->m_uValue);
        EXPECT_EQ(c.m_uErrors, log.Count(oxLogType_ERROR));
        // Components absent from what was read are enabled after the load.
        EXPECT_EQ(c.m_uToEnable, save->GetUniqueList().size());
    }
}

TEST_F(EntitySaveTest, ComponentCountBeyondTheChunkIsRefused)
{
    SaveWorld world("VALUE");
    std::vector<u8> bytes = Write(world.entity, 30);
    // Layout at 30: chunk version (1), size (3), object id (4), flags (4), count (4).
    ASSERT_GT(bytes.size(), 16u);
    // The count starts at 1 + 3 + 4 + 4 = 12. Taken low byte first, these four bytes give
    // 0x0FFFFFFF, over 268 million components in a record of a few dozen bytes.
    bytes[12] = 0xFF;
    bytes[13] = 0xFF;
    bytes[14] = 0xFF;
    bytes[15] = 0x0F;
    SaveWorld loaded("VALUE");
    // Refused as a whole, with a single error, instead of trying to read that many entries.
    EXPECT_FALSE(Read(loaded.entity, bytes, 30));
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR));
}

TEST_F(EntitySaveTest, EntitySectionBinaryForm)
{
    ceTestWorld world;
    cbSave::s_uCurrentVersion = 30;
    cePsEntity section;
    section.m_bGenerated = true;
    section.m_EntityType = "BUILDING";
    section.m_vOptionalComponent = ceTestWorld::Names({"SCCOBONUS", "STCOHUB"});
    auto out = NewWriter();
    ASSERT_TRUE(section.Serialize(*out));
    const std::vector<u8> bytes = BytesOf(*out);
    tfExpectGolden(tfGoldenPath("CoreEntity", "ps_entity.bin"), bytes);

    cePsEntity read;
    auto in = ReaderOf(bytes);
    ASSERT_TRUE(read.Serialize(*in));
    EXPECT_TRUE(read.m_bGenerated);
    EXPECT_TRUE(read.m_EntityType == "BUILDING");
    ASSERT_EQ(2u, read.m_vOptionalComponent.size());
    EXPECT_TRUE(read.HasOptionalComponent(oxFixedString("STCOHUB")));

    // A count the chunk cannot hold is refused.
    std::vector<u8> damaged = bytes;
    // 4 + 1 + 4 + 9 = 18, where the 9 is the eight letters of BUILDING and its end byte.
    const size_t countAt = 4 + 1 + 4 + 9; // chunk head, flag, "BUILDING" with its length and end
    // Changes only the high byte, so the count of 2 becomes 0x40000002.
    damaged[countAt + 3] = 0x40;
    cePsEntity refused;
    auto bad = ReaderOf(damaged);
    EXPECT_FALSE(refused.Serialize(*bad));
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR));
}
} // namespace
