// The axis gizmo without drawing: its handles' pick geometry, picks and drags (AxisHandle), and
// the gizmo's choice between its handles, its scale and its drags (Axis). Rays come from the
// camera, so a pick's distance is measured along the ray.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "vplAxis.h"
#include "vplAxisPlaneHandle.h"
#include "vplAxisRotateHandle.h"
#include "vplAxisTranslateHandle.h"

namespace
{
vplPlacementRay Ray(const P3f& origin, const P3f& direction) { return vplPlacementRay{origin, direction}; }
// Straight down onto (x, y).
vplPlacementRay Down(f32 x, f32 y) { return Ray(P3f(x, y, 100.f), P3f(0.f, 0.f, -1.f)); }

void ExpectNear(const P3f& expected, const P3f& actual, f32 tolerance = 1e-5f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

void ExpectIdentity(const mmQuat& q)
{
    EXPECT_EQ(0.f, q.x);
    EXPECT_EQ(0.f, q.y);
    EXPECT_EQ(0.f, q.z);
    EXPECT_EQ(1.f, q.w);
}

// The kinds of handle, made at the origin with scale 1.
std::unique_ptr<vplAxisHandle> MakeHandle(u32 kind)
{
    std::unique_ptr<vplAxisHandle> handle;
    if (kind == 0)
        handle = std::make_unique<vplAxisTranslateHandle>();
    else if (kind == 1)
        handle = std::make_unique<vplAxisRotateHandle>();
    else
        handle = std::make_unique<vplAxisPlaneHandle>();
    handle->SetPosition(0.f, 0.f, 0.f);
    handle->SetScale(1.f);
    return handle;
}

// 7 times the scale from (0, 0, 0) at 45 degrees in the x-y plane: on ring 2 only.
P3f OnRingTwo(f32 angle, f32 scale = 1.f)
{
    return P3f(std::sin(angle) * 7.f * scale, std::cos(angle) * 7.f * scale, 0.f);
}
} // namespace

TEST(AxisHandle, ARayAlongTheDragPlaneStartsNoDragAndGivesNoStep)
{
    // Each handle selected by a first ray, then dragged by one along its drag plane (and one
    // whose crossing lies behind its origin, which gives no step either).
    struct Row
    {
        const char* name;
        u32 kind;
        vplPlacementRay pick;
        s32 part;
        vplPlacementRay parallel;
    } rows[] = {
        // The x arrow drags in the plane y = 0: a ray straight down runs along it.
        {"x arrow", 0, Down(4.f, 0.f), 0, Down(4.f, 0.f)},
        // The ring about z turns in z = 0: a level ray runs along it.
        {"z ring", 1, Down(OnRingTwo(0.785398f).x, OnRingTwo(0.785398f).y), 2,
         Ray(P3f(-50.f, 1.f, 0.f), P3f(1.f, 0.f, 0.f))},
        // The square of normal z moves in z = 0.
        {"z square", 2, Down(1.5f, 1.5f), 2, Ray(P3f(-50.f, 1.f, 0.f), P3f(1.f, 0.f, 0.f))},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::unique_ptr<vplAxisHandle> handle = MakeHandle(row.kind);
        P3f hit;
        ASSERT_TRUE(handle->Pick(row.pick, hit));
        ASSERT_EQ(row.part, handle->GetSelected());
        EXPECT_FALSE(handle->BeginDrag(row.parallel));
        EXPECT_EQ(P3f(0.f, 0.f, 0.f), handle->GetTranslation(row.parallel));
        ExpectIdentity(handle->GetRotation(row.parallel));
        EXPECT_EQ(P3f(0.f, 0.f, 0.f), handle->GetPosition()) << "nothing moved";
    }
    // Grabbed on the x arrow from the side, then a ray turned away from the drag plane: its
    // crossing is behind it, and the arrow does not jump.
    vplAxisTranslateHandle arrows;
    arrows.SetScale(1.f);
    const vplPlacementRay side = Ray(P3f(2.f, -50.f, 50.f), P3f(0.f, 1.f, -1.f));
    P3f hit;
    ASSERT_TRUE(arrows.Pick(side, hit));
    ASSERT_EQ(0, arrows.GetSelected());
    ASSERT_TRUE(arrows.BeginDrag(side));
    const vplPlacementRay away = Ray(P3f(5.f, -50.f, 50.f), P3f(0.f, -1.f, 1.f));
    EXPECT_EQ(P3f(0.f, 0.f, 0.f), arrows.GetTranslation(away));
    EXPECT_EQ(P3f(0.f, 0.f, 0.f), arrows.GetPosition());
    EXPECT_FALSE(arrows.BeginDrag(away));
}

TEST(AxisHandle, OfTwoPartsHitAtTheSameDistanceTheEarlierRecordKeepsTheSelection)
{
    // Straight down onto the centre the rings about x and about y meet at their top, mirror
    // images of each other: the same distance, and ring 0 (the earlier records) wins.
    vplAxisRotateHandle rings;
    rings.SetScale(1.f);
    P3f hit;
    ASSERT_TRUE(rings.Pick(Down(0.f, 0.f), hit));
    EXPECT_EQ(0, rings.GetSelected());
    // On the rings' top, within their tube.
    EXPECT_NEAR(0.f, hit.x, 1e-5f);
    EXPECT_NEAR(0.f, hit.y, 1e-5f);
    EXPECT_GT(hit.z, 7.f);
    EXPECT_LE(hit.z, 7.25f);
    // Nudged towards ring 1's side of the top it is ring 1 that is nearer.
    ASSERT_TRUE(rings.Pick(Down(0.1f, 0.f), hit));
    EXPECT_EQ(1, rings.GetSelected());
    // A miss leaves nothing selected.
    EXPECT_FALSE(rings.Pick(Down(3.f, 3.f), hit));
    EXPECT_EQ(-1, rings.GetSelected());
}

TEST(AxisHandle, ArrowsReachSevenAndRingsHaveRadiusSevenTimesTheScale)
{
    for (const f32 scale : {1.f, 2.f})
    {
        SCOPED_TRACE(scale);
        const f32 reach = 7.f * scale;
        vplAxisTranslateHandle arrows;
        arrows.SetPosition(1.f, 2.f, 3.f);
        arrows.SetScale(scale);
        P3f hit;
        for (u32 k = 0; k < 3; ++k)
        {
            const vplAxisPickCylinder& c = arrows.GetCylinder(k);
            ExpectNear(P3f(1.f, 2.f, 3.f) + vplAxisHandle::s_Axis(k) * reach,
                       c.m_Centre + c.m_Axis * (c.m_fLength / 2));
            ExpectNear(P3f(1.f, 2.f, 3.f), c.m_Centre - c.m_Axis * (c.m_fLength / 2));
            EXPECT_FLOAT_EQ(0.25f * scale, c.m_fRadius);
        }
        // Just inside and just past the x arrow's tip.
        EXPECT_TRUE(arrows.Pick(Down(1.f + reach - 0.05f, 2.f), hit));
        EXPECT_EQ(0, arrows.GetSelected());
        EXPECT_FALSE(arrows.Pick(Down(1.f + reach + 0.05f, 2.f), hit));

        vplAxisRotateHandle rings;
        rings.SetPosition(1.f, 2.f, 3.f);
        rings.SetScale(scale);
        for (u32 ring = 0; ring < 3; ++ring)
            for (u32 s = 0; s < vplAxisRotateHandle::k_uSegments; ++s)
            {
                const vplAxisPickCylinder& c = rings.GetSegment(ring, s);
                const f32 half = c.m_fLength / 2 - rings.GetSegmentOverlap();
                for (const P3f& end : {c.m_Centre - c.m_Axis * half, c.m_Centre + c.m_Axis * half})
                {
                    EXPECT_NEAR(reach, P3f::Distance(P3f(1.f, 2.f, 3.f), end), 1e-4f * scale);
                    // In the plane normal to the ring's axis.
                    EXPECT_NEAR(0.f, P3f::Dot(end - P3f(1.f, 2.f, 3.f), vplAxisHandle::s_Axis(ring)), 1e-4f);
                }
            }
        EXPECT_FLOAT_EQ(std::sin(0.10134170f) * 0.25f * scale * 0.5f, rings.GetSegmentOverlap());

        // The squares' far corner at 3 times the scale on both of their axes.
        vplAxisPlaneHandle planes;
        planes.SetScale(scale);
        EXPECT_EQ(P3f(0.f, 3.f * scale, 3.f * scale), planes.GetTriangle(2).m_aCorners[0]);
        EXPECT_EQ(P3f(3.f * scale, 3.f * scale, 0.f), planes.GetTriangle(10).m_aCorners[0]);
    }
}

TEST(AxisHandle, ColoursAreTheAxisChannelAndWhiteWhenSelected)
{
    struct Row
    {
        u32 k;
        mgColor axis, plane;
    } rows[] = {
        {0, mgColor(255, 0, 0, 255), mgColor(0, 255, 255, 255)},
        {1, mgColor(0, 255, 0, 255), mgColor(255, 0, 255, 255)},
        {2, mgColor(0, 0, 255, 255), mgColor(255, 255, 0, 255)},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(row.axis, vplAxisHandle::s_AxisColour(row.k, false)) << row.k;
        EXPECT_EQ(row.plane, vplAxisPlaneHandle::s_PlaneColour(row.k, false)) << row.k;
        EXPECT_EQ(mgColor(255, 255, 255, 255), vplAxisHandle::s_AxisColour(row.k, true));
        EXPECT_EQ(mgColor(255, 255, 255, 255), vplAxisPlaneHandle::s_PlaneColour(row.k, true));
    }
}

TEST(Axis, WithoutRotationOnlyArrowsAndPlanesArePickedAndNoTurnIsGiven)
{
    vplAxis axis;
    ASSERT_TRUE(axis.Init(true, false, true));
    EXPECT_NE(nullptr, axis.GetHandle(vplAxis::E_HANDLE_ARROWS));
    EXPECT_EQ(nullptr, axis.GetHandle(vplAxis::E_HANDLE_ROTATION));
    EXPECT_NE(nullptr, axis.GetHandle(vplAxis::E_HANDLE_PLANES));
    axis.SetPosition(0.f, 0.f, 0.f);
    const P3f ring = OnRingTwo(0.785398f);
    struct Row
    {
        const char* name;
        vplPlacementRay ray;
        s32 handle;
    } rows[] = {
        {"x arrow", Down(4.f, 0.f), vplAxis::E_HANDLE_ARROWS},
        {"z ring: absent", Down(ring.x, ring.y), -1},
        {"z square", Down(1.5f, 1.5f), vplAxis::E_HANDLE_PLANES},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.handle != -1, axis.Pick(row.ray.m_Origin, row.ray));
        EXPECT_EQ(row.handle, axis.GetSelectedHandle());
        ExpectIdentity(axis.GetRotation(row.ray));
    }
    ASSERT_TRUE(axis.Init(true, true, true));
    EXPECT_TRUE(axis.Pick(P3f(ring.x, ring.y, 100.f), Down(ring.x, ring.y)));
    EXPECT_EQ((s32)vplAxis::E_HANDLE_ROTATION, axis.GetSelectedHandle()) << "with its rings";
}

