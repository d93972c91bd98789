// Light nodes: influence on bounding spheres (distance, cone, bias, broken matrices), light sets
// gathered through the graph engine, target binding and the deprecated file entry.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "mmOBB.h"
#include "mmSphere.h"
#include "oxMem.h"
#include "sgGraphEngine.h"
#include "sgLight.h"
#include "sgMesh.h"
#include "sgRenderContext.h"

namespace
{
constexpr f32 kPi = 3.14159265f;

// Tests here share one engine and a recording log, so what the scene graph reports can be counted.
// Lights from Light() stay outside the graph until a test adds them, and GetInfluence works on
// them as they are.
class LightTest : public testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        m_pEngine = sgGraphEnginePtr(OX_NEW(20) sgGraphEngine());
        // Cleared last, so that lines logged while the engine was being built do not enter a
        // test's counts.
        m_Log.Clear();
    }
    // Members are destroyed in reverse order of declaration, so without this the fixture would
    // hold the engine until after m_Log is gone.
    void TearDown() override { m_pEngine = sgGraphEnginePtr(); }

    // Colours, intensity, bias and cones keep their defaults. In these tests type 0 is an omni
    // light, 1 and 3 are spots and 2 is directional.
    static sgLightPtr Light(u32 type, bool attenuated, f32 range)
    {
        sgLightPtr light = sgLight::s_Create();
        light->SetType(type);
        light->SetAttenuated(attenuated);
        light->SetRange(range);
        return light;
    }

    sgGraphEnginePtr m_pEngine;
    tfRecordingLog m_Log;
};

// A sphere at the given angle (degrees) off the +Y axis, 5 units away, in the XY plane.
P3f Off(f32 degrees)
{
    // Off(0) is (0, 5, 0), straight along the axis, and Off(90) is (5, 0, 0) up to rounding.
    const f32 a = degrees * kPi / 180.f;
    return P3f(5.f * std::sin(a), 5.f * std::cos(a), 0.f);
}
} // namespace

// The attenuated omni rows follow 1 - (distance - radius) / range, cut off at 0. At distance 6
// with radius 1 and range 10 that is 1 - 5 / 10 = 0.5; at distance 12 it is 1 - 11 / 10, below
// zero, so 0.
TEST_F(LightTest, InfluenceTable)
{
    struct Row
    {
        const char* what;
        u32 type;
        bool attenuated;
        f32 range, hotspot, falloff;
        bool black;
        f32 bias;
        P3f centre;
        f32 radius;
        f32 expected;
    };
    // Large enough to act as no limit, while its square still fits in an f32 and stays finite.
    const f32 inf = std::sqrt(std::numeric_limits<f32>::max());
    // Hotspot and falloff are full angles, so half of them is compared with the angle off the
    // axis. kPi / 3 gives 30 degrees, with 20 inside and 40 outside; kPi / 2 gives 45, with 50
    // outside. A radius of 0.1 at 5 units widens the sphere by little more than one degree, too
    // little to change these answers. The sphere of radius 6 is larger than its distance of 5, and
    // holding the light outweighs being 90 degrees off.
    const Row rows[] = {
        {"directional far away", 2, true, 10.f, 0.f, 0.f, false, 0.f, P3f(1000.f, 0.f, 0.f), 1.f, 1.f},
        {"omni beyond range + radius", 0, true, 10.f, 0.f, 0.f, false, 0.f, P3f(12.f, 0.f, 0.f), 1.f, 0.f},
        {"omni half way", 0, true, 10.f, 0.f, 0.f, false, 0.f, P3f(6.f, 0.f, 0.f), 1.f, 0.5f},
        {"omni without attenuation", 0, false, 10.f, 0.f, 0.f, false, 0.f, P3f(500.f, 0.f, 0.f), 1.f, 1.f},
        {"spot straight ahead", 1, false, inf, kPi / 3, kPi / 2, false, 0.f, Off(0.f), 0.1f, 1.f},
        {"spot 50 degrees off", 3, false, inf, kPi / 3, kPi / 2, false, 0.f, Off(50.f), 0.1f, 0.f},
        {"spot sphere holds the light", 1, false, inf, kPi / 3, kPi / 2, false, 0.f, Off(90.f), 6.f, 1.f},
        {"equal cones inside", 1, false, inf, kPi / 3, kPi / 3, false, 0.f, Off(20.f), 0.1f, 1.f},
        {"equal cones outside", 1, false, inf, kPi / 3, kPi / 3, false, 0.f, Off(40.f), 0.1f, 0.f},
        {"black colours give the bias", 0, false, inf, 0.f, 0.f, true, 0.25f, P3f(3.f, 0.f, 0.f), 1.f, 0.25f},
        {"distance below 0.001 drops the bias", 0, true, 10.f, 0.f, 0.f, false, 0.5f, P3f(9.995f, 0.f, 0.f), 0.f, 0.f},
        {"range 0 with attenuation", 0, true, 0.f, 0.f, 0.f, false, 0.5f, P3f(0.f, 0.f, 0.f), 1.f, 0.f},
        {"range below 0 with attenuation", 0, true, -4.f, 0.f, 0.f, false, 0.5f, P3f(1.f, 0.f, 0.f), 1.f, 0.f},
    };
    for (const Row& row : rows)
    {
        sgLightPtr light = Light(row.type, row.attenuated, row.range);
        light->SetHotspot(row.hotspot);
        light->SetFalloff(row.falloff);
        // Rows that expect 0 with a bias of 0.5 tell a dropped light from one that still gets its
        // bias. At distance 9.995 and range 10 the factor is 0.0005, under the 0.001 limit, so the
        // answer is 0 and not about 0.5.
        light->SetInfluenceBias(row.bias);
        // The three colours must all be black, because luminance takes the brightest of them. What
        // remains is then the bias alone.
        if (row.black)
            for (u32 i = 0; i < 3; ++i)
                light->SetColor(i, mgColor(0, 0, 0, 255));
        // Spots aim along +Y through a target node.
        sgNodePtr target = sgNode::s_Create();
        target->SetLocalTransform(P3f(0.f, 10.f, 0.f), mmQuat(0, 0, 0, 1), P3f(1, 1, 1));
        light->SetTarget(target);
        EXPECT_NEAR(row.expected, light->GetInfluence(mmSphere(row.centre, row.radius)), 1e-4f) << row.what;
    }
}

