// Emission shapes: start positions, directions, the order of their random draws, setters and
// copies.
#include <cmath>
#include <functional>

#include "oxRandom.h"
#include "psEmissionCube.h"
#include "psEmissionPoint.h"
#include "psEmissionSphere.h"
#include "psParticleFixture.h"

namespace
{
// Fixture of one system with a single emitter. Each test puts the shape it needs on that emitter
// and then works on the shape itself.
class ParticleShapes : public psParticleTest
{
protected:
    void SetUp() override
    {
        psParticleTest::SetUp();
        m_pSystem = MakeSystem(1);
        m_pEmitter = m_pSystem->GetEmitter(0);
    }
    void TearDown() override
    {
        // The emitter and its system are let go before the base fixture takes its own state down,
        // so no pointer held here outlasts it.
        m_pEmitter.Reset();
        m_pSystem.Reset();
        psParticleTest::TearDown();
    }
    // The cast is unchecked, so Shape has to be the class that belongs to type. The reference
    // points at the emitter's own emission; do not use it once another type has been set.
    template <class Shape>
    Shape& UseShape(psEEmissionType type)
    {
        m_pEmitter->SetEmissionType(type);
        return static_cast<Shape&>(*m_pEmitter->GetEmission());
    }
    // A rotation combined with a different scale on each axis, so a shape that normalised its
    // direction or dropped the scale would miss the expected vector. The translation does count
    // where a start position is transformed.
    static mmMatrix44 Turned()
    {
        mmMatrix44 m;
        m.SetRotationAxis(P3f(1.f, 2.f, 3.f), 0.7f);
        mmMatrix44 s;
        s.SetIdentity();
        s.m[0] = 2.f;
        s.m[5] = 0.5f;
        s.m[10] = 3.f;
        s.m[12] = 4.f; // translation plays no part in directions
        mmMatrix44 out;
        mmMatrix44::Multiply(out, m, s);
        return out;
    }

    psSystemPtr m_pSystem;
    psEmitterPtr m_pEmitter;
};

const mmMatrix44 k_Identity = [] {
    mmMatrix44 m;
    m.SetIdentity();
    return m;
}();
} // namespace

TEST_F(ParticleShapes, CubeAndSpherePointsStayInsideTheirVolume)
{
    // The cube keeps its default edge of 10. With the emitter's offset of 5 along z, x and y span
    // -5 to 5 and z spans 0 to 10.
    psEmissionCube& cube = UseShape<psEmissionCube>(psEEmissionType_CUBE);
    m_pEmitter->SetOffset(P3f(0.f, 0.f, 5.f));
    oxRandom random(7);
    oxVector<P3f> points;
    cube.GeneratePositions(k_Identity, 2000, points, random);
    ASSERT_EQ(points.size(), 2000u);
    for (const P3f& p : points)
    {
        EXPECT_TRUE(p.x >= -5.f && p.x <= 5.f && p.y >= -5.f && p.y <= 5.f && p.z >= 0.f && p.z <= 10.f)
            << p.x << "," << p.y << "," << p.z;
    }

    psEmissionSphere& sphere = UseShape<psEmissionSphere>(psEEmissionType_SPHERE);
    // The offset belongs to the emitter and survives the change of shape, so the sphere of radius
    // 2 is centred on (0, 0, 5).
    sphere.SetDiameter(4.f);
    // The same vector is passed each time. It still holds 2000 cube points when 0 are asked for,
    // so the sizes also show that old points are replaced and not added to.
    for (u32 count : {0u, 1u, 777u})
    {
        sphere.GeneratePositions(k_Identity, count, points, random);
        ASSERT_EQ(points.size(), count);
        for (const P3f& p : points)
            EXPECT_LE(P3f::Distance(p, P3f(0.f, 0.f, 5.f)), 2.f + 1e-6f);
    }
}

