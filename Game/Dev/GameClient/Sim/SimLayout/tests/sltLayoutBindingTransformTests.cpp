// Bindings: world transforms of entries on entities, their positioning rules,
// the section placement, and the collision box info that samples them.
#include <cfloat>
#include <cmath>
#include <functional>
#include <vector>

#include "mmMatrix44.h"
#include "mmOBB.h"
#include "oxLog.h"
#include "sltLayoutBindingWorld.h"
#include "sltLayoutCollisionBoxInfo.h"
#include "sltLayoutEntrySubLayout.h"
#include "sltLayoutEntryTree.h"

namespace
{
// Allowed difference per component, for positions and for quaternions, since the expected values
// pass through float rotations and sums.
constexpr f32 kNear = 1e-4f;

// Compares the axes one by one, so a failure names the axis that is off, and what tells which case
// it came from.
void ExpectNear(const P3f& expected, const P3f& actual, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, kNear) << what;
    EXPECT_NEAR(expected.y, actual.y, kNear) << what;
    EXPECT_NEAR(expected.z, actual.z, kNear) << what;
}

class LayoutBindingTransforms : public sltLayoutBindingWorld
{};

// Runs the height rules against one terrain height. The entity stands at z 0 and the terrain at 5,
// so the expected z shows which of the two the entry was placed on.
TEST_F(LayoutBindingTransforms, EntriesFollowTheEntityAndTheirHeightRule)
{
    // With the ground at 5, a local height of 2 gives 2 + 5 = 7 for an adjusted entry, but 5 below
    // a sub-layout, where the local height is not added.
    SetTerrain(5.0f);
    struct Case
    {
        const char* m_szName;
        // Direction the local x axis of the entity points to. Heading (0, 1) turns the offset (1,
        // 0, 0) into (0, 1, 0), so the entity at (10, 20) puts the entry at (10, 21).
        P2f m_Heading;
        P3f m_Local;
        sltELayoutEntryPositionType m_eHeight;
        // Setting of the building that matters for entries of undefined height: with it, a local
        // height of 0 goes to the ground, while 0.01 already counts as a chosen height and is
        // kept.
        bool m_bUndefinedAdjust;
        bool m_bUnderSubLayout;
        P3f m_Expected;
    } cases[] = {
        {"keep height", P2f(1, 0), P3f(1, 0, 0), sltELayoutEntryPositionType_KEEP_HEIGHT, false, false, P3f(11, 20, 0)},
        {"turned", P2f(0, 1), P3f(1, 0, 0), sltELayoutEntryPositionType_KEEP_HEIGHT, false, false, P3f(10, 21, 0)},
        {"on the ground", P2f(1, 0), P3f(1, 0, 2), sltELayoutEntryPositionType_ADJUST_HEIGHT, false, false,
         P3f(11, 20, 7)},
        {"below a sub-layout", P2f(1, 0), P3f(1, 0, 2), sltELayoutEntryPositionType_ADJUST_HEIGHT, false, true,
         P3f(11, 20, 5)},
        {"undefined at 0 grounded", P2f(1, 0), P3f(1, 0, 0), sltELayoutEntryPositionType_UNDEFINED, true, false,
         P3f(11, 20, 5)},
        {"undefined at 0.01 kept", P2f(1, 0), P3f(1, 0, 0.01f), sltELayoutEntryPositionType_UNDEFINED, true, false,
         P3f(11, 20, 0.01f)},
        {"undefined without the setting", P2f(1, 0), P3f(1, 0, 0), sltELayoutEntryPositionType_UNDEFINED, false, false,
         P3f(11, 20, 0)},
    };
    for (const Case& c : cases)
    {
        ceEntity* entity = NewBuilding(P3f(10, 20, 0), c.m_Heading, c.m_bUndefinedAdjust);
        sltLayoutEntry* entry = NewEntry(c.m_Local, c.m_eHeight);
        // The binding refers to its parent by vector and index, so this vector has to live until
        // GetPRS has been called.
        oxVector<sltLayoutEntryBinding*> parents;
        sltLayoutEntryBinding* binding = nullptr;
        if (c.m_bUnderSubLayout)
        {
            sltLayoutEntryBinding* parent = NewBinding(sltELayoutEntryBindingType_BASE);
            // The parent stands at the origin of the entity and adds no offset, so the height of 5
            // instead of 7 comes from having a parent and not from where it is.
            ASSERT_TRUE(parent->Bind(entity, NewEntry(P3f(0, 0, 0))));
            parents.push_back(parent);
            binding = NewBinding(sltELayoutEntryBindingType_SUBLAYOUT);
            static_cast<sltLayoutEntryBindingSubLayout*>(binding)->SetParent(&parents, 0);
        }
        else
            binding = NewBinding(sltELayoutEntryBindingType_BASE);
        EXPECT_TRUE(binding->Bind(entity, entry)) << c.m_szName;
        bool valid = false;
        // No extra transform and no binding to stop at: this is the full world placement.
        const mmTransform world = binding->GetPRS(entity, &valid, nullptr, nullptr, 0);
        EXPECT_TRUE(valid) << c.m_szName;
        ExpectNear(c.m_Expected, world.m_Position, c.m_szName);
    }
}

