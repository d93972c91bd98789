// Road mesh entries and instances: snapping and the refused entries, free and section
// placement with reverted entries, the warp and its inverse, bounds, the junction shear and the
// middle band, the 64-byte record's bytes, and the save chunk (round trip, old version, values
// that are not numbers).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "dtRoadMesh.h"
#include "dtRoadMeshInstance.h"
#include "dtRoadMeshModel.h"
#include "dtTransportManager.h"
#include "oxStreamBin.h"
#include "sltLayoutEntryBinding.h"
#include "sltLayoutEntryLinear.h"
#include "sltLayoutEntrySubLayout.h"

namespace
{
// Builds road mesh entries from a model, a linear layout entry or a layout binding, hands them to
// instances and compares the result with values worked out by hand. The entry tests stop at the
// start and end offsets, the docking and the logged refusals. The instance tests derive from the
// same fixture, place an entry either freely or on a section filled in by hand, and read back the
// record, the side vectors, the bounds and the saved bytes. The fixture's model is shared by
// pointer, 10 wide and 40 long by its name, and that length of 40 is behind most expected end
// points. Tests that load models by path, or pieces by model name, first create a transport
// manager on the stack and keep it until they end.
class TransportRoadEntry : public testing::Test
{
protected:
    // EXPECT and not ASSERT, because the ASSERT macros return from the function and a constructor
    // does not allow that. With a parse that failed, the tests would still run and fail on the
    // lengths derived from the name.
    TransportRoadEntry() { EXPECT_TRUE(m_Model.ParseName(oxString(), oxString("r_wy_twolanes_10x40"), false)); }
    tfStringTableLog m_Log;
    dtPsRoadMeshModel m_Model;
};

// The tolerance is absolute, so it suits the small coordinates used here. At values in the
// millions a float cannot resolve 1e-5.
void ExpectPoint(const P3f& expected, const P3f& actual, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-5f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-5f) << what;
}

TEST_F(TransportRoadEntry, CreateSnapsAndLaysTheModelAlongX)
{
    dtPsRoadMesh entry;
    // Each axis is rounded to a step of 0.01 before the end is derived: 1.004 gives 1.00, -2.006
    // gives -2.01 and 0.0149 gives 0.01. The end is the snapped start plus the model's 40 along X,
    // so 1 becomes 41 while y and z carry over.
    ASSERT_TRUE(entry.Create(P3f(1.004f, -2.006f, 0.0149f), false, 0.25f, &m_Model));
    ExpectPoint(P3f(1.0f, -2.01f, 0.01f), entry.GetStartOffset(), "start");
    ExpectPoint(P3f(41.0f, -2.01f, 0.01f), entry.GetEndOffset(), "end");
    EXPECT_EQ(sbEDockingPos_STRETCH, entry.GetStartDock());
    EXPECT_EQ(sbEDockingPos_STRETCH, entry.GetEndDock());
    EXPECT_EQ(0.25f, entry.GetTextureTranslation());

    struct Case
    {
        // Halves round away from zero, the same way on both sides: 0.005 goes to 0.01 and -0.005
        // to -0.01, while 0.0049 drops to 0. The last pair pins what happens beyond the range of a
        // 32-bit step count: 3e12 over 0.01 is 3e14 steps, and the result is the lowest 32-bit
        // integer, -2147483648, times 0.01.
        f32 in, out;
    } snaps[] = {{0.005f, 0.01f}, {-0.005f, -0.01f}, {0.0049f, 0.0f}, {-1.234f, -1.23f}, {3e12f, -21474836.48f}};
    for (const Case& c : snaps)
    {
        P3f p(c.in, 0.0f, 0.0f);
        dtPsRoadMesh::Snap(p, 0.01f);
        // The tolerance grows with the value because neighbouring floats near 21474836 are 2
        // apart. The added 1e-6 keeps a usable margin where the expected value is 0.
        EXPECT_NEAR(c.out, p.x, std::fabs(c.out) * 1e-6f + 1e-6f) << c.in;
    }
}