TEST_F(ParticleShapes, PointAndSprayWithoutSpreadLeaveAlongTheirDirection)
{
    struct Case
    {
        const char* m_pName;
        mmMatrix44 m_World;
        P3f m_Direction;
    } cases[] = {
        {"identity", k_Identity, P3f(0.f, 0.f, 10.f)},
        {"turned and scaled", Turned(), P3f(0.f, 0.f, 10.f)},
        {"sideways", Turned(), P3f(3.f, -1.f, 0.5f)},
    };
    oxRandom random(11);
    for (const Case& c : cases)
    {
        psEmissionSpray& spray = UseShape<psEmissionSpray>(psEEmissionType_SPRAY);
        spray.SetDirection(c.m_Direction);
        P3f expected;
        mmMatrix44::TransformNormal(expected, c.m_World, c.m_Direction);
        // Angle and random speed stay at their default of zero, so whatever the generator gives,
        // the result has to equal the transformed direction, scale included. Fifty calls try that
        // with changing draws.
        for (int i = 0; i < 50; ++i)
        {
            const P3f v = spray.ComputeDirection(c.m_World, random);
            ASSERT_TRUE(v == expected) << c.m_pName << ": " << v.x << "," << v.y << "," << v.z;
        }
    }
    psEmissionPoint& point = UseShape<psEmissionPoint>(psEEmissionType_POINT);
    // A point has no direction of its own: its particles start with a zero vector, whatever the
    // matrix.
    EXPECT_TRUE(point.ComputeDirection(Turned(), random) == P3f(0.f, 0.f, 0.f));
    oxVector<P3f> starts;
    m_pEmitter->SetOffset(P3f(1.f, 2.f, 3.f));
    // Ten positions are asked for and one comes back, because all particles of a point share the
    // same start: the emitter's offset taken through the whole matrix, translation included.
    point.GeneratePositions(Turned(), 10, starts, random);
    P3f start;
    mmMatrix44::TransformPoint(start, Turned(), P3f(1.f, 2.f, 3.f));
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_TRUE(starts[0] == start);
}

// The tilt leaves the direction by the drawn angle, also along the x axis where (1, 0, 0) is
// no usable reference.
TEST_F(ParticleShapes, TiltAlongTheXAxisUsesTheYAxis)
{
    // Both senses of the x axis and two lengths, then z as the ordinary case in which (1, 0, 0)
    // does serve as reference.
    const P3f directions[] = {P3f(1.f, 0.f, 0.f), P3f(-3.f, 0.f, 0.f), P3f(2.f, 0.f, 0.f), P3f(0.f, 0.f, 10.f)};
    for (const P3f& d : directions)
    {
        psEmissionSpray& spray = UseShape<psEmissionSpray>(psEEmissionType_SPRAY);
        spray.SetDirection(d);
        spray.SetAngle(0.8f);
        // Two generators with the same seed: the shape uses one, and the other replays its draws.
        // Each direction takes two, tilt then spin, so the reference must take both to stay in
        // step. A first draw of 0.5 means a tilt of 0.4 radians.
        oxRandom random(5), reference(5);
        for (int i = 0; i < 20; ++i)
        {
            const P3f v = spray.ComputeDirection(k_Identity, random);
            const f32 tilt = reference.GetUnitFloat() * 0.8f;
            reference.GetUnitFloat(); // the spin
            ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
            EXPECT_NEAR(v.Length(), d.Length(), 1e-4f * d.Length());
            const f32 cosine = (v.x * d.x + v.y * d.y + v.z * d.z) / (v.Length() * d.Length());
            // Rounding can lift the cosine just above 1, where acos gives NaN, hence the min. Near
            // 1 acos is also steep: an error of 1e-7 in the cosine becomes about 4e-4 radians,
            // which is why the tolerance is this wide.
            EXPECT_NEAR(std::acos(std::min(1.f, cosine)), tilt, 2e-3f) << d.x << "," << d.y << "," << d.z;
        }
    }
}