// Checks the placement against a plain matrix product of the entity frame and the entry's own
// transform, for headings off the axes, uneven scales and a heading of zero length.
TEST_F(LayoutBindingTransforms, TurnedEntitiesGiveTheMatrixProduct)
{
    struct Case
    {
        P2f m_Heading;
        P3f m_Axis;
        f32 m_fAngle;
        P3f m_Scale;
    } cases[] = {
        {P2f(0.6f, 0.8f), P3f(0, 0, 1), 0.7f, P3f(1, 1, 1)}, {P2f(-1, 0), P3f(1, 0, 0), 0.4f, P3f(2, 1, 3)},
        {P2f(0, -1), P3f(0, 1, 0), -1.2f, P3f(1, 2, 1)},     {P2f(-0.8f, -0.6f), P3f(0, 0, 1), 3.0f, P3f(1, 1, 1)},
        {P2f(0.0f, 0.0f), P3f(0, 0, 1), 0.3f, P3f(1, 1, 1)},
    };
    for (const Case& c : cases)
    {
        ceEntity* entity = NewBuilding(P3f(5, -7, 2), P2f(1, 0));
        auto* position = static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE));
        // The building is made facing along x and turned afterwards, so the binding must follow
        // the present direction of the position component and not the one given at creation.
        position->SetPositionAndDirection(P3f(5, -7, 2), c.m_Heading);
        sltLayoutEntry* entry = NewEntry(P3f(1, 2, 0.5f));
        mmQuat turn;
        turn.SetAxisAngle(c.m_Axis, c.m_fAngle);
        entry->SetRotation(turn);
        entry->SetScale(c.m_Scale);
        sltLayoutEntryBinding* binding = NewBinding(sltELayoutEntryBindingType_BASE);
        binding->Bind(entity, entry);
        mmMatrix44 frame, own, product;
        position->GetMatrix(frame);
        entry->GetPRS().GetMatrix(own);
        // The entity frame is the left operand and the entry's transform the right one. Swapping
        // them gives another result as soon as the entity is turned or moved.
        mmMatrix44::Multiply(product, frame, own);
        mmMatrix44 got;
        binding->GetPRS(entity, nullptr, nullptr, nullptr, 0).GetMatrix(got);
        // Comparing all sixteen elements covers rotation, scale and position at once; a position
        // check alone would miss a wrong turn or scale.
        for (u32 i = 0; i < 16; ++i)
            EXPECT_NEAR(product.m[i], got.m[i], 1e-4f)
                << "element " << i << " heading " << c.m_Heading.x << "," << c.m_Heading.y;
    }
}