TEST_F(TransportRoadEntry, RefusedEntries)
{
    dtPsRoadMesh entry;
    EXPECT_FALSE(entry.Create(P3f(0, 0, 0), false, 0.0f, nullptr));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "[dtPsRoadMesh] Coulnd not create road mesh entry"));
    // A model of no length would divide every warp by zero.
    dtPsRoadMeshModel flat;
    // The name parses, as width 7 and length 0, so the refusal below comes from Create and not
    // from the parser. The path given as the first argument is what the error message quotes.
    ASSERT_TRUE(flat.ParseName(oxString("Data/Gfx/Road/r_wy_a_7x0.sgbin"), oxString("r_wy_a_7x0"), false));
    EXPECT_FALSE(entry.Create(P3f(0, 0, 0), false, 0.0f, &flat));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "[dtPsRoadMesh] Road mesh model <Data/Gfx/Road/r_wy_a_7x0.sgbin> has "
                                               "no length"));
}

TEST_F(TransportRoadEntry, FromLinearLayoutEntries)
{
    // The entry is never handed the manager, whose model count is checked below.
    dtTransportManager manager;
    sltLayoutEntryLinear linear;
    dtPsRoadMesh entry;
    EXPECT_FALSE(entry.CreateFromLayoutEntry(&linear));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "[dtPsRoadMesh] Road mesh entry has no associated model"));
    // An entry that names no model is turned away without leaving a model behind in the manager.
    EXPECT_EQ(0u, manager.GetRoadMeshModelCount());

    linear.SetModel(oxString("Data/Gfx/Road/notaroad.sgbin"));
    EXPECT_FALSE(entry.CreateFromLayoutEntry(&linear));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR,
                              "[dtPsRoadMesh] Coulnd not create road mesh entry <Data/Gfx/Road/notaroad.sgbin>"));

    // The comma is the decimal sign inside the name, and the second number is the length: 20,
    // which puts the end at 2 + 20 = 22.
    linear.SetModel(oxString("Data/Gfx/Road/r_bd_kerb_0,5x20x15cm.sgbin"));
    linear.SetPosition(P3f(2.0f, 3.333f, 0.0f));
    // One docking value serves both ends, in place of the STRETCH that Create sets by itself.
    linear.SetDocking(sbEDockingPos_TOP);
    linear.SetTextureTranslation(0.5f);
    linear.SetRevert(true);
    ASSERT_TRUE(entry.CreateFromLayoutEntry(&linear));
    ASSERT_NE(nullptr, entry.GetModel());
    EXPECT_EQ(dtERoadMeshFunction_BORDER, entry.GetModel()->GetFunction());
    ExpectPoint(P3f(2.0f, 3.33f, 0.0f), entry.GetStartOffset(), "start");
    ExpectPoint(P3f(22.0f, 3.33f, 0.0f), entry.GetEndOffset(), "end");
    EXPECT_EQ(sbEDockingPos_TOP, entry.GetStartDock());
    EXPECT_EQ(sbEDockingPos_TOP, entry.GetEndDock());
    EXPECT_TRUE(entry.IsReverted());
    EXPECT_EQ(0.5f, entry.GetTextureTranslation());
}