TEST_F(LightTest, LuminanceIsTheBrightestScaledColour)
{
    sgLightPtr light = sgLight::s_Create();
    light->SetColor(0, mgColor(0, 0, 255, 255)); // 0.2
    light->SetColor(1, mgColor(0, 255, 0, 255)); // 0.3
    light->SetColor(2, mgColor(255, 0, 0, 255)); // 0.5
    light->SetIntensity(2.f);
    // The brightest colour counts, not the sum: 0.5 * 2 = 1, where adding the three would give 2.
    EXPECT_NEAR(1.f, light->GetLuminance(), 1e-5f);
    // The third component of colour 0 is 255, which is 1 as a float, and the intensity doubles it.
    EXPECT_NEAR(2.f, light->GetScaledColor(0).z, 1e-5f);
}

TEST_F(LightTest, BrokenPlacesAndTypesAreSafe)
{
    sgLightPtr light = Light(0, false, 10.f);
    // The bias is there to show that a light with a broken matrix answers exactly 0 and not 0.5.
    light->SetInfluenceBias(0.5f);
    mmMatrix44 broken(true);
    // Element 12 is the x of the translation, so the light has no usable position.
    broken.m[12] = std::numeric_limits<f32>::quiet_NaN();
    light->SetWorldMatrix(broken, false);
    EXPECT_EQ(0.f, light->GetInfluence(mmSphere(P3f(1.f, 0.f, 0.f), 1.f)));

    // A type beyond 3 is reported and lit like an omni light.
    sgLightPtr odd = Light(7, false, 10.f);
    EXPECT_NEAR(1.f, odd->GetInfluence(mmSphere(P3f(3.f, 0.f, 0.f), 1.f)), 1e-5f);
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR_BUILD, "unknwon light type"));
}

TEST_F(LightTest, MeshesGatherTheLightsThatReachThemSortedForThePass)
{
    // The mesh has a sphere of radius 1 at the origin, so with range 10 a light at x = 7 gives 1 -
    // 6 / 10 = 0.4 and one at x = 2 gives 0.9.
    sgMeshPtr mesh = sgMesh::s_Create();
    mesh->SetBoundingSphere(P3f(0.f, 0.f, 0.f), 1.f);
    m_pEngine->AddToRoot(sgNodePtr(mesh));
    struct Place
    {
        const char* name;
        f32 x;
        bool on;
    };
    // Near (D = 0.9), far (D = 0.4), beyond reach, switched off.
    for (const Place& place :
         {Place{"far", 7.f, true}, Place{"near", 2.f, true}, Place{"out", 30.f, true}, Place{"off", 2.f, false}})
    {
        sgLightPtr light = Light(0, true, 10.f);
        light->SetName(place.name);
        light->SetLocalTransform(P3f(place.x, 0.f, 0.f), mmQuat(0, 0, 0, 1), P3f(1, 1, 1));
        if (!place.on)
            light->Off();
        m_pEngine->AddToRoot(sgNodePtr(light));
    }
    m_pEngine->PrepareLightSets(sgNodePtr());
    const sgLightSet& set = mesh->GetLightSet();
    ASSERT_EQ(2u, set.GetCount());
    EXPECT_TRUE(set.IsUnsorted());
    // The set keeps the order in which the lights were met, so "far" comes first although it is
    // the weaker one.
    EXPECT_STREQ("far", set.GetEntries()[0].m_pLight->GetName().c_str());
    EXPECT_NEAR(0.4f, set.GetEntries()[0].m_fInfluence, 1e-4f);
    sgRenderContext context;
    // Mask 1 is the opaque pass, the one that makes HandToPass sort the set.
    context.SetPassMask(1);
    mesh->GetLightSet().HandToPass(context);
    ASSERT_EQ(2u, context.m_vOmniLights.size());
    // The sort happens in the set itself, which this reference sees. The pass receives the lights'
    // models in the same order, not their nodes.
    EXPECT_STREQ("near", set.GetEntries()[0].m_pLight->GetName().c_str());
    EXPECT_EQ(static_cast<sgLight&>(*set.GetEntries()[0].m_pLight).GetModel().Get(), context.m_vOmniLights[0].Get());

    m_pEngine->ResetLightSets(sgNodePtr());
    EXPECT_EQ(0u, mesh->GetLightCount());
}

