/*
 * Checks how a lane track and its two junctions are saved and loaded, both against stored golden
 * files and against damaged or mismatched input. SavedLane holds the small graph; its Build fills
 * the side that is written, while the side that is read stays unbuilt, so the values checked there
 * come from the stream. Pointers are saved as ids, which makes the order of registration part of
 * the format: writer and reader must register the same targets in the same order before
 * serializing, and ResolvePointers runs after the objects have been read.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "mpPropertyManager.h"
#include "oxStreamBin.h"
#include "strPsJunction.h"
#include "strPsTrack.h"
#include "strTrackBase.h"

namespace
{
// A saved lane between two junctions, with the objects its pointers name
// registered ahead of it the way the network's save would.
struct SavedLane
{
    strPsTrack m_aPrototypes[2];
    strPsJunction m_JunctionPrototype;
    // Only its address is used, as a registered target and for comparison. No connector object
    // lives there, so the cast pointer must not be dereferenced.
    u32 m_uConnector = 0; // stands for the owner connector
    strTrackBase m_Track;
    strJunctionBase m_aJunctions[2];

    void Build()
    {
        m_Track.Init(nullptr, reinterpret_cast<stConnectorBase*>(&m_uConnector));
        m_Track.SetFirstSection(3);
        // Sections are given by their end distance from the start of the track, not by their own
        // length: ends of 1.5 and 4.0 make the second section 2.5 long and the whole track 4.0.
        m_Track.AddSection(1.5f, &m_aPrototypes[0]);
        m_Track.AddSection(4.0f, &m_aPrototypes[1]);
        m_Track.SetJunctions(&m_aJunctions[0], &m_aJunctions[1]);
        for (strJunctionBase& j : m_aJunctions)
        {
            j.Init(&m_JunctionPrototype, reinterpret_cast<stConnectorBase*>(&m_uConnector));
            j.AddTrack(&m_Track);
        }
        // Only the second junction gets a section, so the round trip covers both the default 0 and
        // a set value.
        m_aJunctions[1].SetSection(5);
    }
    void RegisterTargets(cbSave& save)
    {
        // The order of these four calls fixes the ids. Changing it shifts the ids in the written
        // bytes, which then no longer match the golden files.
        save.RegisterObject(&m_uConnector, strESaveTag_CONNECTOR);
        save.RegisterObject(&m_aPrototypes[0], strESaveTag_TRACK);
        save.RegisterObject(&m_aPrototypes[1], strESaveTag_TRACK);
        save.RegisterObject(&m_JunctionPrototype, strESaveTag_JUNCTION);
    }
    bool SerializeAll(oxStreamIO& stream, cbSave& save)
    {
        RegisterTargets(save);
        // The track goes first although it points at the junctions, which follow it in the stream;
        // those pointers can be settled only once all three objects are read.
        bool ok = m_Track.Serialize(stream, save);
        // The call stands left of && so that it runs even after an earlier failure.
        ok = m_aJunctions[0].Serialize(stream, save) && ok;
        ok = m_aJunctions[1].Serialize(stream, save) && ok;
        return ok;
    }
};

struct ConnectorTrackBaseSave : sbSimTest
{
    void SetUp() override
    {
        sbSimTest::SetUp();
        // Creates the manager only when none exists and remembers that, so TearDown does not
        // destroy one that belongs to somebody else.
        m_bOwnsPropertyManager = !mpPropertyManager::s_GetInstance();
        if (m_bOwnsPropertyManager)
            mpPropertyManager::Create(false);
    }
    void TearDown() override
    {
        if (m_bOwnsPropertyManager)
            mpPropertyManager::Destroy();
        sbSimTest::TearDown();
    }
    static std::string GoldenOf(s32 version)
    {
        return tfGoldenPath("SimTrack", ("lane_graph_save" + std::to_string(version) + ".bin").c_str());
    }
    bool m_bOwnsPropertyManager = false;
    tfRecordingLog m_Log;
};

TEST_F(ConnectorTrackBaseSave, RoundTripAtEachFileVersion)
{
    // 16 and 17 lie on either side of a change in the layout, which the next test measures; the
    // last entry follows the current version.
    for (s32 version : {16, 17, (s32)E_SAVE_VERSION})
    {
        SavedLane written;
        written.Build();
        auto out = NewWriter();
        cbSave save(version, 0);
        save.SetStream(out);
        ASSERT_TRUE(written.SerializeAll(*out, save)) << version;
        tfExpectGolden(GoldenOf(version), BytesOf(*out));

        // Loading starts from the stored file rather than from the bytes just written, so a
        // matching change to writer and reader cannot hide a broken old format.
        std::vector<u8> bytes;
        ASSERT_TRUE(tfReadGolden(GoldenOf(version), bytes)) << version;
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave load(version, 0);
        load.SetStream(in);
        SavedLane read;
        ASSERT_TRUE(read.SerializeAll(*in, load)) << version;
        EXPECT_TRUE(load.ResolvePointers(true)) << version;
        // Ending exactly at the end of the stream shows that the reader took as many bytes as the
        // file holds for this version.
        EXPECT_EQ(in->GetSize(), in->Tell()) << version;

        EXPECT_EQ(reinterpret_cast<stConnectorBase*>(&read.m_uConnector), read.m_Track.GetOwner());
        EXPECT_EQ(3u, read.m_Track.GetFirstSection());
        ASSERT_EQ(2u, read.m_Track.GetSectionCount());
        EXPECT_FLOAT_EQ(1.5f, read.m_Track.GetSectionEnd(0));
        EXPECT_FLOAT_EQ(4.0f, read.m_Track.GetLength());
        EXPECT_EQ(&read.m_aPrototypes[0], read.m_Track.GetSectionPrototype(0));
        EXPECT_EQ(&read.m_aPrototypes[1], read.m_Track.GetSectionPrototype(1));
        EXPECT_EQ(&read.m_aJunctions[0], read.m_Track.GetJunction(0));
        EXPECT_EQ(&read.m_aJunctions[1], read.m_Track.GetJunction(1));
        for (u32 i = 0; i < 2; ++i)
        {
            const strJunctionBase& j = read.m_aJunctions[i];
            EXPECT_EQ(&read.m_JunctionPrototype, j.GetPrototype());
            ASSERT_EQ(1u, j.GetTrackCount());
            EXPECT_EQ(&read.m_Track, j.GetTracks()[0]);
            EXPECT_EQ(i == 0 ? 0u : 5u, j.GetSection());
        }
        EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR)) << version;
    }
}

TEST_F(ConnectorTrackBaseSave, OldFilesCarryTwoMoreWordsPerObject)
{
    std::vector<u8> before;
    std::vector<u8> after;
    ASSERT_TRUE(tfReadGolden(GoldenOf(16), before));
    ASSERT_TRUE(tfReadGolden(GoldenOf(17), after));
    // Three objects (one track, two junctions) with two 4-byte words each make 24 bytes.
    EXPECT_EQ(after.size() + 3 * 8, before.size());
}

// Each case edits one count of a written save; the reader must refuse it
// before making room for it.
TEST_F(ConnectorTrackBaseSave, CountsLargerThanTheSaveAreRefused)
{
    SavedLane written;
    written.Build();
    auto out = NewWriter();
    cbSave save(E_SAVE_VERSION, 0);
    save.SetStream(out);
    written.RegisterTargets(save);
    ASSERT_TRUE(written.m_Track.Serialize(*out, save));
    const std::vector<u8> track = BytesOf(*out);
    // ids of the 4 registered targets and of the track; owner, two junctions,
    // first section, the lengths (count + 2 floats), the prototype count.
    const u32 lengthCountAt = 5 * 4 + 4 * 4;
    // The length count lies at 20 + 16 = 36; its own 4 bytes and two floats of 4 bytes put the
    // prototype count at 48.
    const u32 prototypeCountAt = lengthCountAt + 4 + 8;
    struct Case
    {
        u32 m_uAt;
        const char* m_pText;
    };
    const Case cases[] = {
        {lengthCountAt, "Track: its section lengths run past the end of the save"},
        {prototypeCountAt, "Track: 1000000 section prototypes run past the end of the save"},
    };
    for (const Case& c : cases)
    {
        // A fresh copy for each case keeps exactly one count damaged at a time.
        std::vector<u8> bytes = track;
        const u32 big = 1000000;
        std::memcpy(bytes.data() + c.m_uAt, &big, 4);
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave load(E_SAVE_VERSION, 0);
        load.SetStream(in);
        SavedLane read;
        read.RegisterTargets(load);
        tfRecordingLog log;
        EXPECT_FALSE(read.m_Track.Serialize(*in, load)) << c.m_pText;
        EXPECT_TRUE(log.Has(oxLogType_ERROR, c.m_pText)) << c.m_pText;
        // In the second case the lengths come before the damaged count, so up to two sections may
        // already have been read.
        EXPECT_LE(read.m_Track.GetSectionCount(), 2u);
    }

    auto junctionOut = NewWriter();
    cbSave junctionSave(E_SAVE_VERSION, 0);
    junctionSave.SetStream(junctionOut);
    // Ids belong to one cbSave, so the new one needs the targets registered again.
    written.RegisterTargets(junctionSave);
    ASSERT_TRUE(written.m_aJunctions[0].Serialize(*junctionOut, junctionSave));
    std::vector<u8> bytes = BytesOf(*junctionOut);
    const u32 big = 1000000;
    // Seven words put the track count at byte 28.
    std::memcpy(bytes.data() + 7 * 4, &big, 4); // after the 5 ids, the owner and the prototype
    auto in = ReaderOf(bytes.data(), (u32)bytes.size());
    cbSave load(E_SAVE_VERSION, 0);
    load.SetStream(in);
    SavedLane read;
    read.RegisterTargets(load);
    tfRecordingLog log;
    EXPECT_FALSE(read.m_aJunctions[0].Serialize(*in, load));
    EXPECT_TRUE(log.Has(oxLogType_ERROR, "Track junction: 1000000 tracks run past the end of the save"));
    EXPECT_EQ(0u, read.m_aJunctions[0].GetTrackCount());
}

// A saved pointer to an object of the wrong kind reads as null.
TEST_F(ConnectorTrackBaseSave, PointersResolveOnlyToTheirOwnKind)
{
    SavedLane written;
    written.Build();
    auto out = NewWriter();
    cbSave save(E_SAVE_VERSION, 0);
    save.SetStream(out);
    ASSERT_TRUE(written.SerializeAll(*out, save));

    auto in = ReaderOf(*out);
    cbSave load(E_SAVE_VERSION, 0);
    load.SetStream(in);
    SavedLane read;
    // Same ids, each registered as something else.
    u32 notConnector = 0;
    strPsJunction notTrack;
    strPsTrack notJunctionA;
    strPsTrack notJunctionB;
    // Matching is by position: the connector's id now carries PARAMS, the first prototype's
    // JUNCTION, the second's PLUG and the junction prototype's TRACK. The third object really is a
    // strPsTrack, so its refusal rests on the tag alone.
    load.RegisterObject(&notConnector, strESaveTag_PARAMS);
    load.RegisterObject(&notTrack, strESaveTag_JUNCTION);
    load.RegisterObject(&notJunctionA, strESaveTag_PLUG);
    load.RegisterObject(&notJunctionB, strESaveTag_TRACK);
    // Both results are ignored because bad pointers are expected; the null checks and the logged
    // error decide the test.
    read.m_Track.Serialize(*in, load);
    load.ResolvePointers(true);
    EXPECT_EQ(nullptr, read.m_Track.GetOwner());
    EXPECT_EQ(nullptr, read.m_Track.GetSectionPrototype(0));
    EXPECT_EQ(nullptr, read.m_Track.GetSectionPrototype(1));
    EXPECT_GT(m_Log.Count(oxLogType_ERROR), 0u);
}
} // namespace