TEST_F(TransportRoadEntry, FromBindingsAtThePositionTheyCompute)
{
    dtTransportManager manager;
    dtPsRoadMesh entry;
    EXPECT_FALSE(entry.CreateFromObject(nullptr));
    // Only a linear entry makes a road mesh entry.
    sltLayoutEntrySubLayout group;
    group.SetPosition(P3f(10.0f, 20.0f, 1.0f));
    sltLayoutEntryBinding groupBinding;
    // The group is refused for its type before its model matters: the count of the "no associated
    // model" message further down is still 1 after the linear entry has failed too.
    ASSERT_TRUE(groupBinding.Bind(nullptr, &group));
    EXPECT_FALSE(entry.CreateFromObject(&groupBinding));

    sltLayoutEntryLinear linear;
    sltLayoutEntryBindingSubLayout binding;
    ASSERT_TRUE(binding.Bind(nullptr, &linear));
    EXPECT_FALSE(entry.CreateFromObject(&binding));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "[dtPsRoadMesh] Road mesh entry has no associated model"));
    // The entry is changed after it was bound, and the binding sees the change, so it reads the
    // live entry and does not need another Bind.
    linear.SetModel(oxString("Data/Gfx/Road/notaroad.sgbin"));
    EXPECT_FALSE(entry.CreateFromObject(&binding));
    // The binding path logs a text of its own, spelled differently from the one
    // CreateFromLayoutEntry logs. Whoever edits one message has to keep the two expectations
    // apart.
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR,
                              "[dtPsRoadMesh] Counld not create road mesh entry <Data/Gfx/Road/notaroad.sgbin>"));

    // The entry stands inside a group placed at (10, 20, 1): the binding's position, not the
    // entry's own, is the start offset.
    linear.SetModel(oxString("Data/Gfx/Road/r_wy_twolanes_10x40.sgbin"));
    // With the group's position added, the start is 10 + 2 = 12, 20 + 3.333 = 23.333 snapped to
    // 23.33, and 1 + 0 = 1. The end is 12 + 40 = 52.
    linear.SetPosition(P3f(2.0f, 3.333f, 0.0f));
    linear.SetDocking(sbEDockingPos_BOTTOM);
    linear.SetTextureTranslation(0.25f);
    oxVector<sltLayoutEntryBinding*> parents{&groupBinding};
    binding.SetParent(&parents, 0);
    ASSERT_TRUE(entry.CreateFromObject(&binding));
    EXPECT_EQ(dtERoadMeshFunction_WAY, entry.GetModel()->GetFunction());
    ExpectPoint(P3f(12.0f, 23.33f, 1.0f), entry.GetStartOffset(), "start");
    ExpectPoint(P3f(52.0f, 23.33f, 1.0f), entry.GetEndOffset(), "end");
    EXPECT_EQ(sbEDockingPos_BOTTOM, entry.GetStartDock());
    EXPECT_EQ(sbEDockingPos_BOTTOM, entry.GetEndDock());
    EXPECT_FALSE(entry.IsReverted());
    EXPECT_EQ(0.25f, entry.GetTextureTranslation());
    // The same entry read directly stands at its own position.
    dtPsRoadMesh direct;
    ASSERT_TRUE(direct.CreateFromLayoutEntry(&linear));
    ExpectPoint(P3f(2.0f, 3.33f, 0.0f), direct.GetStartOffset(), "direct start");
}

// Adds a section filled in by hand, so placement can be checked without building a transport line,
// and helpers that run the instance's one Serialize method in either direction.
class TransportRoadInstance : public TransportRoadEntry
{
protected:
    // A straight section along +X from (0, 0, 0) to (40, 0, 0), cut at 0 and 1.
    static dtSectionPlacement Straight(const P2f& side0, const P2f& side1)
    {
        // What is not set here keeps its default, which tests override one field at a time. The
        // reference length equals the model's 40, so the ends get abscissas 0 and 1, and a width
        // of 10 with margins of 1 leaves a middle band from -4 to 4.
        dtSectionPlacement s;
        s.m_aEnds[0].m_Point = P3f(0.0f, 0.0f, 0.0f);
        s.m_aEnds[1].m_Point = P3f(40.0f, 0.0f, 0.0f);
        s.m_aEnds[0].m_Side = side0;
        s.m_aEnds[1].m_Side = side1;
        s.m_fReferenceLength = 40.0f;
        s.m_fWidth = 10.0f;
        s.m_fMarginA = 1.0f;
        s.m_fMarginB = 1.0f;
        return s;
    }
    std::vector<u8> Save(dtRoadMeshInstance& instance)
    {
        // Serialize both reads and writes, and the mode set on the stream decides which, so it has
        // to be set before the call.
        oxStreamBin stream;
        stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        EXPECT_TRUE(instance.Serialize(stream));
        const u8* data = (const u8*)stream.GetBuffer();
        // The bytes are copied out because the buffer belongs to the stream, which ends with this
        // function.
        return std::vector<u8>(data, data + stream.GetSize());
    }
    // False means either that the bytes could not be copied into the stream or that Serialize
    // refused them. No bytes at all skips the copy and lets Serialize meet an empty stream.
    static bool Load(dtRoadMeshInstance& instance, const std::vector<u8>& bytes)
    {
        oxStreamBin stream;
        stream.SetSerializeMode(oxStreamIO::E_IO_READ);
        if (!bytes.empty() && !stream.CopyFromBuffer(bytes.data(), (u32)bytes.size()))
            return false;
        // Reading has to begin at the first byte, wherever the copy left the stream's position.
        stream.Seek(0, oxStream::E_SEEK_BEGIN);
        return instance.Serialize(stream);
    }
};