// How many unit draws each operation takes, and in which order they become coordinates.
TEST_F(ParticleShapes, DrawOrderOfTheSeededGenerator)
{
    // One operation per row with the number of draws it must take, such as 5 cube points x 3
    // coordinates = 15. Sphere positions have no row, since their count depends on the values
    // drawn.
    struct Case
    {
        const char* m_pName;
        psEEmissionType m_eType;
        f32 m_fRandomSpeed;
        bool m_bPositions; // else one direction
        u32 m_uDraws;
    } cases[] = {
        {"point positions", psEEmissionType_POINT, 0.f, true, 0},
        {"point direction", psEEmissionType_POINT, 0.f, false, 0},
        {"spray positions", psEEmissionType_SPRAY, 0.f, true, 0},
        {"spray direction", psEEmissionType_SPRAY, 0.f, false, 2},
        {"spray direction with random speed", psEEmissionType_SPRAY, 0.5f, false, 3},
        {"cube positions, 5 points", psEEmissionType_CUBE, 0.f, true, 15},
        {"cube direction", psEEmissionType_CUBE, 0.25f, false, 3},
        {"sphere direction", psEEmissionType_SPHERE, 0.f, false, 2},
    };
    for (const Case& c : cases)
    {
        m_pEmitter->SetEmissionType(c.m_eType);
        psEmission& shape = *m_pEmitter->GetEmission();
        // The random speed is reached through the spray class, for the cube and the sphere as
        // well; the point is left out of the cast.
        if (c.m_eType != psEEmissionType_POINT)
            static_cast<psEmissionSpray&>(shape).SetRandomSpeed(c.m_fRandomSpeed);
        oxRandom random(99), reference(99);
        oxVector<P3f> points;
        if (c.m_bPositions)
            shape.GeneratePositions(k_Identity, 5, points, random);
        else
            shape.ComputeDirection(k_Identity, random);
        // The reference skips the expected number of draws. If the shape took one more or one
        // fewer, the two generators would be out of step and their next values would differ.
        for (u32 i = 0; i < c.m_uDraws; ++i)
            reference.Next();
        EXPECT_EQ(random.Next(), reference.Next()) << c.m_pName;
    }
    // Cube coordinates take x, y, z in turn; sphere points repeat the three draws until inside.
    psEmissionCube& cube = UseShape<psEmissionCube>(psEEmissionType_CUBE);
    // Three different edges, so that exchanged axes would show. A draw of 0.75 for y gives (0.75 -
    // 0.5) x 4 = 1.
    cube.SetSize(P3f(2.f, 4.f, 8.f));
    m_pEmitter->SetOffset(P3f(0.f, 0.f, 0.f));
    oxRandom random(3), reference(3);
    oxVector<P3f> points;
    cube.GeneratePositions(k_Identity, 4, points, random);
    for (const P3f& p : points)
    {
        const f32 x = (reference.GetUnitFloat() - 0.5f) * 2.f;
        const f32 y = (reference.GetUnitFloat() - 0.5f) * 4.f;
        const f32 z = (reference.GetUnitFloat() - 0.5f) * 8.f;
        EXPECT_TRUE(p == P3f(x, y, z));
    }
    psEmissionSphere& sphere = UseShape<psEmissionSphere>(psEEmissionType_SPHERE);
    sphere.SetDiameter(2.f);
    sphere.GeneratePositions(k_Identity, 6, points, random);
    for (const P3f& p : points)
    {
        P3f q;
        // Same rejection as in the sphere: draws of 0.9, 0.9 and 0.5 give (0.8, 0.8, 0) with a
        // squared length of 1.28, so three new ones are taken. A point exactly on the surface is
        // kept. The reference continues from the cube's draws, so one extra draw there would fail
        // here too.
        do
        {
            q.x = (reference.GetUnitFloat() - 0.5f) * 2.f;
            q.y = (reference.GetUnitFloat() - 0.5f) * 2.f;
            q.z = (reference.GetUnitFloat() - 0.5f) * 2.f;
        } while (q.LengthSq() > 1.f);
        EXPECT_TRUE(p == q);
    }
}