TEST(Axis, TheNearestHandleKeepsTheSelectionAndTheEarlierWinsATie)
{
    // A level ray along -x onto the x arrow's tip (its cap in x = 7) and the square of normal x,
    // moved to lie in x = plane: the square wins only when nearer.
    struct Row
    {
        f32 plane;
        s32 handle;
    } rows[] = {{7.f, vplAxis::E_HANDLE_ARROWS}, {7.5f, vplAxis::E_HANDLE_PLANES}, {6.5f, vplAxis::E_HANDLE_ARROWS}};
    const vplPlacementRay ray = Ray(P3f(50.f, 0.1f, 0.1f), P3f(-1.f, 0.f, 0.f));
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.plane);
        vplAxis axis;
        ASSERT_TRUE(axis.Init(true, false, true));
        axis.SetPosition(0.f, 0.f, 0.f);
        axis.GetHandle(vplAxis::E_HANDLE_PLANES)->SetPosition(row.plane, -1.f, -1.f);
        P3f arrowHit, planeHit;
        ASSERT_TRUE(axis.GetHandle(vplAxis::E_HANDLE_ARROWS)->Pick(ray, arrowHit));
        ASSERT_TRUE(axis.GetHandle(vplAxis::E_HANDLE_PLANES)->Pick(ray, planeHit));
        if (row.plane == 7.f)
        {
            ASSERT_EQ(P3f::Distance(ray.m_Origin, arrowHit), P3f::Distance(ray.m_Origin, planeHit)) << "a tie";
        }
        EXPECT_TRUE(axis.Pick(ray.m_Origin, ray));
        EXPECT_EQ(row.handle, axis.GetSelectedHandle());
        // The other handle keeps no selection.
        const u32 other = row.handle == vplAxis::E_HANDLE_ARROWS ? vplAxis::E_HANDLE_PLANES : vplAxis::E_HANDLE_ARROWS;
        EXPECT_EQ(-1, axis.GetHandle(other)->GetSelected());
    }
}