// A reverted entry covers the same ground from the other end. Start and end change places, the
// abscissas and cuts run from 1 to 0 with them, and the side vectors turn to (0, -1), because left
// of a mesh heading along -X is -Y.
TEST_F(TransportRoadInstance, RevertedFreePlacement)
{
    dtPsRoadMesh entry;
    ASSERT_TRUE(entry.Create(P3f(0, 0, 0), true, 0.0f, &m_Model));
    dtRoadMeshInstance instance;
    instance.PlaceFree(entry);
    const dtRoadInstanceRecord& r = instance.GetRecord();
    ExpectPoint(P3f(40, 0, 0), r.m_StartPoint, "start");
    ExpectPoint(P3f(0, 0, 0), r.m_EndPoint, "end");
    EXPECT_EQ(P2f(0.0f, -1.0f), instance.GetSide0());
    EXPECT_EQ(P2f(0.0f, -1.0f), instance.GetSide1());
    EXPECT_EQ(1.0f, r.m_fStartAbscissa);
    EXPECT_EQ(0.0f, r.m_fEndAbscissa);
    EXPECT_EQ(1.0f, r.m_fStartCut);
    EXPECT_EQ(0.0f, r.m_fEndCut);
    EXPECT_EQ(instance.GetModel(), &m_Model);
    // Height does not count: the point is 9 above the end of the axis and still at distance 0. The
    // next one lies 3 beyond the other end, and the distance is measured to that end: 3 squared is
    // 9.
    EXPECT_FLOAT_EQ(0.0f, instance.GetSquaredDistance(P3f(40.0f, 0.0f, 9.0f)));
    EXPECT_FLOAT_EQ(9.0f, instance.GetSquaredDistance(P3f(-3.0f, 0.0f, 0.0f)));
}

// Local x picks a fraction t of the 40 length, and local y is multiplied by the side vector
// blended at t. For (20, 2) t is 0.5 and the blended side (0.5, 1), so the point is (20, 0) + 2 *
// (0.5, 1) = (21, 2), with z passed through. At x = 48, t is 1.2: the point is still extrapolated
// and the flag reports it as out of range.
TEST_F(TransportRoadInstance, WarpAndItsInverse)
{
    dtPsRoadMesh entry;
    ASSERT_TRUE(entry.Create(P3f(0, 0, 0), false, 0.0f, &m_Model));
    dtRoadMeshInstance instance;
    instance.PlaceAlong(entry, Straight(P2f(0.0f, 1.0f), P2f(1.0f, 1.0f)), P3f(0, 0, 0));
    struct Case
    {
        P3f local, world;
        bool inRange;
    } cases[] = {
        // Halfway: between the end points, moved by y times the mean side vector.
        {P3f(20.0f, 2.0f, 0.5f), P3f(21.0f, 2.0f, 0.5f), true},
        {P3f(0.0f, -3.0f, 0.0f), P3f(0.0f, -3.0f, 0.0f), true},
        {P3f(40.0f, 1.0f, 0.2f), P3f(41.0f, 1.0f, 0.2f), true},
        {P3f(48.0f, 0.0f, 0.0f), P3f(48.0f, 0.0f, 0.0f), false},
    };
    for (const Case& c : cases)
    {
        bool inRange = false;
        ExpectPoint(c.world, instance.LocalToWorld(c.local, inRange), "to world");
        EXPECT_EQ(c.inRange, inRange) << c.local.x;
        // The inverse has to undo the lean as well. World (21, 2) comes back to x = 20, not 21,
        // because the side vector at that place accounts for the other unit.
        ExpectPoint(c.local, instance.WorldToLocal(c.world, inRange), "to local");
        EXPECT_EQ(c.inRange, inRange) << c.local.x;
    }
}

