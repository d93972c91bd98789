/*
 * Checks the binary format of track parameters, patterns, plugs, tracks and the layouts section.
 * Round-trip tests write an object to a memory stream, compare the bytes with a golden file, then
 * load from that golden file and check the fields. Other tests write chunks field by field to
 * imitate older versions, oversized counts or pointers to the wrong class. For the types that take
 * a cbSave, it is given its stream before Serialize, and pointers between objects travel as ids
 * that it turns back into addresses on loading.
 */
#include <gtest/gtest.h>

#include <memory>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "mpPropertyManager.h"
#include "oxStreamBin.h"
#include "sltPsLayouts.h"
#include "strPsJunction.h"
#include "strPsPlug.h"
#include "strPsTrack.h"
#include "strTrackParams.h"
#include "strTrackPattern.h"

namespace
{
struct TrackConfigSave : sbSimTest
{
    // Creates the property manager only if none exists yet and remembers that, so TearDown
    // destroys just the one made here. It goes up after the base fixture and comes down before it.
    void SetUp() override
    {
        sbSimTest::SetUp();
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
    bool m_bOwnsPropertyManager = false;
    static std::string Golden(const char* file) { return tfGoldenPath("SimTrack", file); }
    // A failed read marks the test as failed but does not stop it, as ASSERT is not available in a
    // function returning a value.
    static std::shared_ptr<oxStreamBin> ReadGolden(const char* file)
    {
        std::vector<u8> bytes;
        EXPECT_TRUE(tfReadGolden(Golden(file), bytes)) << file;
        return ReaderOf(bytes.data(), (u32)bytes.size());
    }
    static strTrackParams MakeParams()
    {
        strTrackParams params;
        params.m_uCapacity = 4;
        params.m_fMaxTrafficJamRatio = 2.5f;
        params.m_uTrackTags = 1;
        params.SetName("road");
        params.m_eClassType = strETrackClassType_TRAFFIC;
        params.m_eTrafficBehaviour = stETrafficBehaviour_VEHICLE;
        // The types skip 1 on purpose of the lookup: with two records, GetMaxSpeed(2) can only
        // succeed by matching the vehicle type, not by using it as an index. The speeds are 10 / 1
        // = 10 for type 0 and 10 / 3 for type 2.
        for (s32 v : {0, 2})
        {
            strTrackVehicleParams record;
            record.m_iVehicleType = v;
            record.m_fMaxSpeed = 10.0f / (f32)(v + 1);
            params.m_vVehicles.push_back(record);
        }
        return params;
    }
    // Tests compare the error count before and after a load, so errors logged earlier do not
    // disturb them.
    tfRecordingLog m_Log;
};

// Loading from the golden file rather than from out matters: a format change made alike in writing
// and reading would still pass a plain round trip, but not this.
TEST_F(TrackConfigSave, ParamsRoundTrip)
{
    strTrackParams params = MakeParams();
    auto out = NewWriter();
    cbSave save(E_SAVE_VERSION, 0);
    save.SetStream(out);
    ASSERT_TRUE(params.Serialize(*out, save));
    tfExpectGolden(Golden("track_params_v1.bin"), BytesOf(*out));

    auto in = ReadGolden("track_params_v1.bin");
    cbSave load(E_SAVE_VERSION, 0);
    load.SetStream(in);
    strTrackParams read;
    ASSERT_TRUE(read.Serialize(*in, load));
    // The load must consume the whole stream; a field too few or too many would leave the position
    // off the end.
    EXPECT_EQ(in->GetSize(), in->Tell());
    EXPECT_EQ(4u, read.GetCapacity());
    EXPECT_FLOAT_EQ(2.5f, read.GetMaxTrafficJamRatio());
    EXPECT_TRUE(read.HasTag(strETrackTag_NOTRACKCONNECTION));
    EXPECT_STREQ("road", read.GetName().c_str());
    EXPECT_EQ(strETrackClassType_TRAFFIC, read.GetClassType());
    EXPECT_EQ(stETrafficBehaviour_VEHICLE, read.GetTrafficBehaviour());
    ASSERT_EQ(2u, read.GetVehicleParams().size());
    EXPECT_FLOAT_EQ(10.0f / 3.0f, read.GetMaxSpeed(2));
}

// Version 0 has no jam ratio between capacity and tags. The loaded object must then report 10, and
// the fields after the gap must still land in the right place.
TEST_F(TrackConfigSave, ParamsOfVersionZeroKeepTheJamRatio)
{
    // The block ends the life of the chunk tag before the stream is handed to a reader.
    auto out = NewWriter();
    {
        cbSerializeTag chunk(*out, 0);
        u32 id = 5, capacity = 3, tags = 0, count = 0;
        s32 type = strETrackClassType_TRAFFIC, behaviour = stETrafficBehaviour_PEDESTRIAN;
        out->SerializeU32(id);
        out->SerializeU32(capacity);
        out->SerializeU32(tags);
        oxFixedString name("walk");
        name.Serialize(*out);
        out->SerializeS32(type);
        out->SerializeS32(behaviour);
        out->SerializeU32(count);
    }
    auto in = ReaderOf(*out);
    cbSave load(E_SAVE_VERSION, 0);
    load.SetStream(in);
    strTrackParams read;
    ASSERT_TRUE(read.Serialize(*in, load));
    EXPECT_EQ(in->GetSize(), in->Tell());
    EXPECT_EQ(3u, read.GetCapacity());
    EXPECT_FLOAT_EQ(10.0f, read.GetMaxTrafficJamRatio());
    EXPECT_EQ(stETrafficBehaviour_PEDESTRIAN, read.GetTrafficBehaviour());
}

// Case 0 feeds a parameters chunk with a huge vehicle count; cases 1 to 3 feed a pattern chunk
// with a huge junction, plug or track count. A refused load returns false, logs one error and
// still moves to the end of the chunk.
TEST_F(TrackConfigSave, CountsPastTheChunkAreRefused)
{
    struct Case
    {
        const char* m_pWhat;
        u32 m_uCount;
    };
    // A vehicle, junction, plug or track count that cannot fit in what is left.
    for (u32 which = 0; which < 4; ++which)
    {
        auto out = NewWriter();
        {
            // Parameters use version 1 here, so the jam ratio has to be written below; the pattern
            // chunk is version 0.
            cbSerializeTag chunk(*out, which == 0 ? 1 : 0);
            u32 id = 1, huge = 0x10000000u, zero = 0;
            f32 width = 5.0f;
            out->SerializeU32(id);
            if (which == 0)
            {
                u32 capacity = 1, tags = 0;
                f32 ratio = 1.0f;
                s32 type = 0;
                out->SerializeU32(capacity);
                out->SerializeF32(ratio);
                out->SerializeU32(tags);
                oxFixedString("x").Serialize(*out);
                out->SerializeS32(type);
                // Written twice, once for the class type and once for the traffic behaviour.
                out->SerializeS32(type);
                out->SerializeU32(huge);
            }
            else
            {
                out->SerializeF32(width);
                oxFixedString("p").Serialize(*out);
                // Writes a zero for the counts that come before the one under test. With which at
                // 3 the stream holds 0 junctions, 0 plugs, then the huge track count.
                for (u32 k = 1; k < which; ++k)
                    out->SerializeU32(zero);
                out->SerializeU32(huge);
            }
        }
        auto in = ReaderOf(*out);
        cbSave load(E_SAVE_VERSION, 0);
        load.SetStream(in);
        const size_t before = m_Log.Count(oxLogType_ERROR);
        if (which == 0)
        {
            strTrackParams read;
            EXPECT_FALSE(read.Serialize(*in, load));
            EXPECT_TRUE(read.GetVehicleParams().empty());
        }
        else
        {
            strTrackPattern read;
            EXPECT_FALSE(read.Serialize(*in, load)) << which;
            EXPECT_TRUE(read.GetJunctions().size() + read.GetPlugs().size() + read.GetTracks().size() < 3) << which;
        }
        EXPECT_EQ(before + 1, m_Log.Count(oxLogType_ERROR)) << which;
        // Even after a refusal the stream stands at the end of the chunk, so whatever follows it
        // could still be read.
        EXPECT_EQ(in->GetSize(), in->Tell()) << which;
    }
}

// Covers the links between objects as well as plain fields: junction to plug and back, track to
// its two junctions, and track to parameters that live outside the pattern.
TEST_F(TrackConfigSave, PatternRoundTrip)
{
    strTrackParams params = MakeParams();
    strTrackPattern pattern;
    pattern.m_fTrackWidth = 4.0f;
    pattern.SetName(oxFixedString("simpleroad"));
    strPsJunction* a = pattern.GetOrCreateJunctionByIndex(0);
    strPsJunction* b = pattern.GetOrCreateJunctionByIndex(1);
    a->Init(strEJunctionClassType_TRAFFIC, P3f(0, 2.5f, 0.6f), 1, sbEDockingPos_BOTTOM);
    b->Init(strEJunctionClassType_TRAFFICGATE, P3f(40, 2.5f, 0.6f), 0, sbEDockingPos_TOP);
    a->AddAllowedVehicle(0);
    a->AddAllowedVehicle(2);
    strPsPlug* plug = pattern.GetOrCreatePlug(oxFixedString("begin"));
    plug->m_LocalDir = P3f(-1, 0, 0);
    plug->SetHubPrototype("data/design/hub.class");
    plug->m_ePlugAttachment = strEPlugAttachment_REQUIRES_ATTACHLINK;
    // The link is set from both ends by hand, because the checks below look at it from the plug
    // and from the junction.
    plug->AddJunction(a);
    a->SetPlug(plug);
    strPsTrack* track = pattern.GetOrCreateTrack(oxFixedString("lane"));
    track->SetJunctions(a, b);
    track->SetParams(&params);
    track->SetOrientation(strETrackOrientation_REVERT);
    track->m_Live.m_Casting = "cars";
    track->m_Live.m_fWidth = 3.5f;

    auto out = NewWriter();
    cbSave save(E_SAVE_VERSION, 0);
    save.SetStream(out);
    // The parameters go into the same stream ahead of the pattern, so the id the track stores for
    // them has an object behind it. The golden file therefore holds both, and loading has to
    // follow the same order.
    ASSERT_TRUE(params.Serialize(*out, save));
    ASSERT_TRUE(pattern.Serialize(*out, save));
    tfExpectGolden(Golden("track_pattern_v0.bin"), BytesOf(*out));

    auto in = ReadGolden("track_pattern_v0.bin");
    cbSave load(E_SAVE_VERSION, 0);
    load.SetStream(in);
    strTrackParams readParams;
    strTrackPattern read;
    ASSERT_TRUE(readParams.Serialize(*in, load));
    ASSERT_TRUE(read.Serialize(*in, load));
    // Junction and plug refer to each other, so whichever is read first names an object that does
    // not exist yet. Such links are complete only after this call, which is why the pointer checks
    // come later.
    EXPECT_TRUE(load.ResolvePointers(true));
    EXPECT_EQ(in->GetSize(), in->Tell());
    EXPECT_FLOAT_EQ(4.0f, read.GetTrackWidth());
    EXPECT_STREQ("simpleroad", read.GetName().c_str());
    ASSERT_EQ(2u, read.GetJunctions().size());
    ASSERT_EQ(1u, read.GetPlugs().size());
    ASSERT_EQ(1u, read.GetTracks().size());
    const strPsJunction* ra = read.GetJunctions()[0];
    EXPECT_EQ((oxVector<u32>{0, 2}), ra->GetAllowedVehicles());
    EXPECT_EQ(sbEDockingPos_BOTTOM, ra->GetDocking());
    EXPECT_EQ(1u, ra->GetTags());
    // Pointers are compared within the loaded pattern: they must lead to its own objects, not to
    // those of the source.
    EXPECT_EQ(read.GetPlugs()[0], ra->GetPlug());
    EXPECT_EQ(strEJunctionClassType_TRAFFICGATE, read.GetJunctions()[1]->GetClassType());
    const strPsPlug* rp = read.GetPlugs()[0];
    EXPECT_STREQ("begin", rp->GetName().c_str());
    EXPECT_STREQ("data/design/hub.class", rp->GetHubPrototype().c_str());
    EXPECT_EQ(strEPlugAttachment_REQUIRES_ATTACHLINK, rp->GetPlugAttachment());
    ASSERT_EQ(1u, rp->GetJunctions().size());
    EXPECT_EQ(ra, rp->GetJunctions()[0]);
    const strPsTrack* rt = read.GetTracks()[0];
    EXPECT_EQ(&readParams, rt->GetParams());
    EXPECT_EQ(ra, rt->GetJunction(0));
    EXPECT_EQ(read.GetJunctions()[1], rt->GetJunction(1));
    EXPECT_EQ(strETrackOrientation_REVERT, rt->GetOrientation());
    EXPECT_STREQ("cars", rt->GetLiveSettings().m_Casting.c_str());
    EXPECT_FLOAT_EQ(3.5f, rt->GetLiveSettings().m_fWidth);
    // Holds although the two patterns share no objects and their tracks point to different
    // parameter instances, so the comparison cannot rest on addresses.
    EXPECT_TRUE(pattern.IsSameAs(read));
}

// The hub prototype is present from version 2 and the attachment from version 3. A field the chunk
// lacks must come out as an empty string or strEPlugAttachment_DEFAULT.
TEST_F(TrackConfigSave, OlderPlugChunks)
{
    struct Case
    {
        u16 m_uVersion;
        const char* m_pHub;
        strEPlugAttachment m_eAttachment;
    };
    const Case cases[] = {{1, "", strEPlugAttachment_DEFAULT},
                          {2, "hub.class", strEPlugAttachment_DEFAULT},
                          {3, "hub.class", strEPlugAttachment_REQUIRES_SIDEWAYLINK}};
    for (const Case& c : cases)
    {
        auto out = NewWriter();
        {
            cbSerializeTag chunk(*out, c.m_uVersion);
            u32 id = 3, docking = sbEDockingPos_TOP, count = 0, attachment = strEPlugAttachment_REQUIRES_SIDEWAYLINK;
            // The first value returns as the x of the local position.
            f32 values[6] = {20, 0, 0, 1, 0, 0};
            u8 attach = 0;
            out->SerializeU32(id);
            for (f32& v : values)
                out->SerializeF32(v);
            oxFixedString("end").Serialize(*out);
            out->SerializeU8(attach);
            out->SerializeU32(docking);
            out->SerializeU32(count);
            if (c.m_uVersion >= 2)
                oxFixedString("hub.class").Serialize(*out);
            // The value is prepared for all three versions but written for version 3 alone, so
            // versions 1 and 2 must not report it.
            if (c.m_uVersion >= 3)
                out->SerializeU32(attachment);
        }
        auto in = ReaderOf(*out);
        cbSave load(E_SAVE_VERSION, 0);
        load.SetStream(in);
        strPsPlug plug;
        ASSERT_TRUE(plug.Serialize(*in, load));
        EXPECT_EQ(in->GetSize(), in->Tell()) << c.m_uVersion;
        EXPECT_STREQ(c.m_pHub, plug.GetHubPrototype().c_str()) << c.m_uVersion;
        EXPECT_EQ(c.m_eAttachment, plug.GetPlugAttachment()) << c.m_uVersion;
        EXPECT_FALSE(plug.GetIsAttach());
        EXPECT_FLOAT_EQ(20.0f, plug.GetLocalPos().x);
        EXPECT_EQ(sbEDockingPos_TOP, plug.GetDocking());
    }
}

// A track carries no version of its own; the save version given to cbSave decides the layout, so
// writer and reader must be given the same one.
TEST_F(TrackConfigSave, TracksAtSaveVersions)
{
    struct Case
    {
        s32 m_iVersion;
        const char* m_pFile;
        u32 m_uSize;
    };
    // 16: two zero blocks of 8 bytes; 17 and later none.
    const Case cases[] = {{16, "track_save16.bin", 16 + 34},
                          {17, "track_save17.bin", 34},
                          {E_SAVE_VERSION, "track_save_current.bin", 34}};
    for (const Case& c : cases)
    {
        strPsTrack track;
        track.SetOrientation(strETrackOrientation_NORMAL);
        track.m_Live.m_Casting = "bus";
        track.m_Live.m_fWidth = 2.0f;
        track.m_Live.m_bTrafficEnabled = false;
        auto out = NewWriter();
        cbSave save(c.m_iVersion, 0);
        save.SetStream(out);
        ASSERT_TRUE(track.Serialize(*out, save));
        EXPECT_EQ(c.m_uSize, out->GetSize()) << c.m_iVersion;
        tfExpectGolden(Golden(c.m_pFile), BytesOf(*out));

        auto in = ReadGolden(c.m_pFile);
        cbSave load(c.m_iVersion, 0);
        load.SetStream(in);
        strPsTrack read;
        ASSERT_TRUE(read.Serialize(*in, load));
        EXPECT_EQ(in->GetSize(), in->Tell()) << c.m_iVersion;
        EXPECT_EQ(strETrackOrientation_NORMAL, read.GetOrientation());
        EXPECT_STREQ("bus", read.GetLiveSettings().m_Casting.c_str());
        EXPECT_FLOAT_EQ(2.0f, read.GetLiveSettings().m_fWidth);
        EXPECT_FALSE(read.GetLiveSettings().m_bTrafficEnabled);
    }
}

// This section is serialized with the stream alone, without a cbSave, as it holds just a flag and
// a list of file names.
TEST_F(TrackConfigSave, LayoutsSectionRoundTrip)
{
    sltPsLayouts section;
    section.m_bUndefinedAdjustHeight = true;
    section.m_vLayoutFiles.push_back(oxString("Data/Design/Layout/House.layout"));
    section.m_vLayoutFiles.push_back(oxString("Data/Design/Layout/House_Night.layout"));
    auto out = NewWriter();
    ASSERT_TRUE(section.Serialize(*out));
    tfExpectGolden(Golden("layouts_section_v0.bin"), BytesOf(*out));

    auto in = ReadGolden("layouts_section_v0.bin");
    sltPsLayouts read;
    ASSERT_TRUE(read.Serialize(*in));
    EXPECT_EQ(in->GetSize(), in->Tell());
    EXPECT_TRUE(read.GetUndefinedAdjustHeight());
    ASSERT_EQ(2u, read.GetLayoutFiles().size());
    EXPECT_STREQ("Data/Design/Layout/House_Night.layout", read.GetLayoutFiles()[1].c_str());

    // A count of 0x40000000 with no entries behind it must be refused with one logged error,
    // leaving the list empty.
    auto bad = NewWriter();
    {
        cbSerializeTag chunk(*bad, 0);
        u8 flag = 0;
        u32 count = 0x40000000u;
        bad->SerializeU8(flag);
        bad->SerializeU32(count);
    }
    auto badIn = ReaderOf(*bad);
    sltPsLayouts refused;
    const size_t before = m_Log.Count(oxLogType_ERROR);
    EXPECT_FALSE(refused.Serialize(*badIn));
    EXPECT_EQ(before + 1, m_Log.Count(oxLogType_ERROR));
    EXPECT_TRUE(refused.GetLayoutFiles().empty());
}
} // namespace

namespace
{
// An id that leads to an object of another class must give a null pointer and a logged error,
// while the load itself still succeeds.
TEST_F(TrackConfigSave, PointersResolveOnlyToTheirClass)
{
    // Parameters registered as id 1; a track whose junction pointers also name id 1.
    auto out = NewWriter();
    cbSave save(E_SAVE_VERSION, 0);
    save.SetStream(out);
    strTrackParams params = MakeParams();
    ASSERT_TRUE(params.Serialize(*out, save));
    // The track is written field by field, as a real strPsTrack could not be made to name
    // parameters as its junctions.
    u32 trackId = 2, orientation = 0, paramsId = 1, length = 1;
    out->SerializeU32(trackId);
    out->SerializeU32(orientation);
    out->SerializeU32(paramsId);
    out->SerializeU32(paramsId);
    out->SerializeU32(paramsId);
    // The length counts the closing zero, so 1 followed by a single zero byte is an empty casting
    // string.
    out->SerializeU32(length);
    u8 zero = 0;
    out->SerializeU8(zero);
    f32 width = 0.0f;
    out->SerializeF32(width);
    out->SerializeU8(zero);
    out->SerializeU8(zero);

    auto in = ReaderOf(*out);
    cbSave load(E_SAVE_VERSION, 0);
    load.SetStream(in);
    strTrackParams readParams;
    strPsTrack track;
    ASSERT_TRUE(readParams.Serialize(*in, load));
    // Taken after the parameters are loaded, so the difference below belongs to the track alone.
    const size_t before = m_Log.Count(oxLogType_ERROR);
    ASSERT_TRUE(track.Serialize(*in, load));
    EXPECT_EQ(in->GetSize(), in->Tell());
    // The same id is valid for this field, as the object behind it has the right class. It is set
    // without a ResolvePointers call because the parameters were loaded first.
    EXPECT_EQ(&readParams, track.GetParams());
    EXPECT_EQ(nullptr, track.GetJunction(0));
    EXPECT_EQ(nullptr, track.GetJunction(1));
    // One error for each of the two junction pointers.
    EXPECT_EQ(before + 2, m_Log.Count(oxLogType_ERROR));
}
} // namespace