TEST(Axis, WithNothingSelectedThereIsNoStepAndNoDrag)
{
    vplAxis axis;
    ASSERT_TRUE(axis.Init(true, true, true));
    axis.SetPosition(0.f, 0.f, 0.f);
    const vplPlacementRay side = Ray(P3f(2.f, -50.f, 50.f), P3f(0.f, 1.f, -1.f));
    // Missed, then picked and reset.
    EXPECT_FALSE(axis.Pick(P3f(-20.f, -20.f, 100.f), Down(-20.f, -20.f)));
    EXPECT_EQ(P3f(0.f, 0.f, 0.f), axis.GetTranslation(side));
    EXPECT_FALSE(axis.BeginDrag(side));
    ASSERT_TRUE(axis.Pick(side.m_Origin, side));
    axis.Reset();
    EXPECT_EQ(-1, axis.GetSelectedHandle());
    EXPECT_FALSE(axis.BeginDrag(side));
    EXPECT_EQ(P3f(0.f, 0.f, 0.f), axis.GetTranslation(side));
    ExpectIdentity(axis.GetRotation(side));
}

TEST(Axis, TheScaleIsAHundredthOfTheDistanceToTheCamera)
{
    struct Row
    {
        f32 distance, scale, tolerance;
    } rows[] = {{100.f, 0.99999998f, 1e-6f}, {500.f, 5.f, 1e-5f}, {0.f, 0.f, 0.f}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.distance);
        EXPECT_NEAR(row.scale, vplAxis::s_ScaleAt(row.distance), row.tolerance);
        vplAxis axis;
        ASSERT_TRUE(axis.Init(true, true, true));
        axis.SetPosition(10.f, 20.f, 30.f);
        axis.Update(P3f(10.f, 20.f - row.distance * 0.6f, 30.f + row.distance * 0.8f), Down(-500.f, -500.f));
        for (u32 place = 0; place < vplAxis::E_HANDLE_COUNT; ++place)
            EXPECT_NEAR(row.scale, axis.GetHandle(place)->GetScale(), row.tolerance + 1e-5f) << place;
    }
}