TEST_F(TransportRoadInstance, BoundsFollowTheCuts)
{
    // The model's bounds are zero until it loads: the bounds are the cut points grown by 0.5.
    dtPsRoadMesh entry;
    ASSERT_TRUE(entry.Create(P3f(0, 0, 0), false, 0.0f, &m_Model));
    dtRoadMeshInstance instance;
    dtSectionPlacement section = Straight(P2f(0, 1), P2f(0, 1));
    // The cuts are fractions of the 40 long axis: 0.25 gives x = 10 and 0.5 gives x = 20, which
    // grown by 0.5 become 9.5 and 20.5.
    section.m_fStartCut = 0.25f;
    section.m_fEndCut = 0.5f;
    instance.PlaceAlong(entry, section, P3f(0, 0, 0));
    ExpectPoint(P3f(9.5f, -0.5f, -0.5f), instance.GetBounds().p0, "cut minimum");
    ExpectPoint(P3f(20.5f, 0.5f, 0.5f), instance.GetBounds().p1, "cut maximum");
    // Equal abscissas: t = 0 at the start and 1 at the far end, whatever the cuts.
    section.m_fReferenceLength = 1e9f;
    instance.PlaceAlong(entry, section, P3f(0, 0, 0));
    ExpectPoint(P3f(-0.5f, -0.5f, -0.5f), instance.GetBounds().p0, "equal minimum");
    ExpectPoint(P3f(40.5f, 0.5f, 0.5f), instance.GetBounds().p1, "equal maximum");
    for (f32 v : {instance.GetBounds().p0.x, instance.GetBounds().p1.x})
        EXPECT_FALSE(std::isnan(v));
}

