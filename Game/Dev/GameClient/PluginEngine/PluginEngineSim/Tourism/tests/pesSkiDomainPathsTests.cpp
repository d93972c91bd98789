/*
 * Checks the path record gtbDomainPath: how it is cleared and copied, and how its versioned chunk
 * is written and read back. The fixture builds one test connector of each kind it needs and
 * numbers them as save objects, so that connector pointers can be written as references and found
 * again on load. Loading runs in two stages: LoadPath restores the connectors, while the plugs
 * stay null until ResolvePlugs turns the loaded connector and index pairs into plugs. Chunks of
 * older versions are written field by field, compared with golden files and then read by the
 * current code.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gtbDomainPath.h"
#include "pesGemTouristWorld.h"
#include "pesSkiDomainPathsKit.h"
#include "stConnectorBase.h"
#include "stConnectorPlug.h"
#include "strTrackTypes.h"

namespace
{
class SkiDomainPathsRecord : public pesGemTouristTest
{
protected:
    void SetUp() override
    {
        pesGemTouristTest::SetUp();
        for (stEConnectorKind kind : {stEConnectorKind_JUNCTION, stEConnectorKind_LINE, stEConnectorKind_BUILDING})
            m_vConnectors.push_back(std::make_unique<pesPathTestConnector>(kind));
        // The objects are listed only after all connectors exist. Saving and loading number this
        // same list, and the order must agree for a reference to find its connector again.
        for (auto& connector : m_vConnectors)
            m_vObjects.push_back({connector.get(), (u32)strESaveTag_CONNECTOR});
    }
    stConnectorBase* Connector(u32 i) { return m_vConnectors[i].get(); }
    // A path of the three connectors: the junction entered through its plug 0,
    // the line through its plug 2, the building through no plug.
    gtbDomainPath Sample()
    {
        gtbDomainPath path;
        path.AddStep(Connector(0), Connector(0)->GetPlug(0));
        path.AddStep(Connector(1), Connector(1)->GetPlug(2));
        path.AddStep(Connector(2), nullptr);
        // The counts are set by hand to three different values, so that a mixed-up order would
        // show after a copy or a load.
        path.m_vFrequencies = {1, 3, 2};
        path.m_fScore = 12.5f;
        path.m_uCounter = 4;
        path.m_bValid = true;
        return path;
    }
    std::vector<u8> SavePath(gtbDomainPath& path)
    {
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, 0);
        // The objects are numbered before the path is written, since its connectors are saved as
        // references to them.
        Number(save, m_vObjects, false);
        save.SetStream(out);
        EXPECT_TRUE(path.Serialize(*out, &save));
        return BytesOf(*out);
    }
    bool LoadPath(const std::vector<u8>& bytes, gtbDomainPath& path)
    {
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave load(E_SAVE_VERSION, 0);
        Number(load, m_vObjects, true);
        load.SetStream(in);
        const bool ok = path.Serialize(*in, &load);
        // Pointers are resolved only after the whole chunk has been read, so the connectors may be
        // compared only once this function has returned.
        load.ResolvePointers(true);
        // A load counts as good only if it also used up every byte; a reader that stops early
        // would otherwise pass unnoticed.
        return ok && in->Tell() == in->GetSize();
    }
    // A chunk of an older version with the sample's content: version 1 has no
    // frequencies, version 0 nothing.
    std::vector<u8> OldChunk(u16 version)
    {
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, 0);
        Number(save, m_vObjects, false);
        save.SetStream(out);
        {
            // The inner scope closes the tag before the bytes are collected.
            cbSerializeTag tag(*out, version);
            if (version >= 1)
            {
                // The layout is a count and the connectors, then a count and one connector and
                // index pair per plug, then score, counter and valid flag.
                u32 count = 2;
                out->SerializeU32(count);
                stConnectorBase* a = Connector(1);
                stConnectorBase* b = Connector(2);
                save.SerializePointer(a, strESaveTag_CONNECTOR);
                save.SerializePointer(b, strESaveTag_CONNECTOR);
                out->SerializeU32(count);
                u32 index = 1;
                save.SerializePointer(a, strESaveTag_CONNECTOR);
                out->SerializeU32(index);
                // A step entered through no plug is stored as a null connector with index 0.
                stConnectorBase* none = nullptr;
                index = 0;
                save.SerializePointer(none, strESaveTag_CONNECTOR);
                out->SerializeU32(index);
                f32 score = 3.0f;
                u32 counter = 7;
                u8 valid = 1;
                out->SerializeF32(score);
                out->SerializeU32(counter);
                out->SerializeU8(valid);
            }
        }
        return BytesOf(*out);
    }

    std::vector<std::unique_ptr<pesPathTestConnector>> m_vConnectors;
    std::vector<std::pair<const void*, u32>> m_vObjects;
};
} // namespace

TEST_F(SkiDomainPathsRecord, ClearCopyAndSteps)
{
    gtbDomainPath fresh;
    EXPECT_EQ(gtbDomainPath::E_CLEARED_SCORE, fresh.m_fScore);
    EXPECT_FALSE(fresh.m_bValid);
    gtbDomainPath path = Sample();
    // The load slots are filled here only to show that the assignment leaves them behind.
    path.m_vpLoadConnectors = {Connector(0)};
    path.m_vLoadPlugIndices = {1};
    gtbDomainPath copy;
    copy = path;
    EXPECT_EQ(path.m_vpConnectors, copy.m_vpConnectors);
    EXPECT_EQ(path.m_vpPlugs, copy.m_vpPlugs);
    EXPECT_EQ(path.m_vFrequencies, copy.m_vFrequencies);
    EXPECT_EQ(12.5f, copy.m_fScore);
    EXPECT_EQ(4u, copy.m_uCounter);
    EXPECT_TRUE(copy.m_bValid);
    // The load slots are not copied.
    EXPECT_TRUE(copy.m_vpLoadConnectors.empty());
    EXPECT_TRUE(copy.m_vLoadPlugIndices.empty());
    copy.Clear();
    EXPECT_TRUE(copy.m_vpConnectors.empty() && copy.m_vpPlugs.empty() && copy.m_vFrequencies.empty());
    EXPECT_EQ(gtbDomainPath::E_CLEARED_SCORE, copy.m_fScore);
    EXPECT_EQ(0u, copy.m_uCounter);
    EXPECT_FALSE(copy.m_bValid);
}

TEST_F(SkiDomainPathsRecord, ChunkRoundTripsAndPlugsWaitForResolution)
{
    gtbDomainPath path = Sample();
    const std::vector<u8> bytes = SavePath(path);
    tfExpectGolden(Golden("ski_domain_path_v2.bin"), bytes);

    gtbDomainPath read;
    // The target starts with a step of its own, which the load must replace and not extend.
    read.AddStep(Connector(2), nullptr);
    ASSERT_TRUE(LoadPath(bytes, read));
    EXPECT_EQ(path.m_vpConnectors, read.m_vpConnectors);
    EXPECT_EQ(path.m_vFrequencies, read.m_vFrequencies);
    EXPECT_EQ(12.5f, read.m_fScore);
    EXPECT_EQ(4u, read.m_uCounter);
    EXPECT_TRUE(read.m_bValid);
    // Null until resolved, then the same plugs (a missing one stays null).
    EXPECT_EQ((oxVector<stConnectorPlug*>{nullptr, nullptr, nullptr}), read.m_vpPlugs);
    read.ResolvePlugs();
    EXPECT_EQ(path.m_vpPlugs, read.m_vpPlugs);
    EXPECT_TRUE(read.m_vpLoadConnectors.empty());
    // Saving the loaded path gives the same bytes again, so nothing was lost or reordered, and the
    // second save of the source shows that saving does not change it.
    EXPECT_EQ(bytes, SavePath(read));
    EXPECT_EQ(bytes, SavePath(path));
}

TEST_F(SkiDomainPathsRecord, OlderChunksRead)
{
    const struct
    {
        u16 m_uVersion;
        const char* m_szGolden;
        u32 m_uConnectors;
        f32 m_fScore;
        bool m_bValid;
    } rows[] = {{1, "ski_domain_path_v1.bin", 2, 3.0f, true},
                {0, "ski_domain_path_v0.bin", 0, gtbDomainPath::E_CLEARED_SCORE, false}};
    for (const auto& row : rows)
    {
        const std::vector<u8> bytes = OldChunk(row.m_uVersion);
        tfExpectGolden(Golden(row.m_szGolden), bytes);
        // Reading into a filled record proves that fields an old version lacks are reset: version
        // 0 must leave no connector and the cleared score, not the sample's 12.5.
        gtbDomainPath read = Sample();
        ASSERT_TRUE(LoadPath(bytes, read)) << row.m_uVersion;
        EXPECT_EQ(row.m_uConnectors, (u32)read.m_vpConnectors.size()) << row.m_uVersion;
        // Version 1 has no frequencies: one zero per connector.
        EXPECT_EQ(oxVector<u32>(row.m_uConnectors, 0u), read.m_vFrequencies) << row.m_uVersion;
        EXPECT_EQ(row.m_fScore, read.m_fScore) << row.m_uVersion;
        EXPECT_EQ(row.m_bValid, read.m_bValid) << row.m_uVersion;
        read.ResolvePlugs();
        if (row.m_uVersion == 1)
        {
            EXPECT_EQ((oxVector<stConnectorBase*>{Connector(1), Connector(2)}), read.m_vpConnectors);
            // The pair with index 1 resolves to the first connector's plug 1, and the null
            // connector resolves to no plug.
            EXPECT_EQ((oxVector<stConnectorPlug*>{Connector(1)->GetPlug(1), nullptr}), read.m_vpPlugs);
        }
    }
}

TEST_F(SkiDomainPathsRecord, DamagedChunksAreRefused)
{
    gtbDomainPath path = Sample();
    const std::vector<u8> bytes = SavePath(path);
    // Every proper prefix is tried, from no bytes at all to one byte short of the full chunk, so a
    // cut inside any field has to be noticed.
    for (u32 size = 0; size < (u32)bytes.size(); ++size)
    {
        gtbDomainPath read;
        std::vector<u8> cut(bytes.begin(), bytes.begin() + size);
        EXPECT_FALSE(LoadPath(cut, read)) << size;
    }
    // A plug index past the connector's plugs resolves to no plug.
    gtbDomainPath odd;
    // One plug slot is paired with one load connector and one index. The connector has three
    // plugs, so index 9 is out of range.
    odd.m_vpPlugs = {nullptr};
    odd.m_vpLoadConnectors = {Connector(0)};
    odd.m_vLoadPlugIndices = {9};
    odd.ResolvePlugs();
    EXPECT_EQ(nullptr, odd.m_vpPlugs[0]);
}
