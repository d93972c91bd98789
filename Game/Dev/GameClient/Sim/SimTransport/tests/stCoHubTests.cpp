/*
 * Drives a hub component through its plug list, its one-way links to other hubs and its save
 * chunk, and checks what each operation leaves on both sides. The save tests rest on one scheme:
 * writer and reader make the same registrations, so a pointer written as an id comes back as the
 * address of the same live object. Chunk builds a chunk by hand for a chosen version, and Load
 * reads one, resolves its pointers and only then runs PostLoad. Golden files pin the bytes of the
 * chunk versions.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "cbSave.h"
#include "ceEntity.h"
#include "stCoHub.h"
#include "stConnectorBase.h"
#include "stConnectorPlug.h"
#include "strTrackTypes.h"

namespace
{
// The least a connector needs to be instantiated. It has no plugs, since the tests only compare
// its address as an owner.
class stHubTestConnector : public stConnectorBase
{
public:
    u32 GetPlugCount() const override { return 0; }
    stConnectorPlug* GetPlug(u32) const override { return nullptr; }
};

struct HubComponent : sbSimTest
{
    void SetUp() override
    {
        sbSimTest::SetUp();
        m_pWorld = std::make_unique<ceTestWorld>();
        // The pool for hubs is in the world before the first hub is built; TearDown takes the two
        // apart in the opposite order.
        m_pWorld->AddPool<stCoHub>("STCOHUB", stCoHub::E_COMPONENT_TYPE);
        for (u32 i = 0; i < 3; ++i)
            m_vHubs.push_back(std::make_unique<stCoHub>());
    }
    void TearDown() override
    {
        // Members outlive TearDown, so without this clear the hubs would still exist after the
        // world is reset.
        m_vHubs.clear();
        m_pWorld.reset();
        sbSimTest::TearDown();
    }
    stCoHub& Hub(u32 i) { return *m_vHubs[i]; }

    // The objects a hub chunk may name: the three hubs, the connector, the entity.
    void Register(cbSave& save)
    {
        // A writer puts these registrations into the stream and a reader takes them out again, so
        // both must make the same calls in the same order.
        for (auto& hub : m_vHubs)
            save.RegisterObject(hub.get(), stCoHub::E_SAVE_TAG);
        save.RegisterObject(&m_Connector, strESaveTag_CONNECTOR);
        save.RegisterObject(&m_Entity);
    }
    // Registrations and then a hub chunk of the given version naming the given
    // links; without owners the chunk ends after the links.
    std::vector<u8> Chunk(u16 version, const std::vector<stCoHub*>& links, u32 count, bool owners = true)
    {
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(out);
        Register(save);
        {
            // The inner scope ends the tag's life before BytesOf copies the stream.
            cbSerializeTag tag(*out, version);
            // The chunk begins with the registration of the saved hub itself. The address of
            // m_Saved serves for it, so that it differs from the three hubs a link can name.
            save.RegisterObject(&m_Saved, stCoHub::E_SAVE_TAG);
            // The count is written as given and not taken from links, so a test can announce
            // 1000000 links and write one.
            out->SerializeU32(count);
            for (stCoHub* hub : links)
                save.SerializePointer(hub, stCoHub::E_SAVE_TAG);
            stConnectorBase* connector = &m_Connector;
            ceEntity* entity = &m_Entity;
            // Version 1 added the connector and version 2 the entity behind it; a version 0 chunk
            // ends with its links.
            if (owners && version >= 1)
                save.SerializePointer(connector, strESaveTag_CONNECTOR);
            if (owners && version >= 2)
                save.SerializePointer(entity);
        }
        return BytesOf(*out);
    }
    // Reads the registrations and a hub chunk into read; the stream must end with it.
    bool Load(const std::vector<u8>& bytes, stCoHub& read, bool& atEnd)
    {
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave load(E_SAVE_VERSION, 0);
        load.SetStream(in);
        Register(load);
        const bool ok = read.Serialize(*in, &load);
        // Pointers get their addresses here, so this has to come before PostLoad. It runs after a
        // refused chunk as well.
        load.ResolvePointers(true);
        read.PostLoad(&load);
        // Being at the end shows that even a refused chunk was skipped whole, so whatever followed
        // it in a real save could still be read.
        atEnd = in->Tell() == in->GetSize();
        return ok;
    }

    std::unique_ptr<ceTestWorld> m_pWorld;
    std::vector<std::unique_ptr<stCoHub>> m_vHubs;
    stHubTestConnector m_Connector;
    ceEntity m_Entity;
    // Only the address is used; the value is never read.
    u32 m_Saved = 0;
    tfRecordingLog m_Log;
};
} // namespace

TEST_F(HubComponent, PlugsAreListedOnceAndKnowTheirHub)
{
    stConnectorPlug plugs[3];
    EXPECT_TRUE(Hub(0).IsPreview());
    // Four calls leave two plugs: the repeated plug and the null add nothing.
    Hub(0).AddPlug(&plugs[0]);
    Hub(0).AddPlug(&plugs[0]);
    Hub(0).AddPlug(&plugs[1]);
    Hub(0).AddPlug(nullptr);
    ASSERT_EQ(2u, Hub(0).GetPlugs().size());
    EXPECT_EQ(&Hub(0), plugs[0].GetHub());
    EXPECT_EQ(&Hub(0), plugs[1].GetHub());

    // A plug that is not listed keeps its hub.
    plugs[2].SetHub(&Hub(1));
    Hub(0).RemovePlug(&plugs[2]);
    EXPECT_EQ(&Hub(1), plugs[2].GetHub());
    Hub(0).RemovePlug(&plugs[0]);
    EXPECT_EQ(nullptr, plugs[0].GetHub());
    ASSERT_EQ(1u, Hub(0).GetPlugs().size());

    // Clearing leaves a plug that moved on to another hub with that hub.
    Hub(0).AddPlug(&plugs[2]);
    // The plug is now in the list of Hub(0) but names Hub(1). ClearPlugs therefore has to check
    // whom a plug names before it clears that, or it would cut the plug off from its new hub.
    plugs[2].SetHub(&Hub(1));
    Hub(0).ClearPlugs();
    EXPECT_TRUE(Hub(0).GetPlugs().empty());
    EXPECT_EQ(nullptr, plugs[1].GetHub());
    EXPECT_EQ(&Hub(1), plugs[2].GetHub());
}

TEST_F(HubComponent, LinksGoOneWayAndUnlinkAllClearsBothSides)
{
    Hub(0).LinkHub(&Hub(1));
    Hub(0).LinkHub(&Hub(1));
    Hub(0).LinkHub(nullptr);
    ASSERT_EQ(1u, Hub(0).GetLinkedHubs().size());
    EXPECT_TRUE(Hub(1).GetLinkedHubs().empty());
    // From here Hub(0) is linked in both directions with Hub(1) and Hub(2). UnlinkAll on Hub(0)
    // alone must also empty the lists of the other two.
    Hub(1).LinkHub(&Hub(0));
    Hub(2).LinkHub(&Hub(0));
    Hub(0).LinkHub(&Hub(2));
    Hub(0).LinkHub(&Hub(0));
    Hub(0).UnlinkAll();
    EXPECT_TRUE(Hub(0).GetLinkedHubs().empty());
    EXPECT_TRUE(Hub(1).GetLinkedHubs().empty());
    EXPECT_TRUE(Hub(2).GetLinkedHubs().empty());
}

TEST_F(HubComponent, DestroyedHubLeavesNoPlugOrLinkBehind)
{
    stConnectorPlug plug;
    {
        stCoHub gone;
        gone.AddPlug(&plug);
        gone.LinkHub(&Hub(0));
        Hub(0).LinkHub(&gone);
        // The checks run after the scope, when this hub no longer exists; a link left in Hub(0)
        // would point at dead storage.
        gone.OnDestroy();
    }
    EXPECT_EQ(nullptr, plug.GetHub());
    EXPECT_TRUE(Hub(0).GetLinkedHubs().empty());
}

TEST_F(HubComponent, SaveKeepsLinksAndOwnersButNotPlugsOrPreview)
{
    stConnectorPlug plug;
    stCoHub& saved = Hub(0);
    // Linked as 2 then 1, against the order of registration, so the comparison below proves that
    // the order of linking is what the save keeps.
    saved.LinkHub(&Hub(2));
    saved.LinkHub(&Hub(1));
    saved.AddPlug(&plug);
    // Set away from the value of a new hub, so the preview flag read back as true shows that it is
    // not part of the chunk.
    saved.SetPreview(false);
    saved.SetOwnerConnector(&m_Connector);
    saved.SetOwnerEntity(&m_Entity);
    auto out = NewWriter();
    {
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(out);
        Register(save);
        ASSERT_TRUE(saved.Serialize(*out, &save));
    }
    stCoHub read;
    bool atEnd = false;
    ASSERT_TRUE(Load(BytesOf(*out), read, atEnd));
    EXPECT_TRUE(atEnd);
    EXPECT_EQ((std::vector<stCoHub*>{&Hub(2), &Hub(1)}),
              std::vector<stCoHub*>(read.GetLinkedHubs().begin(), read.GetLinkedHubs().end()));
    EXPECT_EQ(&m_Connector, read.GetOwnerConnector());
    EXPECT_EQ(&m_Entity, read.GetOwnerEntity());
    EXPECT_TRUE(read.GetPlugs().empty());
    EXPECT_TRUE(read.IsPreview());
}

TEST_F(HubComponent, OlderChunkVersionsRead)
{
    struct Case
    {
        u16 m_uVersion;
        bool m_bConnector;
        bool m_bEntity;
    };
    const Case cases[] = {{0, false, false}, {1, true, false}, {2, true, true}};
    for (const Case& c : cases)
    {
        stCoHub read;
        // Both owners are set beforehand, so a chunk that lacks one must clear it. After version 1
        // the connector is still there and the entity is null.
        read.SetOwnerConnector(&m_Connector);
        read.SetOwnerEntity(&m_Entity);
        bool atEnd = false;
        ASSERT_TRUE(Load(Chunk(c.m_uVersion, {&Hub(1)}, 1), read, atEnd)) << c.m_uVersion;
        EXPECT_TRUE(atEnd) << c.m_uVersion;
        ASSERT_EQ(1u, read.GetLinkedHubs().size()) << c.m_uVersion;
        EXPECT_EQ(&Hub(1), read.GetLinkedHubs()[0]) << c.m_uVersion;
        EXPECT_EQ(c.m_bConnector ? &m_Connector : nullptr, read.GetOwnerConnector()) << c.m_uVersion;
        EXPECT_EQ(c.m_bEntity ? &m_Entity : nullptr, read.GetOwnerEntity()) << c.m_uVersion;
    }
}

TEST_F(HubComponent, GoldenChunksRoundTripAndOlderOnesReadInto)
{
    // The current chunk: written, read back and written again byte for byte.
    // The saved hub is none of the three it may name, as in the older chunks.
    stCoHub saved;
    saved.LinkHub(&Hub(2));
    saved.LinkHub(&Hub(1));
    saved.SetOwnerConnector(&m_Connector);
    saved.SetOwnerEntity(&m_Entity);
    // Each call starts a new save and repeats the registrations, so two hubs with equal contents
    // can be compared byte for byte.
    auto write = [&](stCoHub& hub) {
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(out);
        Register(save);
        EXPECT_TRUE(hub.Serialize(*out, &save));
        return BytesOf(*out);
    };
    const std::vector<u8> current = write(saved);
    tfExpectGolden(tfGoldenPath("SimTransport", "hub_v2.bin"), current);

    // Older chunks lack the owners the newer ones add: once given them, the
    // hub read from each writes the current golden chunk.
    struct Case
    {
        const char* m_pGolden;
        u16 m_uVersion;
        bool m_bConnector;
        bool m_bEntity;
    };
    const Case cases[] = {
        {"hub_v0.bin", 0, false, false}, {"hub_v1.bin", 1, true, false}, {"hub_v2.bin", 2, true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pGolden);
        // The hub writes only its current version, so older chunks come from the hand-built
        // writer. The current golden file was already compared above.
        if (c.m_uVersion < stCoHub::E_CHUNK_VERSION)
            tfExpectGolden(tfGoldenPath("SimTransport", c.m_pGolden), Chunk(c.m_uVersion, {&Hub(2), &Hub(1)}, 2));
        std::vector<u8> golden;
        ASSERT_TRUE(tfReadGolden(tfGoldenPath("SimTransport", c.m_pGolden), golden));
        stCoHub read;
        bool atEnd = false;
        ASSERT_TRUE(Load(golden, read, atEnd));
        EXPECT_TRUE(atEnd);
        EXPECT_EQ((std::vector<stCoHub*>{&Hub(2), &Hub(1)}),
                  std::vector<stCoHub*>(read.GetLinkedHubs().begin(), read.GetLinkedHubs().end()));
        EXPECT_EQ(c.m_bConnector ? &m_Connector : nullptr, read.GetOwnerConnector());
        EXPECT_EQ(c.m_bEntity ? &m_Entity : nullptr, read.GetOwnerEntity());
        read.SetOwnerConnector(&m_Connector);
        read.SetOwnerEntity(&m_Entity);
        EXPECT_EQ(current, write(read));
    }
}

TEST_F(HubComponent, BadChunksAreRefusedAndSkipped)
{
    struct Case
    {
        const char* m_pWhat;
        u16 m_uVersion;
        // The count written into the chunk, while m_uLinks is the number of links really in it.
        u32 m_uCount;
        u32 m_uLinks;
        const char* m_pError;
        // A newer version is reported by the chunk header too.
        size_t m_uErrors;
    };
    // In the second case the chunk holds one link and two owners, three pointers in all, while two
    // links and two owners need four. A check that forgot the owners would take the connector for
    // the second link.
    const Case cases[] = {
        {"count past the chunk", 2, 1000000, 1, "Hub component: 1000000 linked hubs run past the end of the chunk", 1},
        {"count one past the links", 2, 2, 1, "Hub component: 2 linked hubs run past the end of the chunk", 1},
        {"count past an old chunk", 0, 3, 2, "Hub component: 3 linked hubs run past the end of the chunk", 1},
        {"unknown version", 3, 1, 1, "Hub component chunk version 3 is unknown", 2},
    };
    for (const Case& c : cases)
    {
        m_Log.Clear();
        std::vector<stCoHub*> links(c.m_uLinks, &Hub(1));
        stCoHub read;
        // A link from before the load; a refused chunk must leave it as it was.
        read.LinkHub(&Hub(2));
        bool atEnd = false;
        EXPECT_FALSE(Load(Chunk(c.m_uVersion, links, c.m_uCount), read, atEnd)) << c.m_pWhat;
        EXPECT_TRUE(atEnd) << c.m_pWhat;
        ASSERT_EQ(1u, read.GetLinkedHubs().size()) << c.m_pWhat;
        EXPECT_EQ(&Hub(2), read.GetLinkedHubs()[0]) << c.m_pWhat;
        EXPECT_EQ(c.m_uErrors, m_Log.Count(oxLogType_ERROR)) << c.m_pWhat;
        EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, c.m_pError)) << c.m_pWhat;
    }
}

TEST_F(HubComponent, TruncatedChunkIsRefused)
{
    // A chunk of version 2 that ends after its count.
    stCoHub read;
    bool atEnd = false;
    // With a count of 0 no link is missing, so the error is about truncation and not about the
    // count.
    EXPECT_FALSE(Load(Chunk(2, {}, 0, false), read, atEnd));
    EXPECT_TRUE(atEnd);
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "Hub component is truncated"));
}

TEST_F(HubComponent, LinksToNoHubOfTheSaveAreDropped)
{
    // An id the save never registered, another kind of object, and a repeat.
    stCoHub* unknown = reinterpret_cast<stCoHub*>(&m_Saved + 1);
    // The connector is registered, but under its own tag, so looking it up as a hub must fail.
    // Both cast pointers serve as addresses only and must not be dereferenced.
    stCoHub* wrongKind = reinterpret_cast<stCoHub*>(&m_Connector);
    stCoHub read;
    bool atEnd = false;
    // The count of 4 is true, so the chunk is accepted; the bad entries are dropped one by one and
    // leave a single link.
    ASSERT_TRUE(Load(Chunk(2, {&Hub(0), unknown, wrongKind, &Hub(0)}, 4), read, atEnd));
    EXPECT_TRUE(atEnd);
    ASSERT_EQ(1u, read.GetLinkedHubs().size());
    EXPECT_EQ(&Hub(0), read.GetLinkedHubs()[0]);
}