// Whether a piece is sheared depends on the entry's own y against the open band (-4, 4), which is
// half the width of 5 less the margin of 1. The section's end points are fixed by hand at y = 0,
// so h changes that choice and not where the axis lies.
TEST_F(TransportRoadInstance, JunctionBorderShearsOnlyMeshesOutsideTheMiddleBand)
{
    dtSectionPlacement section = Straight(P2f(0, 1), P2f(0, 1));
    section.m_uKind = 0;
    dtSectionEnd& start = section.m_aEnds[0];
    start.m_bJunction = true;
    // The pair used for the start end of a mesh on the positive side: the second one.
    start.m_aBorder[0][0] = P2f(0.0f, 5.0f);
    start.m_aBorder[0][1] = P2f(0.0f, -5.0f);
    // This border leans 2 in x over 10 in y, or 0.2 per unit across, and crosses the axis at x =
    // 1, which is 1 / 40 = 0.025 as a cut. The first pair stands square at x = 0, so choosing it
    // by mistake would give a cut of 0 and no shear.
    start.m_aBorder[1][0] = P2f(2.0f, 5.0f);
    start.m_aBorder[1][1] = P2f(0.0f, -5.0f);
    struct Case
    {
        f32 h;
        f32 startCut, side0x, shear0;
    } cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f},                   // middle band: the line's side vectors stay
        {3.9f, 0.0f, 0.0f, 0.0f},                   // still inside (-4, 4)
        {4.0f, 0.025f, 0.2f / 0.975f + 0.2f, 0.0f}, // on the band's edge: sheared along the border
    };
    for (const Case& c : cases)
    {
        dtPsRoadMesh entry;
        ASSERT_TRUE(entry.Create(P3f(0.0f, c.h, 0.0f), false, 0.0f, &m_Model));
        dtRoadMeshInstance instance;
        instance.PlaceAlong(entry, section, P3f(0, 0, 0));
        const dtRoadInstanceRecord& r = instance.GetRecord();
        EXPECT_NEAR(c.startCut, r.m_fStartCut, 1e-6f) << c.h;
        // side 0 extrapolated from (0.025, (0.2, 1)) and (1, (0, 1)) back to abscissa 0.
        const f32 side0x = c.startCut > 0.0f ? 0.2f + (0.025f / 0.975f) * 0.2f : 0.0f;
        EXPECT_NEAR(side0x, instance.GetSide0().x, 1e-5f) << c.h;
        EXPECT_NEAR(1.0f, instance.GetSide0().y, 1e-5f) << c.h;
        EXPECT_NEAR(side0x, r.m_fStartShear, 1e-5f) << c.h;
        EXPECT_EQ(P2f(0, 1), instance.GetSide1()) << c.h;
        EXPECT_EQ(1.0f, r.m_fEndCut) << c.h;
    }
    // A border along the section cannot shear: the line's sides stay and no value is NaN.
    start.m_aBorder[1][0] = P2f(5.0f, 0.0f);
    start.m_aBorder[1][1] = P2f(0.0f, 0.0f);
    dtPsRoadMesh entry;
    ASSERT_TRUE(entry.Create(P3f(0.0f, 4.5f, 0.0f), false, 0.0f, &m_Model));
    dtRoadMeshInstance instance;
    instance.PlaceAlong(entry, section, P3f(0, 0, 0));
    EXPECT_EQ(P2f(0, 1), instance.GetSide0());
    EXPECT_EQ(0.0f, instance.GetRecord().m_fStartCut);
}

// Values that belong to an end move to the other end, and those that tell left from right also
// change sign: lateral 3 at the far end becomes -3 at the start, and side (0.5, 1) becomes (-0.5,
// -1). The shear moves but stays 0.5. The raise of 0.25 is added to z at both ends.
TEST_F(TransportRoadInstance, RevertedSectionPlacementSwapsEveryPair)
{
    dtPsRoadMesh entry;
    ASSERT_TRUE(entry.Create(P3f(0, 0, 0), true, 0.0f, &m_Model));
    dtSectionPlacement section = Straight(P2f(0, 1), P2f(0.5f, 1));
    section.m_aEnds[0].m_fLateral = 2.0f;
    section.m_aEnds[1].m_fLateral = 3.0f;
    section.m_fStartCut = 0.1f;
    section.m_fEndCut = 0.9f;
    section.m_fRaise = 0.25f;
    dtRoadMeshInstance instance;
    instance.PlaceAlong(entry, section, P3f(0, 0, 0));
    const dtRoadInstanceRecord& r = instance.GetRecord();
    ExpectPoint(P3f(40, 0, 0.25f), r.m_StartPoint, "start");
    ExpectPoint(P3f(0, 0, 0.25f), r.m_EndPoint, "end");
    EXPECT_EQ(1.0f, r.m_fStartAbscissa);
    EXPECT_EQ(0.0f, r.m_fEndAbscissa);
    EXPECT_EQ(0.9f, r.m_fStartCut);
    EXPECT_EQ(0.1f, r.m_fEndCut);
    EXPECT_EQ(P2f(-0.5f, -1.0f), instance.GetSide0());
    EXPECT_EQ(P2f(0.0f, -1.0f), instance.GetSide1());
    EXPECT_EQ(0.5f, r.m_fStartShear);
    EXPECT_EQ(0.0f, r.m_fEndShear);
    EXPECT_EQ(-3.0f, r.m_fStartLateral);
    EXPECT_EQ(-2.0f, r.m_fEndLateral);
}