// The fourth argument of GetPRS names a binding to stop at. When that is the binding itself,
// neither the entity nor the parent takes part: the building at (10, 20, 0) and the parent offset
// of 50 must not show in the results.
TEST_F(LayoutBindingTransforms, StopAtItselfGivesTheLocalFrame)
{
    ceEntity* building = NewBuilding(P3f(10, 20, 0), P2f(1, 0));
    ceEntity* road = NewRoad();
    sltLayoutEntry* entry = NewEntry(P3f(3, 4, 0));
    mmTransform extra;
    extra.m_Position.Set(1, 1, 1);
    oxVector<sltLayoutEntryBinding*> parents;
    sltLayoutEntryBinding* parent = NewBinding(sltELayoutEntryBindingType_BASE);
    parent->Bind(building, NewEntry(P3f(50, 0, 0)));
    parents.push_back(parent);
    struct Case
    {
        sltELayoutEntryBindingType m_eType;
        ceEntity* m_pEntity;
        // Base and sub-layout bindings answer the origin, without even the entry's own offset,
        // whereas a section keeps the entry's (3, 4, 0). The extra (1, 1, 1) is applied on top,
        // giving (4, 5, 1) for the section.
        P3f m_WithoutExtra;
        P3f m_WithExtra;
    } cases[] = {
        {sltELayoutEntryBindingType_BASE, building, P3f(0, 0, 0), P3f(1, 1, 1)},
        {sltELayoutEntryBindingType_SUBLAYOUT, building, P3f(0, 0, 0), P3f(1, 1, 1)},
        {sltELayoutEntryBindingType_SECTION, road, P3f(3, 4, 0), P3f(4, 5, 1)},
    };
    for (const Case& c : cases)
    {
        sltLayoutEntryBinding* binding = NewBinding(c.m_eType);
        if (c.m_eType == sltELayoutEntryBindingType_SUBLAYOUT)
            static_cast<sltLayoutEntryBindingSubLayout*>(binding)->SetParent(&parents, 0);
        // Bound without an entity. GetPRS is handed the entity with each call, so that is enough
        // here.
        binding->Bind(nullptr, entry);
        ExpectNear(c.m_WithoutExtra, binding->GetPRS(c.m_pEntity, nullptr, nullptr, binding, 0).m_Position, "plain");
        ExpectNear(c.m_WithExtra, binding->GetPRS(c.m_pEntity, nullptr, &extra, binding, 0).m_Position, "extra");
    }
}

// An entry adjusted to the vertical loses its tilt but keeps its turn about z: half a radian about
// x ends as the identity, the same angle about z comes through unchanged.
TEST_F(LayoutBindingTransforms, AdjustVerticalKeepsOnlyTheHeading)
{
    ceEntity* entity = NewBuilding(P3f(0, 0, 0), P2f(1, 0));
    struct Case
    {
        P3f m_Axis;
        bool m_bIdentity;
    } cases[] = {{P3f(1, 0, 0), true}, {P3f(0, 0, 1), false}};
    for (const Case& c : cases)
    {
        sltLayoutEntry* entry = NewEntry(P3f(0, 0, 0));
        mmQuat turn;
        turn.SetAxisAngle(c.m_Axis, 0.5f);
        entry->SetRotation(turn);
        entry->SetOrientationType(sltELayoutEntryOrientationType_ADJUST_VERTICAL);
        sltLayoutEntryBinding* binding = NewBinding(sltELayoutEntryBindingType_BASE);
        binding->Bind(entity, entry);
        const mmQuat rotation = binding->GetPRS(entity, nullptr, nullptr, nullptr, 0).m_Rotation;
        const mmQuat expected = c.m_bIdentity ? mmQuat(0, 0, 0, 1) : turn;
        // Absolute values are compared because a quaternion and its negative stand for the same
        // rotation, and either may come back.
        EXPECT_NEAR(std::fabs(expected.x), std::fabs(rotation.x), kNear);
        EXPECT_NEAR(std::fabs(expected.y), std::fabs(rotation.y), kNear);
        EXPECT_NEAR(std::fabs(expected.z), std::fabs(rotation.z), kNear);
        EXPECT_NEAR(std::fabs(expected.w), std::fabs(rotation.w), kNear);
    }
}

