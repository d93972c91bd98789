/*
 * Checks that paths, path components and the path finder's component list survive a save and a
 * load, that chunks of older versions still read, and that counts or run lists that cannot be
 * right are refused. A test builds a chunk in a stream, either through the real Serialize or field
 * by field, and reads it back through a fresh cbSave into a fresh object. Chunks name other
 * objects by id, so where owners matter the objects are registered first, in the same order on
 * both sides, through a separate stream kept in m_RegisterBytes. Reads are judged by their result,
 * by how much of the stream they used and by the errors in the shared log. Golden files pin the
 * current byte layouts, and the round trips read from those files instead of from the bytes just
 * written.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "ceSaveTag.h"
#include "sgmCityGemsManager.h"
#include "sgmGemManager.h"
#include "smtMetaJunction.h"
#include "stCoPath.h"
#include "stConnectorBase.h"
#include "stPath.h"
#include "stPathfinder.h"
#include "strTrackTypes.h"

namespace
{
// Has no plugs because the tests use a connector just for its identity: it is registered under an
// id and compared by address as the owner of a waypoint.
class stSaveTestConnector : public stConnectorBase
{
public:
    u32 GetPlugCount() const override { return 0; }
    stConnectorPlug* GetPlug(u32) const override { return nullptr; }
};

// The part of a path node that decides where a run ends: neighbouring nodes with the same vehicle
// and line share one run in the saved path.
struct stSavedMode
{
    u16 m_uVehicle;
    u16 m_uLine;
};

// Junction i belongs to connector i, so a path node placed on junction i is expected back as a
// waypoint owned by connector i.
struct TrafficSearchSave : sbSimTest
{
    void SetUp() override
    {
        sbSimTest::SetUp();
        for (u32 i = 0; i < 4; ++i)
        {
            m_vConnectors.push_back(std::make_unique<stSaveTestConnector>());
            m_vJunctions.push_back(std::make_unique<smtMetaJunction>());
            m_vJunctions.back()->Init(nullptr, 0, m_vConnectors.back().get());
        }
    }

    static std::string Golden(const char* file) { return tfGoldenPath("SimTransport", file); }

    // A path over the four junctions with the given modes per node.
    void Fill(stPath& path, const std::vector<stSavedMode>& modes)
    {
        // The list must hold at least one mode, since front() and back() are taken below, and at
        // most four, since node i sits on junction i of the fixture.
        oxVector<stPathNode2> nodes;
        for (u32 i = 0; i < modes.size(); ++i)
        {
            stPathNode2 node;
            node.m_uVehicleType = modes[i].m_uVehicle;
            node.m_uLineId = modes[i].m_uLine;
            node.m_pJunction = m_vJunctions[i].get();
            nodes.push_back(node);
        }
        path.SetNodes(nodes, nodes.front().m_pJunction, nodes.back().m_pJunction);
    }

    // The connectors' registrations go to a stream of their own, so that the
    // path's bytes stand alone.
    void RegisterConnectors(cbSave& save, bool reading, std::vector<u32> tags = {})
    {
        // Writing records the registrations in m_RegisterBytes and reading replays them, so a
        // writing call has to come first within a test. The save is left pointing at this side
        // stream, so the caller must set the chunk's stream afterwards.
        auto side = reading ? ReaderOf(m_RegisterBytes.data(), (u32)m_RegisterBytes.size()) : NewWriter();
        save.SetStream(side);
        // Tags apply from the front and the remaining connectors get the connector tag:
        // {strESaveTag_PLUG} changes the first registration and leaves the other three alone.
        for (u32 i = 0; i < m_vConnectors.size(); ++i)
            save.RegisterObject(m_vConnectors[i].get(), i < tags.size() ? tags[i] : (u32)strESaveTag_CONNECTOR);
        if (!reading)
            m_RegisterBytes = BytesOf(*side);
    }

    // Reads a path chunk back over the registered connectors; true when the
    // chunk reads and every byte of it is used.
    bool Load(const std::vector<u8>& bytes, stPath& read)
    {
        // Comparing the size with the position catches a reader that succeeds but leaves bytes
        // behind, which would shift whatever follows the chunk in a real save.
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave load(E_SAVE_VERSION, 0);
        // Registration comes before the path is read, so that the ids in the chunk already have
        // connectors behind them. It also switches the stream, hence the SetStream after it.
        RegisterConnectors(load, true);
        load.SetStream(in);
        return read.Serialize(*in, load) && in->GetSize() == in->Tell();
    }

    // Declared before the junctions, which were given bare pointers to these connectors: members
    // are destroyed in reverse order, so the junctions go first.
    std::vector<std::unique_ptr<stSaveTestConnector>> m_vConnectors;
    std::vector<std::unique_ptr<smtMetaJunction>> m_vJunctions;
    std::vector<u8> m_RegisterBytes;
    // Collects messages for the whole test, so a test that loops over cases must compare with an
    // earlier count, clear the log or expect the total.
    tfRecordingLog m_Log;
};

// The two modes differ in both vehicle and line, so a swap of the two fields in the saved form
// would show up in the comparisons.
const stSavedMode kWalk = {0, 0xFFFF};
const stSavedMode kBus = {3, 7};

// Saves a path with two mode changes, then loads it from the golden file, so the stored bytes are
// proven readable as well as equal to what is written now.
TEST_F(TrafficSearchSave, PathRoundTrip)
{
    stPath path;
    Fill(path, {kWalk, kBus, kBus, kWalk});
    path.SetId(5);
    path.SetKind(stEPathKind_RESOURCE);
    path.SetData(9);
    auto out = NewWriter();
    {
        cbSave save(E_SAVE_VERSION, 0);
        RegisterConnectors(save, false);
        save.SetStream(out);
        ASSERT_TRUE(path.Serialize(*out, save));
    }
    EXPECT_TRUE(path.GetCompressed().empty()); // emptied after saving
    tfExpectGolden(Golden("path_v14.bin"), BytesOf(*out));

    // Reading the file and not the fresh stream keeps the check tied to the stored layout, even if
    // writer and reader were changed together.
    std::vector<u8> golden;
    ASSERT_TRUE(tfReadGolden(Golden("path_v14.bin"), golden));
    stPath read;
    ASSERT_TRUE(Load(golden, read));
    EXPECT_EQ(5u, read.GetId());
    EXPECT_EQ((u32)stEPathKind_RESOURCE, read.GetKind());
    EXPECT_EQ(9u, read.GetData());
    // The first node's vehicle is kept apart from the others. Of the modes 0, 3, 3, 0, the start
    // type is 0 and the other list holds 3 once: repeats and the start type are left out.
    EXPECT_EQ(0, read.GetStartVehicleType());
    ASSERT_EQ(1u, read.GetOtherVehicleTypes().size());
    EXPECT_EQ(3, read.GetOtherVehicleTypes()[0]);
    ASSERT_EQ(4u, read.GetCompressed().size());
    const stSavedMode modes[] = {kWalk, kBus, kBus, kWalk};
    for (u32 i = 0; i < 4; ++i)
    {
        EXPECT_EQ(m_vConnectors[i].get(), read.GetCompressed()[i].m_pOwner) << i;
        EXPECT_EQ(modes[i].m_uVehicle, read.GetCompressed()[i].m_uVehicleType) << i;
        EXPECT_EQ(modes[i].m_uLine, read.GetCompressed()[i].m_uLineId) << i;
    }
    // Loading fills the compressed waypoints but no node list, so the path counts as invalid until
    // it has been restored.
    EXPECT_TRUE(read.IsInvalid()); // nodes come back from the path finder
}

// Measures the saved size to show that runs, not waypoints, carry the modes.
TEST_F(TrafficSearchSave, RunsFollowModeChanges)
{
    // Four waypoints in both: one run for a walk, three for walk-bus-walk.
    auto sizeOf = [&](const std::vector<stSavedMode>& modes) {
        // Both paths have four waypoints and are saved without registering connectors, so any
        // difference in size comes from the modes alone.
        stPath path;
        Fill(path, modes);
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(out);
        path.Serialize(*out, save);
        return out->GetSize();
    };
    const u32 walk = sizeOf({kWalk, kWalk, kWalk, kWalk});
    // A run takes 8 bytes: vehicle (2), line (2) and the index of its first waypoint (4). Three
    // runs instead of one add 16 bytes, and vehicle type 3 in the other list adds 2, giving 18.
    const u32 mixed = sizeOf({kWalk, kBus, kBus, kWalk});
    // The mixed path also lists one other vehicle type (2 bytes).
    EXPECT_EQ(walk + 2 * 8 + 2, mixed);
}

// Writes a path chunk of an older version field by field.
struct stOldPathWriter : sbSimTest
{
    // Derives from the fixture to reach its stream helpers. Just the static method is used, so no
    // fixture object is created.
    static std::vector<u8> Write(u16 version, const std::function<void(oxStreamIO&)>& tail);
};

std::vector<u8> OldPath(u16 version, const std::function<void(oxStreamIO&)>& tail)
{
    return stOldPathWriter::Write(version, tail);
}

// Each condition gives the versions that had the field, so the order and the bounds here are the
// old format itself. Before the tail, version 13 has 28 bytes (4+4+4+4+2+1+1+4+4), version 10 has
// 38 and version 4 has 27. One wrong bound would shift all the fields behind it.
std::vector<u8> stOldPathWriter::Write(u16 version, const std::function<void(oxStreamIO&)>& tail)
{
    // The inner scope closes the tag before the bytes are taken from the stream.
    auto out = NewWriter();
    {
        cbSerializeTag tag(*out, version);
        u32 word = 0;
        u16 half = 0;
        u8 byte = 0;
        u32 id = 0; // the path's registration
        out->SerializeU32(id);
        if (version < 12)
        {
            out->SerializeU32(word);
            out->SerializeU32(word);
        }
        // The id, cost, vehicle, kind and data get values other than zero so that the tests can
        // recognise them. The fields written as zero are there to hold their place.
        u32 pathId = 11;
        out->SerializeU32(pathId);
        if (version >= 5)
        {
            // 2.5 is exact in binary floating point, so the test can compare the cost with plain
            // equality.
            f32 cost = 2.5f;
            out->SerializeF32(cost);
        }
        if (version >= 1)
        {
            u16 vehicle = 2, line = 0xFFFF;
            out->SerializeU16(vehicle);
            out->SerializeU16(line);
        }
        if (version >= 7 && version <= 13)
            out->SerializeU16(half);
        if (version >= 2 && version <= 12)
            out->SerializeU16(half);
        if (version >= 3 && version <= 10)
            out->SerializeU32(word);
        if (version >= 6)
            out->SerializeU8(byte);
        if (version >= 4)
            out->SerializeU8(byte);
        if (version >= 9)
        {
            u32 kind = stEPathKind_AUTOMATICROUTE;
            out->SerializeU32(kind);
        }
        if (version >= 13)
        {
            u32 data = 4;
            out->SerializeU32(data);
        }
        // Runs while the tag is still open, so what the caller adds belongs to the chunk.
        tail(*out);
    }
    return BytesOf(*out);
}

// Reads chunks from both sides of several format changes. A field that a version lacks must come
// out as its default: cost 0 in version 4, kind 0 before version 9, data 0 before version 13.
TEST_F(TrafficSearchSave, OlderPathVersionsRead)
{
    auto noSteps = [](oxStreamIO&) {};
    // The older step layout: one pair means two ids, followed by a list of runs. The reader has to
    // get past it without keeping any waypoints, which is why its cases expect 0.
    auto oldSteps = [](oxStreamIO& s) {
        u32 pairs = 1, ids[2] = {0, 0}, runs = 1;
        s.SerializeU32(pairs);
        s.Serialize(ids, 4, 2);
        s.SerializeU32(runs);
        u16 mode[2] = {2, 0xFFFF};
        s32 first = 0;
        s.Serialize(mode, 2, 2);
        s.SerializeS32(first);
    };
    // Two waypoints with one run each: the run from index 0 has vehicle 2 and the run from index 1
    // has vehicle 0. The check at the end of the loop expects exactly these vehicles on waypoints
    // 0 and 1.
    auto waypoints = [](oxStreamIO& s) {
        u32 count = 2, ids[2] = {0, 0}, runs = 2;
        s.SerializeU32(count);
        s.Serialize(ids, 4, 2);
        s.SerializeU32(runs);
        u16 a[2] = {2, 0xFFFF}, b[2] = {0, 0xFFFF};
        s32 at0 = 0, at1 = 1;
        s.Serialize(a, 2, 2);
        s.SerializeS32(at0);
        s.Serialize(b, 2, 2);
        s.SerializeS32(at1);
    };
    struct Case
    {
        u16 m_uVersion;
        std::function<void(oxStreamIO&)> m_Tail;
        u32 m_uKind;
        u32 m_uData;
        u32 m_uWaypoints;
        f32 m_fCost;
    };
    const Case cases[] = {
        {13, waypoints, stEPathKind_AUTOMATICROUTE, 4, 2, 2.5f},
        {10, waypoints, stEPathKind_AUTOMATICROUTE, 0, 2, 2.5f},
        {9, oldSteps, stEPathKind_AUTOMATICROUTE, 0, 0, 2.5f},
        {8, oldSteps, 0, 0, 0, 2.5f},
        {4, noSteps, 0, 0, 0, 0.0f},
        {1, noSteps, 0, 0, 0, 0.0f},
    };
    for (const Case& c : cases)
    {
        const std::vector<u8> bytes = OldPath(c.m_uVersion, c.m_Tail);
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave load(E_SAVE_VERSION, 0);
        load.SetStream(in);
        stPath read;
        ASSERT_TRUE(read.Serialize(*in, load)) << c.m_uVersion;
        // Content that is dropped on reading must still be consumed, so this holds for the old
        // steps too.
        EXPECT_EQ(in->GetSize(), in->Tell()) << c.m_uVersion;
        EXPECT_EQ(11u, read.GetId()) << c.m_uVersion;
        EXPECT_EQ(c.m_uKind, read.GetKind()) << c.m_uVersion;
        EXPECT_EQ(c.m_uData, read.GetData()) << c.m_uVersion;
        EXPECT_EQ(c.m_fCost, read.GetCost()) << c.m_uVersion;
        EXPECT_EQ(c.m_uVersion >= 1 ? 2 : 0xFFFF, read.GetStartVehicleType()) << c.m_uVersion;
        ASSERT_EQ(c.m_uWaypoints, read.GetCompressed().size()) << c.m_uVersion;
        if (c.m_uWaypoints == 2)
        {
            EXPECT_EQ(2, read.GetCompressed()[0].m_uVehicleType);
            EXPECT_EQ(0, read.GetCompressed()[1].m_uVehicleType);
        }
    }
}

// Tries lists of run starts against a path of two waypoints. A start has to lie between 0 and the
// waypoint count, and the starts may not decrease.
TEST_F(TrafficSearchSave, BadRunListsRefuseTheChunk)
{
    struct Case
    {
        std::vector<s32> m_vFirst;
        bool m_bGood;
    };
    // With two waypoints, a start of 2 is just past the last one and still accepted, while 3 and
    // -1 are out of range. {0, 2, 1} steps backwards and is refused; {1, 1} shows that equal
    // starts are allowed and that the first need not be 0.
    const Case cases[] = {
        {{0, 1}, true}, {{0, 2}, true}, {{0, 3}, false}, {{-1}, false}, {{0, 2, 1}, false}, {{1, 1}, true},
    };
    for (const Case& c : cases)
    {
        const std::vector<u8> bytes = OldPath(13, [&](oxStreamIO& s) {
            u32 count = 2, ids[2] = {0, 0}, runs = (u32)c.m_vFirst.size();
            s.SerializeU32(count);
            s.Serialize(ids, 4, 2);
            s.SerializeU32(runs);
            for (s32 first : c.m_vFirst)
            {
                u16 mode[2] = {1, 0xFFFF};
                s.Serialize(mode, 2, 2);
                s.SerializeS32(first);
            }
        });
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave load(E_SAVE_VERSION, 0);
        load.SetStream(in);
        stPath read;
        EXPECT_EQ(c.m_bGood, read.Serialize(*in, load)) << c.m_vFirst.size();
        // A refused chunk is used up as well, so the position does not depend on the outcome.
        EXPECT_EQ(in->GetSize(), in->Tell());
        // Refusal is all or nothing: the two waypoints read before the bad run are dropped again.
        EXPECT_EQ(c.m_bGood ? 2u : 0u, read.GetCompressed().size());
    }
    // Counted over all six cases: the three refused lists log one error apiece and the accepted
    // ones none.
    EXPECT_EQ(3u, m_Log.CountFrom(oxLogType_ERROR, "SimTransport"));
}

TEST_F(TrafficSearchSave, RefusedRunsLeaveNoOwnerWaiting)
{
    // Owners of ids not registered yet wait for their objects; a refused chunk frees
    // its waypoints, so none may still wait to be written into them.
    const std::vector<u8> bytes = OldPath(13, [](oxStreamIO& s) {
        // Nothing was registered with this save, so ids 7 and 8 cannot be resolved while the
        // waypoints are read. The run start of 3 exceeds the two waypoints and makes the chunk
        // fail after that.
        u32 count = 2, ids[2] = {7, 8}, runs = 1;
        s.SerializeU32(count);
        s.Serialize(ids, 4, 2);
        s.SerializeU32(runs);
        u16 mode[2] = {1, 0xFFFF};
        s.Serialize(mode, 2, 2);
        s32 first = 3;
        s.SerializeS32(first);
    });
    auto in = ReaderOf(bytes.data(), (u32)bytes.size());
    cbSave load(E_SAVE_VERSION, 0);
    load.SetStream(in);
    stPath read;
    EXPECT_FALSE(read.Serialize(*in, load));
    EXPECT_TRUE(read.GetCompressed().empty());
    EXPECT_EQ(0u, load.GetPendingCount());
}

// A count is followed by fewer bytes than its entries need. The reader must refuse it, end up at
// the end of the chunk and keep no waypoints.
TEST_F(TrafficSearchSave, CountsPastTheChunkAreRefused)
{
    struct Case
    {
        const char* m_pWhat;
        std::function<void(oxStreamIO&)> m_Tail;
    };
    const Case cases[] = {
        {"waypoints",
         [](oxStreamIO& s) {
             u32 count = 1000000;
             s.SerializeU32(count);
         }},
        {"old steps",
         [](oxStreamIO& s) {
             u32 pairs = 1000000;
             s.SerializeU32(pairs);
         }},
        {"runs",
         [](oxStreamIO& s) {
             // Zero waypoints get the reader past the first count, so that the run count is the
             // one refused: 500000 runs of 8 bytes would need 4,000,000 bytes and none follow.
             u32 count = 0, runs = 500000;
             s.SerializeU32(count);
             s.SerializeU32(runs);
         }},
    };
    for (const Case& c : cases)
    {
        // The first letter picks the version: "old steps" needs version 9, where the step layout
        // is read, and the other two need version 13, where waypoints are.
        const std::vector<u8> bytes = OldPath(c.m_pWhat[0] == 'o' ? 9 : 13, c.m_Tail);
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave load(E_SAVE_VERSION, 0);
        load.SetStream(in);
        stPath read;
        EXPECT_FALSE(read.Serialize(*in, load)) << c.m_pWhat;
        EXPECT_EQ(in->GetSize(), in->Tell()) << c.m_pWhat;
        EXPECT_TRUE(read.GetCompressed().empty());
    }
}

// In version 14 the count of other vehicle types comes right after the path's id, so the two words
// written here are enough to reach it.
TEST_F(TrafficSearchSave, OtherVehicleCountPastTheChunk)
{
    auto old = NewWriter();
    {
        cbSerializeTag tag(*old, 14);
        // At 2 bytes an entry, 70000 types would need 140000 bytes. The number also exceeds 16
        // bits, so the logged text shows that the count was not cut down to 4464.
        u32 id = 0, count = 70000;
        old->SerializeU32(id);
        old->SerializeU32(count);
    }
    auto in = ReaderOf(*old);
    cbSave load(E_SAVE_VERSION, 0);
    load.SetStream(in);
    stPath read;
    EXPECT_FALSE(read.Serialize(*in, load));
    EXPECT_EQ(in->GetSize(), in->Tell());
    EXPECT_TRUE(read.GetOtherVehicleTypes().empty());
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "Path: 70000 other vehicle types run past the end of the chunk"));
}

// Reset returns true in both calls, so the return value does not tell whether anything was
// cleared; the component list and the statistics have to be looked at.
TEST_F(TrafficSearchSave, GameSceneEndForgetsTheComponents)
{
    stPathfinder finder;
    stCoPath first;
    finder.AddPathComponent(&first);
    finder.GetStatistics().m_uSearches = 3;
    EXPECT_TRUE(finder.Reset(1)); // another scene: kept
    EXPECT_EQ(1u, finder.GetPathComponents().size());
    EXPECT_TRUE(finder.Reset(0));
    EXPECT_TRUE(finder.GetPathComponents().empty());
    EXPECT_EQ(0u, finder.GetStatistics().m_uSearches);
}

// A gem context on a path: one number, and a record that can be made to fail.
class stSavedAttachment : public stPathAttachment
{
public:
    // Must equal the m_sName that stAttachingGem sets, because a loading path finds the gem that
    // makes its attachment by this name.
    const char* GetMakerName() const override { return "tfPathGemManager"; }
    bool Serialize(oxStreamIO& stream, cbSave&) override
    {
        stream.SerializeU32(m_uValue);
        // The value is transferred before the refusal, so a refused record has still moved the
        // stream past its bytes.
        return !m_bRefuse;
    }
    u32 m_uValue = 0;
    bool m_bRefuse = false;
};

// Plays the maker: the two flags let a test have it make nothing, or make an attachment whose
// record fails to read.
class stAttachingGem : public sgmGemManager
{
public:
    stAttachingGem()
    {
        m_sName = "tfPathGemManager";
        m_GemName = "GemPaths";
    }
    std::shared_ptr<stPathAttachment> MakePathAttachment() override
    {
        if (!m_bMakes)
            return {};
        auto made = std::make_shared<stSavedAttachment>();
        // Passed on here because the loading path creates the attachment itself and the test has
        // no chance to set the flag in between.
        made->m_bRefuse = m_bRefuse;
        return made;
    }
    bool m_bMakes = true;
    bool m_bRefuse = false;
};

// One saved path is loaded under five set-ups of the gem managers. When the attachment cannot be
// restored the whole path is given up, yet the load still succeeds, so the rest of a save stays
// readable.
TEST_F(TrafficSearchSave, AttachmentsAreMadeByTheirGem)
{
    stPath path;
    Fill(path, {kWalk, kWalk});
    path.SetKind(stEPathKind_RESOURCE);
    path.SetData(6);
    auto attachment = std::make_shared<stSavedAttachment>();
    attachment->m_uValue = 0xA11CE;
    path.SetAttachment(attachment);
    auto out = NewWriter();
    {
        cbSave save(E_SAVE_VERSION, 0);
        RegisterConnectors(save, false);
        save.SetStream(out);
        ASSERT_TRUE(path.Serialize(*out, save));
    }
    // Saved once and used by all cases. Load replays the connector registrations recorded while
    // saving, so the cases differ in nothing but the gems.
    const std::vector<u8> bytes = BytesOf(*out);

    enum Gems
    {
        E_NONE,
        E_NOT_REGISTERED,
        E_MAKES_NOTHING,
        E_RECORD_REFUSED,
        E_MAKES_IT
    };
    const struct
    {
        const char* m_szName;
        Gems m_eGems;
        bool m_bRead;
    } cases[] = {
        {"no city gems manager", E_NONE, false},
        {"maker not registered", E_NOT_REGISTERED, false},
        {"maker keeps nothing on paths", E_MAKES_NOTHING, false},
        {"record refused", E_RECORD_REFUSED, false},
        {"maker registered", E_MAKES_IT, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_szName);
        // Stays null for E_NONE. Load is handed neither the manager nor the gem, so creating the
        // one and registering the other is all that sets the cases apart.
        std::unique_ptr<sgmCityGemsManager> gems;
        stAttachingGem gem;
        gem.m_bMakes = c.m_eGems != E_MAKES_NOTHING;
        gem.m_bRefuse = c.m_eGems == E_RECORD_REFUSED;
        if (c.m_eGems != E_NONE)
        {
            gems = std::make_unique<sgmCityGemsManager>();
            if (c.m_eGems != E_NOT_REGISTERED)
                gems->RegisterGemManager(&gem);
        }
        // The log is not cleared between cases, so the number so far is noted and a failing case
        // must add exactly one.
        const size_t errors = m_Log.Count(oxLogType_ERROR);
        // Skipped or read, the chunk is used up.
        stPath read;
        ASSERT_TRUE(Load(bytes, read));
        if (c.m_bRead)
        {
            auto* got = dynamic_cast<stSavedAttachment*>(read.GetAttachment().get());
            ASSERT_NE(nullptr, got);
            EXPECT_EQ(0xA11CEu, got->m_uValue);
            EXPECT_EQ((u32)stEPathKind_RESOURCE, read.GetKind());
            EXPECT_EQ(6u, read.GetData());
            EXPECT_EQ(2u, read.GetCompressed().size());
            EXPECT_EQ(errors, m_Log.Count(oxLogType_ERROR));
        }
        else
        {
            // The chunk did hold two waypoints, so an empty list shows that the path was dropped
            // and not merely its attachment.
            EXPECT_EQ(nullptr, read.GetAttachment());
            EXPECT_TRUE(read.GetCompressed().empty());
            EXPECT_EQ(errors + 1, m_Log.Count(oxLogType_ERROR));
        }
    }
}

// An id that resolves to an object of the wrong kind must give a null owner without failing the
// chunk or disturbing the waypoint next to it.
TEST_F(TrafficSearchSave, OwnersOfAnotherKindReadAsNone)
{
    stPath path;
    Fill(path, {kWalk, kWalk});
    auto out = NewWriter();
    {
        cbSave save(E_SAVE_VERSION, 0);
        RegisterConnectors(save, false);
        save.SetStream(out);
        path.Serialize(*out, save);
    }
    // Read by hand and not through Load, which would register all four connectors under their
    // proper tag.
    auto in = ReaderOf(*out);
    cbSave load(E_SAVE_VERSION, 0);
    // The first id now stands for something that is not a connector.
    RegisterConnectors(load, true, {strESaveTag_PLUG});
    load.SetStream(in);
    stPath read;
    ASSERT_TRUE(read.Serialize(*in, load));
    ASSERT_EQ(2u, read.GetCompressed().size());
    EXPECT_EQ(nullptr, read.GetCompressed()[0].m_pOwner);
    EXPECT_EQ(m_vConnectors[1].get(), read.GetCompressed()[1].m_pOwner);

    // Restoring such a path clears it.
    stPathfinder finder;
    stCoPath component;
    // The finder reaches paths through its components, so the waypoints are copied into a path
    // held by one before restoring.
    stPath* held = component.AdoptPath(new stPath(&component));
    held->GetCompressed() = read.GetCompressed();
    finder.AddPathComponent(&component);
    // The first waypoint has no owner to lead back to a junction. The whole path is cleared, even
    // though the second owner is intact.
    finder.RestoreAllPaths(false);
    EXPECT_TRUE(held->IsInvalid());
    EXPECT_TRUE(held->GetCompressed().empty());
}

// Covers the current component chunk through its golden file, then two older versions that must
// load without any paths.
TEST_F(TrafficSearchSave, ComponentVersions)
{
    stCoPath component;
    // The ids descend on purpose for the check: the path with id 4 must come back first, so the
    // list keeps its order and is not sorted by id.
    for (u32 id : {4u, 2u})
    {
        stPath* path = component.AdoptPath(new stPath(&component));
        Fill(*path, {kWalk, kBus});
        path->SetId(id);
    }
    auto out = NewWriter();
    {
        cbSave save(E_SAVE_VERSION, 0);
        RegisterConnectors(save, false);
        save.SetStream(out);
        ASSERT_TRUE(component.Serialize(*out, &save));
    }
    tfExpectGolden(Golden("path_component_v4.bin"), BytesOf(*out));
    {
        std::vector<u8> golden;
        ASSERT_TRUE(tfReadGolden(Golden("path_component_v4.bin"), golden));
        auto in = ReaderOf(golden.data(), (u32)golden.size());
        cbSave load(E_SAVE_VERSION, 0);
        RegisterConnectors(load, true);
        load.SetStream(in);
        stCoPath read;
        ASSERT_TRUE(read.Serialize(*in, &load));
        EXPECT_EQ(in->GetSize(), in->Tell());
        ASSERT_EQ(2u, read.GetPaths().size());
        EXPECT_EQ(4u, read.GetPaths()[0]->GetId());
        // The owner is the component that was read into, not the one that was saved.
        EXPECT_EQ(&read, read.GetPaths()[0]->GetOwner());
        EXPECT_EQ(2u, read.GetPaths()[1]->GetCompressed().size());
    }
    // Older chunks: version 3 carries no paths, version 1 a dropped word.
    struct Case
    {
        u16 m_uVersion;
        u32 m_uBytes;
    };
    // The bodies are plain zeros, 9 bytes for version 3 and 4 for version 1. What matters is that
    // the reader consumes precisely that many.
    for (const Case c : {Case{3, 9}, Case{1, 4}})
    {
        auto old = NewWriter();
        {
            cbSerializeTag tag(*old, c.m_uVersion);
            std::vector<u8> zeros(c.m_uBytes, 0);
            old->Serialize(zeros.data(), 1, c.m_uBytes);
        }
        auto in = ReaderOf(*old);
        cbSave load(E_SAVE_VERSION, 0);
        load.SetStream(in);
        stCoPath read;
        ASSERT_TRUE(read.Serialize(*in, &load)) << c.m_uVersion;
        EXPECT_EQ(in->GetSize(), in->Tell()) << c.m_uVersion;
        EXPECT_TRUE(read.GetPaths().empty()) << c.m_uVersion;
    }
}

// The chunk ends right after its count, so none of the 100000 announced paths can be there. The
// reader must refuse it and create none.
TEST_F(TrafficSearchSave, ComponentCountPastTheChunk)
{
    auto old = NewWriter();
    {
        cbSerializeTag tag(*old, 4);
        u32 count = 100000;
        old->SerializeU32(count);
    }
    auto in = ReaderOf(*old);
    cbSave load(E_SAVE_VERSION, 0);
    load.SetStream(in);
    stCoPath read;
    EXPECT_FALSE(read.Serialize(*in, &load));
    EXPECT_TRUE(read.GetPaths().empty());
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "Path component: 100000 paths run past the end of the chunk"));
}

// The finder saves its components as ids. A listed id that turns out to be something else must be
// dropped with an error while the others are kept.
TEST_F(TrafficSearchSave, ComponentListRoundTrip)
{
    stCoPath first, second;
    auto out = NewWriter();
    {
        stPathfinder finder;
        finder.AddPathComponent(&first);
        finder.AddPathComponent(&second);
        cbSave save(E_SAVE_VERSION, 0);
        auto side = NewWriter();
        save.SetStream(side);
        // Registered through the ceComponent base under the component tag, as on the reading side.
        // The order gives first the id 1 and second the id 2.
        save.RegisterObject(static_cast<ceComponent*>(&first), ceSaveTag::E_COMPONENT);
        save.RegisterObject(static_cast<ceComponent*>(&second), ceSaveTag::E_COMPONENT);
        // Here m_RegisterBytes holds the registrations of the two components instead of the
        // fixture's connectors, so Load does not fit this test.
        m_RegisterBytes = BytesOf(*side);
        save.SetStream(out);
        ASSERT_TRUE(finder.SceneSerialize(*out, save));
    }
    tfExpectGolden(Golden("path_component_list_v1.bin"), BytesOf(*out));

    // Read back with the second id standing for a component of another class,
    // then for an object that is no component at all.
    class stOtherComponent : public ceComponent
    {};
    struct Case
    {
        const char* name;
        bool component; // the second id names a component (of another class)
        const char* error;
    };
    const Case cases[] = {
        {"a component of another class", true,
         "Path components: a listed component is no path component, it is dropped"},
        {"no component", false,
         "cbSave: object 2 of <> is not of the expected kind (504d4f43, registered as 4e4e4f43)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Clearing per case lets the checks at the end expect a count of exactly one.
        m_Log.Clear();
        stPathfinder reader;
        stCoPath readFirst;
        stOtherComponent other;
        stSaveTestConnector connector;
        cbSave load(E_SAVE_VERSION, 0);
        auto side = ReaderOf(m_RegisterBytes.data(), (u32)m_RegisterBytes.size());
        load.SetStream(side);
        // Takes the place of the first component in the recorded order. The next registration,
        // whichever branch it comes from, stands for the second.
        load.RegisterObject(static_cast<ceComponent*>(&readFirst), ceSaveTag::E_COMPONENT);
        if (c.component)
            load.RegisterObject(static_cast<ceComponent*>(&other), ceSaveTag::E_COMPONENT);
        else
            load.RegisterObject(&connector, strESaveTag_CONNECTOR);
        std::vector<u8> golden;
        ASSERT_TRUE(tfReadGolden(Golden("path_component_list_v1.bin"), golden));
        auto in = ReaderOf(golden.data(), (u32)golden.size());
        load.SetStream(in);
        // Succeeds in both cases: a bad entry costs that entry, not the scene's load.
        ASSERT_TRUE(reader.SceneSerialize(*in, load));
        // The list is examined after this notification, which is given the same cbSave that holds
        // the registered objects.
        reader.OnNotify(26, 0, &load);
        ASSERT_EQ(1u, reader.GetPathComponents().size());
        EXPECT_EQ(&readFirst, reader.GetPathComponents()[0]);
        // Together the two counts show that the expected message is the sole error, so dropping
        // the entry has no further complaints behind it.
        EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
        EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, c.error));
    }
}
} // namespace