// The placement uses different values from field to field where it can, so two floats written in
// the wrong order show up. They are exact binary fractions, which lets the test compare bits
// without a tolerance.
TEST_F(TransportRoadInstance, RecordBytesAreTheSixteenFloatsInOrder)
{
    dtPsRoadMesh entry;
    ASSERT_TRUE(entry.Create(P3f(0, 0, 0), false, 0.75f, &m_Model));
    dtSectionPlacement section = Straight(P2f(0, 1), P2f(0.5f, 1));
    section.m_aEnds[0].m_Point = P3f(1.5f, 2.5f, 3.5f);
    section.m_aEnds[1].m_Point = P3f(41.5f, -2.5f, 4.5f);
    section.m_aEnds[0].m_fLateral = -1.25f;
    section.m_aEnds[1].m_fLateral = 1.75f;
    section.m_fStartCut = 0.125f;
    section.m_fEndCut = 0.875f;
    dtRoadMeshInstance instance;
    instance.PlaceAlong(entry, section, P3f(0, 0, 0));
    // In groups of four: start point and abscissa, end point and abscissa, then shear and lateral
    // of the start and of the end, then the two cuts, the texture translation and a closing zero.
    const f32 expected[16] = {1.5f, 2.5f,   3.5f, 0.0f,  41.5f,  -2.5f,  4.5f,  1.0f,
                              0.0f, -1.25f, 0.5f, 1.75f, 0.125f, 0.875f, 0.75f, 0.0f};
    u8 bytes[dtRoadMeshInstance::k_RecordSize + 4];
    // The filler exposes bytes the writer skips: the closing zero has to be written, not left
    // over. The four extra bytes catch a write past the end.
    std::memset(bytes, 0xEE, sizeof(bytes));
    instance.WriteInstanceRecord(bytes);
    for (u32 i = 0; i < 16; ++i)
    {
        u32 bits;
        std::memcpy(&bits, &expected[i], 4);
        // Shifting the bits out lowest byte first pins little-endian order without relying on the
        // machine that runs the test.
        for (u32 b = 0; b < 4; ++b)
            EXPECT_EQ((u8)(bits >> (8 * b)), bytes[i * 4 + b]) << "float " << i << " byte " << b;
    }
    for (u32 i = 64; i < sizeof(bytes); ++i)
        EXPECT_EQ(0xEE, bytes[i]) << "past the record";
}

// Three guards on the save format: the stored file catches a change of layout, the second save
// catches a value lost in reading, and the record comparison catches a difference the chunk would
// not show. A change to the chunk breaks the first even if writing and reading still agree.
TEST_F(TransportRoadInstance, SaveLoadSaveIsByteIdentical)
{
    dtPsRoadMesh entry;
    ASSERT_TRUE(entry.Create(P3f(0, 0, 0), false, 0.0f, &m_Model));
    dtSectionPlacement section = Straight(P2f(0.25f, 1), P2f(-0.25f, 1));
    section.m_aEnds[0].m_Point = P3f(1.25f, 2.0f, 3.0f);
    section.m_aEnds[0].m_fLateral = 0.5f;
    section.m_fStartCut = 0.2f;
    dtRoadMeshInstance first;
    first.PlaceAlong(entry, section, P3f(0, 0, 0));
    const std::vector<u8> saved = Save(first);
    // The chunk of version 1, as saves hold it.
    tfExpectGolden(tfGoldenPath("DisplayTransport", "road_instance_v1.bin"), saved);
    dtRoadMeshInstance second;
    ASSERT_TRUE(Load(second, saved));
    EXPECT_EQ(saved, Save(second));
    u8 a[64], b[64];
    first.WriteInstanceRecord(a);
    second.WriteInstanceRecord(b);
    EXPECT_EQ(0, std::memcmp(a, b, 64));

    // A value that is not a number in the chunk refuses the read and keeps the instance.
    std::vector<u8> broken = saved;
    // 1.25 is the start point's x, a value this placement sets nowhere else, so it can be found by
    // its bytes without knowing the chunk's layout. The search moves one byte at a time because a
    // float need not be aligned in the chunk.
    const f32 marker = 1.25f, nan = std::numeric_limits<f32>::quiet_NaN();
    bool replaced = false;
    for (size_t i = 0; i + 4 <= broken.size() && !replaced; ++i)
        if (std::memcmp(&broken[i], &marker, 4) == 0)
        {
            std::memcpy(&broken[i], &nan, 4);
            replaced = true;
        }
    ASSERT_TRUE(replaced);
    dtRoadMeshInstance third;
    EXPECT_FALSE(Load(third, broken));
    u8 c[64], fresh[64];
    third.WriteInstanceRecord(c);
    // An untouched instance is the reference: a read that stored some values before meeting the
    // bad one would differ from it.
    dtRoadMeshInstance().WriteInstanceRecord(fresh);
    EXPECT_EQ(0, std::memcmp(c, fresh, 64));
    // Cut short: refused.
    EXPECT_FALSE(Load(third, std::vector<u8>(saved.begin(), saved.begin() + saved.size() / 2)));
}