TEST_F(LightTest, GatheringInABoxNeedsTheLightSphereToMeetTheBox)
{
    sgLightPtr light = Light(0, true, 3.f);
    light->SetLocalTransform(P3f(2.f, 0.f, 0.f), mmQuat(0, 0, 0, 1), P3f(1, 1, 1));
    oxVector<sgNodePtr> nodes;
    nodes.push_back(sgNodePtr(light));
    sgActionPrepareLightset action(sgEObjectClassID_LAST);
    action.Prepare(nodes);
    // The light reaches this sphere in each row, with 1 - (2 - 1) / 3 = 0.67, so the box alone
    // decides the count.
    const mmSphere sphere(P3f(0.f, 0.f, 0.f), 1.f);
    const mmAABB unit(P3f(-1.f, -1.f, -1.f), P3f(1.f, 1.f, 1.f));
    struct Row
    {
        f32 boxX;
        u32 expected;
    };
    // The light's sphere (centre x = 2, range 3) reaches x = -1 but not a box beyond x = 5.
    for (const Row& row : {Row{0.f, 1u}, Row{4.5f, 1u}, Row{7.f, 0u}})
    {
        mmMatrix44 at(true);
        at.SetTranslation(P3f(row.boxX, 0.f, 0.f));
        sgLightSet set;
        set.GatherLightsIn(action.GetEntries(), sphere, mmOBB(unit, at));
        EXPECT_EQ(row.expected, set.GetCount()) << row.boxX;
    }
}

TEST_F(LightTest, OnlyLightsEnterTheLightSetAction)
{
    sgActionPrepareLightset action(sgEObjectClassID_LAST);
    oxVector<sgNodePtr> nodes;
    nodes.push_back(sgNode::s_Create());
    nodes.push_back(sgNodePtr(Light(0, false, 10.f)));
    action.Prepare(nodes);
    EXPECT_EQ(1u, action.GetEntries().size());
    // The plain node is reported and left out, and Prepare still goes on to the light behind it.
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ASSERT, "only light are allowed"));
}

TEST_F(LightTest, TargetsResolveByNameAndKeepAnUnmatchedName)
{
    sgLightPtr light = sgLight::s_Create();
    sgNodePtr aim = sgNode::s_Create();
    aim->SetName("Aim");
    m_pEngine->AddToRoot(aim);
    m_pEngine->AddToRoot(sgNodePtr(light));
    light->SetTargetName(oxString("nowhere"));
    light->ResolveReferences(*m_pEngine, m_pEngine->GetRoot());
    // A failed lookup leaves the target null but keeps the name, so a later resolve can try it
    // again.
    EXPECT_FALSE(light->GetTarget());
    EXPECT_STREQ("nowhere", light->GetTargetName().c_str());
    // The lookup ignores case: "AIM" finds the node named "Aim".
    light->SetTargetName(oxString("AIM"));
    light->ResolveReferences(*m_pEngine, m_pEngine->GetRoot());
    EXPECT_EQ(aim.Get(), light->GetTarget().Get());
    light->SetTarget(sgNodePtr());
    // Clearing the target keeps the name as it was set, not as the node spells it.
    EXPECT_STREQ("AIM", light->GetTargetName().c_str());
}

TEST_F(LightTest, LoadFromFileIsDeprecatedAndResetsTheModel)
{
    // Type and attenuation differ from the values expected below, so the checks show that
    // LoadFromFile reset them.
    sgLightPtr light = Light(2, true, 5.f);
    light->LoadFromFile("any");
    EXPECT_EQ(0u, light->GetType());
    EXPECT_FALSE(light->IsAttenuated());
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR_BUILD, "Deprecated."));
}