// A section binding with no place on its road fails to bind, and asking for its placement gives
// zero scale at the origin together with valid set to false.
TEST_F(LayoutBindingTransforms, SectionOutsideTheLineVanishes)
{
    ceEntity* road = NewRoad();
    sltLayoutEntryBinding* binding = NewBinding(sltELayoutEntryBindingType_SECTION);
    static_cast<sltLayoutEntryBindingSection*>(binding)->SetSectionIndex(0);
    EXPECT_FALSE(binding->Bind(road, NewEntry(P3f(7, 0, 0))));
    // Starts as true, so the false checked below must have been written by GetPRS.
    bool valid = true;
    const mmTransform world = binding->GetPRS(road, &valid, nullptr, nullptr, 0);
    EXPECT_FALSE(valid);
    // A zero scale shrinks whatever is placed with it to a point, even for a caller that does not
    // ask for valid.
    EXPECT_EQ(P3f(0, 0, 0), world.m_Scale);
    EXPECT_EQ(P3f(0, 0, 0), world.m_Position);
}

TEST_F(LayoutBindingTransforms, ParentsAndSections)
{
    ceEntity* building = NewBuilding(P3f(10, 20, 0), P2f(1, 0));
    sltLayoutEntry* entry = NewEntry(P3f(1, 2, 0));
    oxVector<sltLayoutEntryBinding*> parents;
    sltLayoutEntryBinding* section = NewBinding(sltELayoutEntryBindingType_SECTION);
    section->Bind(nullptr, NewEntry(P3f(0, 0, 0)));
    parents.push_back(section);
    // A null slot, such as filtering leaves behind, which the loop below uses as parent number 1.
    parents.push_back(nullptr);
    auto* child = static_cast<sltLayoutEntryBindingSubLayout*>(NewBinding(sltELayoutEntryBindingType_SUBLAYOUT));
    child->SetParent(&parents, 0);
    auto* link = static_cast<sltLayoutEntryBindingLink*>(NewBinding(sltELayoutEntryBindingType_LINK));
    link->SetLinkedBinding(child);
    sltLayoutEntryBinding* base = NewBinding(sltELayoutEntryBindingType_BASE);
    // The search answers a section for itself and otherwise climbs: the child reaches it through
    // its parent, the link through the child and then the parent. A base binding has nothing to
    // climb to and gives null, as does a null start.
    EXPECT_EQ(section, sltLayoutEntryBinding::FindSectionBinding(section));
    EXPECT_EQ(section, sltLayoutEntryBinding::FindSectionBinding(child));
    EXPECT_EQ(section, sltLayoutEntryBinding::FindSectionBinding(link));
    EXPECT_EQ(nullptr, sltLayoutEntryBinding::FindSectionBinding(base));
    EXPECT_EQ(nullptr, sltLayoutEntryBinding::FindSectionBinding(nullptr));

    // A parent index past the end, or a null parent slot: the base behaviour.
    base->Bind(building, entry);
    const P3f alone = base->GetPRS(building, nullptr, nullptr, nullptr, 0).m_Position;
    // 1 is the null slot, 2 the first index past the end, 7 lies further out and 0xFFFFFFFF is the
    // largest index. None may read outside the vector, and all must place the child like a base
    // binding with the same entry.
    for (u32 index : {1u, 2u, 7u, 0xFFFFFFFFu})
    {
        child->SetParent(&parents, index);
        EXPECT_EQ(nullptr, child->GetParentBinding()) << index;
        child->Bind(building, entry);
        ExpectNear(alone, child->GetPRS(building, nullptr, nullptr, nullptr, 0).m_Position, "orphan");
    }
    // A null parent vector must give a null parent as well, even with an index of 0.
    child->SetParent(nullptr, 0);
    EXPECT_EQ(nullptr, child->GetParentBinding());
    // The loop shows just that child and base agree. This ties both to real numbers: (10 + 1, 20 +
    // 2, 0).
    ExpectNear(P3f(11, 22, 0), alone, "alone");
}