// A junction piece as the base writes it: texture translation, then the model's key name.
class CornerPiece : public dtRoadPiece
{
public:
    dtEShaderType GetShaderType() const override { return dtEShaderType_CORNER; }
    void Set(dtPsRoadMeshModel* model, f32 translation)
    {
        m_pModel = model;
        m_fTextureTranslation = translation;
    }
    f32 GetTextureTranslation() const { return m_fTextureTranslation; }
};

TEST_F(TransportRoadInstance, PieceChunkFindsItsModelByName)
{
    dtTransportManager manager;
    // The model has to come from the manager, because loading looks it up there by name and the
    // test expects this very pointer back.
    dtPsRoadMeshModel* corner = manager.GetOrCreateRoadMeshModel(oxString("Data/Gfx/Road/r_cr_inner_1x1.sgbin"));
    ASSERT_NE(nullptr, corner);
    auto save = [](CornerPiece& piece) {
        oxStreamBin stream;
        stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        EXPECT_TRUE(piece.Serialize(stream));
        const u8* data = (const u8*)stream.GetBuffer();
        return std::vector<u8>(data, data + stream.GetSize());
    };
    auto load = [](CornerPiece& piece, const std::vector<u8>& bytes) {
        oxStreamBin stream;
        stream.SetSerializeMode(oxStreamIO::E_IO_READ);
        stream.CopyFromBuffer(bytes.data(), (u32)bytes.size());
        stream.Seek(0, oxStream::E_SEEK_BEGIN);
        return piece.Serialize(stream);
    };
    CornerPiece written;
    written.Set(corner, 0.5f);
    const std::vector<u8> withModel = save(written);
    CornerPiece read;
    // The piece starts with a different model and translation, so a load that changed nothing
    // could not pass. For the same reason the piece without a model is loaded over one that holds
    // the corner model.
    read.Set(&m_Model, 0.0f);
    ASSERT_TRUE(load(read, withModel));
    EXPECT_EQ(corner, read.GetModel());
    EXPECT_EQ(0.5f, read.GetTextureTranslation());

    CornerPiece none;
    const std::vector<u8> withoutModel = save(none);
    ASSERT_TRUE(load(read, withoutModel));
    EXPECT_EQ(nullptr, read.GetModel());

    // A name the table does not hold: no model, and the read fails.
    dtPsRoadMeshModel stranger;
    ASSERT_TRUE(stranger.ParseName(oxString(), oxString("r_cr_outer_1x1"), false));
    // Parsed on its own and named by hand, the model has a key to write but was never entered in
    // the manager.
    stranger.SetName(oxFixedString("r_cr_outer_1x1"));
    written.Set(&stranger, 0.5f);
    // The corner model is put back first, so the null at the end shows that a failed lookup clears
    // the model. A piece differs here from a road instance, which keeps its values when a read is
    // refused.
    read.Set(corner, 0.0f);
    EXPECT_FALSE(load(read, save(written)));
    EXPECT_EQ(nullptr, read.GetModel());
}
} // namespace