TEST(Axis, ReleasingTwiceIsHarmless)
{
    vplAxis axis;
    ASSERT_TRUE(axis.Init(true, true, true));
    EXPECT_TRUE(axis.Release());
    EXPECT_TRUE(axis.Release());
    for (u32 place = 0; place < vplAxis::E_HANDLE_COUNT; ++place)
        EXPECT_EQ(nullptr, axis.GetHandle(place));
    // Without handles nothing is picked, dragged or turned, and a frame draws nothing.
    EXPECT_FALSE(axis.Pick(P3f(4.f, 0.f, 100.f), Down(4.f, 0.f)));
    EXPECT_FALSE(axis.BeginDrag(Down(4.f, 0.f)));
    axis.Update(P3f(0.f, 0.f, 100.f), Down(4.f, 0.f));
    EXPECT_EQ(P3f(0.f, 0.f, 0.f), axis.GetTranslation(Down(4.f, 0.f)));
    ExpectIdentity(axis.GetRotation(Down(4.f, 0.f)));
}

TEST(Axis, DraggingTheXArrowMovesAlongXAndTurningRingTwoTurnsAboutZ)
{
    // Grabbed from the side at x = 2 (the frame picks it), the ray moved to x = 5.
    vplAxis axis;
    ASSERT_TRUE(axis.Init(true, true, true));
    axis.SetPosition(0.f, 0.f, 0.f);
    const P3f eye(2.f, -50.f, 50.f);
    axis.Update(eye, Ray(eye, P3f(0.f, 1.f, -1.f)));
    ASSERT_EQ((s32)vplAxis::E_HANDLE_ARROWS, axis.GetSelectedHandle());
    ASSERT_EQ(0, axis.GetHandle(vplAxis::E_HANDLE_ARROWS)->GetSelected());
    ASSERT_TRUE(axis.BeginDrag(Ray(eye, P3f(0.f, 1.f, -1.f))));
    axis.SetDragging(true);
    const vplPlacementRay moved = Ray(P3f(5.f, -50.f, 50.f), P3f(0.f, 1.f, -1.f));
    // While dragging a frame keeps the selection even off the arrow.
    axis.Update(moved.m_Origin, Ray(moved.m_Origin, P3f(0.f, 0.f, 1.f)));
    ASSERT_EQ((s32)vplAxis::E_HANDLE_ARROWS, axis.GetSelectedHandle());
    const P3f step = axis.GetTranslation(moved);
    ExpectNear(P3f(3.f, 0.f, 0.f), step);
    axis.SetPosition(step.x, step.y, step.z);
    // The same ray again: no further step.
    ExpectNear(P3f(0.f, 0.f, 0.f), axis.GetTranslation(moved));
    ExpectIdentity(axis.GetRotation(moved));
    axis.SetDragging(false);

    // Grabbed on ring 2 at 45 degrees, then a quarter turn further round.
    axis.SetPosition(0.f, 0.f, 0.f);
    const P3f from = OnRingTwo(0.785398f, 1.0025f), to = OnRingTwo(-0.785398f, 1.0025f);
    axis.Update(P3f(from.x, from.y, 100.f), Down(from.x, from.y));
    ASSERT_EQ((s32)vplAxis::E_HANDLE_ROTATION, axis.GetSelectedHandle());
    ASSERT_EQ(2, axis.GetHandle(vplAxis::E_HANDLE_ROTATION)->GetSelected());
    ASSERT_TRUE(axis.BeginDrag(Down(from.x, from.y)));
    const mmQuat turn = axis.GetRotation(Down(to.x, to.y));
    EXPECT_NEAR(0.f, turn.x, 1e-5f);
    EXPECT_NEAR(0.f, turn.y, 1e-5f);
    EXPECT_NEAR(std::sin(0.785398f), turn.z, 1e-5f);
    EXPECT_NEAR(std::cos(0.785398f), turn.w, 1e-5f);
    ExpectNear(P3f(0.f, 0.f, 0.f), axis.GetTranslation(Down(to.x, to.y)));
    // Back again: the opposite turn from the new last point.
    const mmQuat back = axis.GetRotation(Down(from.x, from.y));
    EXPECT_NEAR(-std::sin(0.785398f), back.z, 1e-5f);
}