// Without an entry there is nothing to place, so GetPRS hands back the extra transform, or a
// default one if none was given. Both calls assert, which makes the count 2, and the second also
// passes no valid pointer.
TEST_F(LayoutBindingTransforms, NullEntryAssertsAndAnswersTheExtraTransform)
{
    sltLayoutEntryBinding* binding = NewBinding(sltELayoutEntryBindingType_BASE);
    mmTransform extra;
    extra.m_Position.Set(4, 5, 6);
    bool valid = true;
    EXPECT_EQ(extra, binding->GetPRS(nullptr, &valid, &extra, nullptr, 0));
    EXPECT_FALSE(valid);
    EXPECT_EQ(mmTransform(), binding->GetPRS(nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(2u, m_Log.CountAsserts("[sltLayoutEntryBinding] : asking PRS of a NULL entry."));
}

// A binding that records the extra positions it is asked for and answers
// valid for the points the test names.
class sltSamplingBinding : public sltLayoutEntryBinding
{
public:
    mmTransform GetPRS(ceEntity*, bool* valid, const mmTransform* extra, const sltLayoutEntryBinding*,
                       s32) const override
    {
        // A missing extra transform is recorded as the origin, so the length of the list equals
        // the number of calls.
        const P3f point = extra ? extra->m_Position : P3f(0, 0, 0);
        m_vAsked.push_back(point);
        // The validity output is optional, as in the calls above that pass null for it.
        if (valid)
            *valid = m_fnValid(point);
        return extra ? *extra : mmTransform();
    }
    // Accepts all points until a test puts in its own rule.
    std::function<bool(const P3f&)> m_fnValid = [](const P3f&) { return true; };
    // Mutable because GetPRS is const and still has to note what it was asked.
    mutable std::vector<P3f> m_vAsked;
};

class LayoutBindingBoxInfo : public sltLayoutBindingWorld
{};

// Follows one box record through its states. Ready means that there is nothing left to compute,
// valid that a box has been set or computed; a new record is ready without being valid.
TEST_F(LayoutBindingBoxInfo, RecordsAndComputedBoxes)
{
    sltLayoutCollisionBoxInfo info;
    EXPECT_EQ(sltELayoutCollisionBoxType_UNDEFINED, info.GetType());
    EXPECT_TRUE(info.IsEntirelyInside());
    EXPECT_FALSE(info.IsValid());
    EXPECT_TRUE(info.GetBox().IsEmpty());
    EXPECT_TRUE(info.IsReady());
    mmOBB box;
    sltSamplingBinding sampler;
    EXPECT_FALSE(info.GetWorldBox(box, &sampler, nullptr));
    bool result = true;
    // With no valid box the test leaves the result as it was passed in and samples nothing.
    info.TestPlacement(&sampler, nullptr, 2, 2, 1, result, false);
    EXPECT_TRUE(result);
    EXPECT_TRUE(sampler.m_vAsked.empty());

    info.SetType(sltELayoutCollisionBoxType_FROMMESH);
    // A box taken from the mesh is not ready until its points have been worked through, and
    // Invalidate brings it back to this state.
    EXPECT_FALSE(info.IsReady());
    const f32 band[2] = {0.0f, 2.0f};
    // Both points lie above the height band of 0 to 2, so no point is left and the box is empty.
    // It still counts as ready and valid, so valid alone does not promise a box with a size.
    info.ComputeFromPoints({P3f(0, 0, 3), P3f(4, 4, 5)}, band, 0.0f);
    EXPECT_TRUE(info.IsReady());
    EXPECT_TRUE(info.IsValid());
    EXPECT_TRUE(info.GetBox().IsEmpty());
    // The point at height 3 falls outside the band. The other two span (0, 0, 0) to (1, 2, 1), and
    // the margin of 0.5 widens that on each side.
    info.ComputeFromPoints({P3f(0, 0, 0), P3f(1, 2, 1), P3f(5, 5, 3)}, band, 0.5f);
    EXPECT_EQ(P3f(-0.5f, -0.5f, -0.5f), info.GetBox().GetMin());
    EXPECT_EQ(P3f(1.5f, 2.5f, 1.5f), info.GetBox().GetMax());
    info.Invalidate();
    EXPECT_FALSE(info.IsReady());

    // An empty box that is set by hand is not valid, unlike the empty one computed above.
    info.SetBox(mmAABB());
    EXPECT_FALSE(info.IsValid());
    info.SetBox(mmAABB(P3f(0, 0, 0), P3f(1, 1, 1)));
    EXPECT_TRUE(info.IsValid());
    info.SetType(sltELayoutCollisionBoxType_FROMAABB);
    ASSERT_TRUE(info.GetWorldBox(box, &sampler, nullptr));
    EXPECT_EQ(P3f(1, 1, 1), box.GetBox().GetMax());
}

// Checks which points TestPlacement asks for, in what order, and how early it stops.
TEST_F(LayoutBindingBoxInfo, SamplesTheCornersInOrder)
{
    sltLayoutCollisionBoxInfo info;
    info.SetType(sltELayoutCollisionBoxType_FROMAABB);
    info.SetBox(mmAABB(P3f(0, 0, 1), P3f(4, 6, 3)));
    // Two samples along x and y and one along z give the four corners at the lowest height, 1. The
    // y value changes fastest, then x.
    const std::vector<P3f> corners = {P3f(0, 0, 1), P3f(0, 6, 1), P3f(4, 0, 1), P3f(4, 6, 1)};
    struct Case
    {
        const char* m_szName;
        u32 m_aCounts[3];
        // The result is both input and output. The all-points test has work to do just when it
        // starts as true and ends at the first invalid point; the any-point test when it starts as
        // false and ends at the first valid one. Otherwise the answer is already there and no
        // point is asked for.
        bool m_bIn;
        bool m_bAnyPoint;
        s32 m_iInvalidCorner; // -1: every point valid
        bool m_bOut;
        // Number of points asked for. With the third corner invalid it is 3, because the fourth is
        // no longer needed.
        size_t m_uAsked;
    } cases[] = {
        {"all valid", {2, 2, 1}, true, false, -1, true, 4},
        {"third corner invalid", {2, 2, 1}, true, false, 2, false, 3},
        {"any point, answer there", {2, 2, 1}, true, true, -1, true, 0},
        {"any point, first valid", {2, 2, 1}, false, true, -1, true, 1},
        {"all points, answer there", {2, 2, 1}, false, false, -1, false, 0},
        {"no count", {0, 2, 1}, true, false, 0, true, 0},
        {"count 1 samples the minimum", {1, 1, 1}, true, false, -1, true, 1},
    };
    for (const Case& c : cases)
    {
        sltSamplingBinding sampler;
        if (c.m_iInvalidCorner >= 0)
        {
            const P3f bad = corners[(size_t)c.m_iInvalidCorner];
            // Captured by value, since bad ends with this block while the sampler goes on using
            // the rule.
            sampler.m_fnValid = [bad](const P3f& p) { return !(p == bad); };
        }
        bool result = c.m_bIn;
        info.TestPlacement(&sampler, nullptr, c.m_aCounts[0], c.m_aCounts[1], c.m_aCounts[2], result, c.m_bAnyPoint);
        EXPECT_EQ(c.m_bOut, result) << c.m_szName;
        // An assert and not an expectation, because the checks below index into the recorded
        // points.
        ASSERT_EQ(c.m_uAsked, sampler.m_vAsked.size()) << c.m_szName;
        // The list of corners fits two samples per axis; with a count of 1 the one point is
        // checked separately below.
        for (size_t i = 0; i < sampler.m_vAsked.size() && c.m_aCounts[0] == 2; ++i)
            EXPECT_EQ(corners[i], sampler.m_vAsked[i]) << c.m_szName << " sample " << i;
        if (c.m_aCounts[0] == 1)
        {
            // A single sample along an axis takes the minimum of the box, not its middle.
            EXPECT_EQ(P3f(0, 0, 1), sampler.m_vAsked[0]);
        }
    }
    // Entirely inside is the all-points test.
    sltSamplingBinding sampler;
    // Corners 0 and 1 are valid and corner 2 is not. That separates the two modes: the all-points
    // test must fail, while the any-point test succeeds at the first corner.
    sampler.m_fnValid = [](const P3f& p) { return p.x == 0.0f; };
    bool result = true;
    info.TestPlacementEntirelyInside(&sampler, nullptr, 2, 2, 1, result);
    EXPECT_FALSE(result);
    info.SetEntirelyInside(false);
    // The start value has to be turned round with the mode. Left as true, the any-point test would
    // answer at once without sampling.
    result = false;
    info.TestPlacementEntirelyInside(&sampler, nullptr, 2, 2, 1, result);
    EXPECT_TRUE(result);
}

TEST_F(LayoutBindingBoxInfo, OnlyTreesFurnitureAndSubLayoutsHaveOne)
{
    // Starts at -1 to include a type below the range. The check of entry covers types for which
    // nothing is created, and these must count as having no box info.
    for (s32 type = -1; type < (s32)sltELayoutEntryType_COUNT; ++type)
    {
        std::unique_ptr<sltLayoutEntry> entry(m_pLayouts->CreateEntry((sltELayoutEntryType)type));
        const bool has = type == sltELayoutEntryType_TREE || type == sltELayoutEntryType_FURNITURE ||
                         type == sltELayoutEntryType_SUBLAYOUT;
        EXPECT_EQ(has, entry && sltLayoutCollisionBoxInfo::Get(entry.get()) != nullptr) << type;
    }
    EXPECT_EQ(nullptr, sltLayoutCollisionBoxInfo::Get(nullptr));
}

// For a sub-layout with a box, Bind depends on the box corners having a place on the entity. The
// same entry is tried on a building, on a road and on the road again without the box.
TEST_F(LayoutBindingBoxInfo, SubLayoutBindsOnlyWhereSomeCornerFits)
{
    ceEntity* building = NewBuilding(P3f(0, 0, 0), P2f(1, 0));
    ceEntity* road = NewRoad();
    auto* entry = static_cast<sltLayoutEntrySubLayout*>(
        NewEntry(P3f(0, 0, 0), sltELayoutEntryPositionType_KEEP_HEIGHT, sltELayoutEntryType_SUBLAYOUT));
    sltLayoutCollisionBoxInfo& box = entry->GetCollisionBoxInfo();
    box.SetType(sltELayoutCollisionBoxType_FROMAABB);
    box.SetBox(mmAABB(P3f(-1, -1, 0), P3f(1, 1, 1)));
    sltLayoutEntryBinding* onBuilding = NewBinding(sltELayoutEntryBindingType_BASE);
    EXPECT_TRUE(onBuilding->Bind(building, entry));
    // On a road without sections no corner has a place.
    sltLayoutEntryBinding* onRoad = NewBinding(sltELayoutEntryBindingType_SECTION);
    EXPECT_FALSE(onRoad->Bind(road, entry));
    // Without a box the sub-layout binds wherever it stands.
    box.SetType(sltELayoutCollisionBoxType_NONE);
    // The box set above is still there; changing the type to NONE is enough to switch the corner
    // test off, and the same binding now accepts the same road.
    EXPECT_TRUE(onRoad->Bind(road, entry));
}
} // namespace