TEST_F(ParticleShapes, OnlyAChangedValueMarksTheSystem)
{
    psEmissionSphere& sphere = UseShape<psEmissionSphere>(psEEmissionType_SPHERE);
    // Called with false, each setter passes the default value, which is no change on a fresh
    // sphere; called with true, it passes a different one.
    const std::function<void(bool)> setters[] = {
        [&](bool change) { sphere.SetDiameter(change ? 3.f : 10.f); },
        [&](bool change) { sphere.SetDirection(change ? P3f(1.f, 0.f, 0.f) : P3f(0.f, 0.f, 10.f)); },
        [&](bool change) { sphere.SetAngle(change ? 0.5f : 0.f); },
        [&](bool change) { sphere.SetRandomSpeed(change ? 0.5f : 0.f); },
    };
    for (const auto& set : setters)
    {
        // Both the shape's flag and the manager's list have to be reset, as the previous round
        // ends by restoring the default, which is a change in itself.
        sphere.SetDirty(false);
        m_pManager->Exit(); // empties the changed systems
        set(false);
        EXPECT_TRUE(Manager().GetDirtySystems().empty());
        EXPECT_FALSE(sphere.IsDirty());
        set(true);
        ASSERT_EQ(Manager().GetDirtySystems().size(), 1u);
        EXPECT_EQ(Manager().GetDirtySystems()[0].Get(), m_pSystem.Get());
        EXPECT_TRUE(sphere.IsDirty());
        set(false);
    }
    psEmissionCube& cube = UseShape<psEmissionCube>(psEEmissionType_CUBE);
    cube.SetDirty(false);
    m_pManager->Exit();
    cube.SetSize(P3f(10.f, 10.f, 10.f));
    EXPECT_TRUE(Manager().GetDirtySystems().empty());
    psEmissionPoint& point = UseShape<psEmissionPoint>(psEEmissionType_POINT);
    point.SetDirty(false);
    m_pManager->Exit();
    point.SetValue(0.f);
    EXPECT_TRUE(Manager().GetDirtySystems().empty());
    point.SetValue(1.f);
    EXPECT_EQ(Manager().GetDirtySystems().size(), 1u);
}

TEST_F(ParticleShapes, ClonesCopyEveryFieldAndTheDirtyFlag)
{
    psEmissionSphere& sphere = UseShape<psEmissionSphere>(psEEmissionType_SPHERE);
    sphere.SetDirection(P3f(1.f, 2.f, 3.f));
    sphere.SetAngle(0.3f);
    sphere.SetRandomSpeed(0.2f);
    sphere.SetDiameter(7.f);
    for (bool dirty : {false, true})
    {
        sphere.SetDirty(dirty);
        // Emptied after SetDirty, so whatever the list holds at the end of the round comes from
        // Clone: copying a dirty shape reports the system, copying an unmarked one does not.
        m_pManager->Exit();
        psEmissionPtr copy = sphere.Clone();
        ASSERT_EQ(copy->GetType(), psEEmissionType_SPHERE);
        const psEmissionSphere& s = static_cast<const psEmissionSphere&>(*copy);
        EXPECT_TRUE(s.GetDirection() == P3f(1.f, 2.f, 3.f));
        EXPECT_EQ(s.GetAngle(), 0.3f);
        EXPECT_EQ(s.GetRandomSpeed(), 0.2f);
        EXPECT_EQ(s.GetDiameter(), 7.f);
        // A cloned shape still names the emitter of its source; only cloning a whole emitter gives
        // the shape a new one.
        EXPECT_EQ(s.GetEmitter(), m_pEmitter.Get());
        EXPECT_EQ(s.IsDirty(), dirty);
        EXPECT_EQ(Manager().GetDirtySystems().size(), dirty ? 1u : 0u);
    }
}
