// The vehicle node: when it casts a shadow, its cone lights, its brake lights switched once, the
// far cut-off of its cull (hidden, queued, mesh released) against the near cull by level, and
// its ground-shadow quad and colour.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ggBareGraphicsRoot.h"
#include "ggDummy.h"
#include "ggLodManager.h"
#include "ggMiniquadRenderer.h"
#include "ggMiniquadsManager.h"
#include "ggRenderFlags.h"
#include "ggTraversalPriorityDepthFirst.h"
#include "ggVehicle.h"
#include "mgCamera.h"
#include "mgMeshTestFixture.h"
#include "psEmitter.h"
#include "psEmitterInstance.h"
#include "psManager.h"
#include "psSystem.h"
#include "psSystemInstance.h"
#include "sgCullContext.h"
#include "sgDummy.h"
#include "sgGraphEngine.h"

namespace
{
typedef ggTraversalPriorityDepthFirst ggTPDF;

// A vehicle model of levels L1 and L2 (boxes 4 long, 2 wide, 1.5 high), culled from a camera at
// the origin looking along +x without the view test.
class Vehicle : public mgMeshTest
{
protected:
    Vehicle() : mgMeshTest(u"VehicleTest") {}
    void SetUp() override
    {
        mgMeshTest::SetUp();
        m_pGraph = sgGraphEnginePtr(OX_NEW(20) sgGraphEngine());
        m_pFine = Built("v_car_t_L1", BoxMesh(4.f, 2.f, 1.5f));
        m_pCoarse = Built("v_car_t_L2", BoxMesh(4.f, 2.f, 1.5f));
        // Both managers exist before a test makes its first car, and TearDown destroys them in the
        // reverse order.
        ggLodManager::s_Create();
        ggMiniquadsManager::s_Create();
    }
    void TearDown() override
    {
        // The list holds node references, so a car queued by a test lives until this clear. It
        // comes first so that no such car outlasts the graph engine, the meshes or the managers
        // released below.
        m_List.Clear();
        m_pGraph = sgGraphEnginePtr();
        m_pFine.reset();
        m_pCoarse.reset();
        ggMiniquadsManager::s_Destroy();
        ggLodManager::s_Destroy();
        mgMeshTest::TearDown();
    }
    // Builds a fresh two-level model, loads it into a vehicle and moves it to x on the axis the
    // camera looks along. With the camera at the origin, x is also the distance that the cull
    // tests rely on.
    ggVehiclePtr Car(f32 x)
    {
        sgNodePtr root = sgNode::s_Create();
        root->SetName("v_car_t");
        for (const auto& [name, mesh] :
             {std::make_pair("v_car_t_L1", m_pFine), std::make_pair("v_car_t_L2", m_pCoarse)})
        {
            sgMeshPtr level = sgMesh::s_Create();
            level->SetName(oxString(name));
            level->SetMesh(oxString(name), mesh);
            root->AddChild(sgNodePtr(level));
        }
        ggVehiclePtr car(OX_NEW(20) ggVehicle());
        // EXPECT rather than ASSERT, because a fatal gtest assertion can't be used in a function
        // that returns a value.
        EXPECT_TRUE(car->Load(root, *m_pGraph, true));
        mmMatrix44 at(true);
        at.SetTranslation(P3f(x, 0.f, 0.f));
        car->SetLocalMatrix(at);
        car->UpdateWorldMatrix();
        return car;
    }
    // The context points at the fixture's own list, so whatever a cull queues is read back through
    // Holds. A test clears m_List before each cull to see only the entries of that cull.
    sgCullContext Context()
    {
        mgCamera camera;
        camera.m_Position = P3f(0, 0, 0);
        camera.m_Target = P3f(1, 0, 0);
        camera.m_Up = P3f(0, 0, 1);
        camera.m_fFov = 1.f;
        camera.m_fAspect = 1.f;
        camera.m_fNear = 1.f;
        camera.m_fFar = 1000.f;
        sgCullContext context(camera);
        // Without the view test, a row's result depends on distance, flags and switches, not on
        // whether the box meets the view.
        context.m_bFrustumCulling = false;
        context.m_pTraversal = &m_List;
        return context;
    }
    // Compares node identity, not names, since every car made by the fixture carries the same
    // name.
    bool Holds(ggTPDF::EList which, const ggVehiclePtr& car) const
    {
        for (const sgNodePtr& held : m_List.GetList(which))
            if (held.Get() == car.Get())
                return true;
        return false;
    }

    sgGraphEnginePtr m_pGraph;
    mshMeshPtr m_pFine, m_pCoarse;
    ggTPDF m_List;
};

TEST_F(Vehicle, ABigVehicleOrOneAskedToCastsAShadowWhileBothSwitchesAreOn)
{
    ggBareGraphicsRoot root;
    ggVehiclePtr car = Car(10.f);
    // Load names the vehicle after the model's root with "_V" added: "v_car_t" gives "v_car_t_V".
    EXPECT_STREQ("v_car_t_V", car->GetName().c_str());
    struct Row
    {
        const char* m_szCase;
        f32 m_fRadius;
        bool m_bAlways;
        bool m_bVehicleShadow;
        bool m_bBig;
        bool m_bCasts;
    };
    // The rows agree with one rule: both switches on, and either the always-cast flag or a radius
    // strictly above 10. So 10.0 fails alone, passes with the flag, and 10.01 passes without it.
    const Row rows[] = {
        {"radius 10.0 is not big", 10.f, false, true, true, false},
        {"radius 10.0 with bit 2", 10.f, true, true, true, true},
        {"radius 10.01 is big", 10.01f, false, true, true, true},
        {"the vehicle-shadow switch off", 10.01f, true, false, true, false},
        {"big vehicles cast no shadow", 10.01f, true, true, false, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        root.Get().GetRenderFlags().Set(ggERenderFlag_VehicleCastShadow, row.m_bVehicleShadow);
        // This switch is static and so shared by all vehicles. The last row leaves it off, which
        // is why the test turns it on again after the loop.
        ggVehicle::s_bBigVehicleCastShadow = row.m_bBig;
        car->SetVehicleFlags(row.m_bAlways ? ggVehicle::k_FlagFarCutOff | ggVehicle::k_FlagAlwaysCastShadow
                                           : ggVehicle::k_FlagFarCutOff);
        // The radius is forced on the mesh child, as the 4 x 2 x 1.5 box has a half diagonal of
        // only about 2.4 and could never count as big.
        car->GetMeshChild()->SetBoundingSphere(P3f(0, 0, 0), row.m_fRadius);
        // Starts from the opposite of the expected value, so a row passes only if UpdateCastShadow
        // really writes the flag, whether it turns it on or off.
        car->GetMeshChild()->SetShadowCast(!row.m_bCasts);
        car->UpdateCastShadow();
        EXPECT_EQ(row.m_bCasts, car->GetMeshChild()->IsShadowCast());
    }
    ggVehicle::s_bBigVehicleCastShadow = true;
}

TEST_F(Vehicle, TheCullDrawsANearVehicleByLevelAndQueuesAFarOneWithoutItsMesh)
{
    ggBareGraphicsRoot root;
    const u8 base = ggVehicle::k_FlagFarCutOff | ggVehicle::k_FlagGroundShadow;
    struct Row
    {
        const char* m_szCase;
        f32 m_fX;
        u8 m_uFlags;
        bool m_bFar, m_bOverlay, m_bGroundShadow, m_bVisible, m_bKeepsMesh;
    };
    // The distances 249 and 251 enclose the cut-off. The row at 900 shows that distance alone
    // doesn't make a vehicle far: without bit 0 it is still culled by level and keeps its mesh.
    const Row rows[] = {
        {"251 away: hidden, queued far, its mesh released", 251.f, base, true, false, false, false, false},
        {"249 away: culled by its level, with its ground shadow", 249.f, base, false, false, true, true, true},
        {"far with bit 3: in both far lists", 251.f, base | ggVehicle::k_FlagFarOverlay, true, true, false, false,
         false},
        {"bit 0 clear: never far", 900.f, ggVehicle::k_FlagGroundShadow, false, false, true, true, true},
        {"no ground-shadow bit: near in no list", 10.f, ggVehicle::k_FlagFarCutOff, false, false, false, true, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        // Each row needs a new car, because a far cull releases the mesh and would leave a reused
        // car without one for the next row.
        ggVehiclePtr car = Car(row.m_fX);
        car->SetVehicleFlags(row.m_uFlags);
        // Set beforehand so that a hidden result can only come from the cull itself.
        car->SetVisible(true);
        m_List.Clear();
        sgCullContext context = Context();
        car->Cull(context);
        EXPECT_EQ(row.m_bFar, Holds(ggTPDF::E_LIST_FAR_VEHICLES, car));
        EXPECT_EQ(row.m_bOverlay, Holds(ggTPDF::E_LIST_FAR_VEHICLE_OVERLAYS, car));
        EXPECT_EQ(row.m_bGroundShadow, Holds(ggTPDF::E_LIST_GROUND_SHADOWS, car));
        EXPECT_EQ(row.m_bVisible, car->IsVisible());
        EXPECT_EQ(row.m_bKeepsMesh, car->GetMeshChild()->HasMesh());
        // The chosen level and the mesh go together: a far vehicle ends with k_NoLevel as well as
        // without a mesh.
        EXPECT_EQ(row.m_bKeepsMesh, car->GetCurrentLod() != ggLodDynamic::k_NoLevel);
    }
    // Vehicles switched off or hidden are neither drawn nor queued.
    for (const bool hidden : {false, true})
    {
        // One variable drives both causes, so each pass has a single one. With false the show
        // switch is off and the car is not hidden; with true the switch is on and the car is
        // hidden.
        root.Get().GetRenderFlags().Set(ggERenderFlag_ShowVehicle, hidden);
        // At 300 a shown car would be queued as far, as the load-now case below proves for a car
        // with the same default flags, so the empty list is a real result.
        ggVehiclePtr car = Car(300.f);
        car->SetHidden(hidden);
        car->SetVisible(true);
        m_List.Clear();
        sgCullContext context = Context();
        EXPECT_FALSE(car->Cull(context));
        EXPECT_FALSE(car->IsVisible());
        EXPECT_TRUE(m_List.GetList(ggTPDF::E_LIST_FAR_VEHICLES).empty());
    }
    // The vehicle load-now switch keeps a far vehicle's mesh.
    root.Get().GetRenderFlags().Set(ggERenderFlag_ShowVehicle, true);
    // The switch stops only the release of the mesh. The car at 300 is still past the cut-off and
    // is still queued as far.
    root.Get().SetVehicleLoadNow(true);
    ggVehiclePtr kept = Car(300.f);
    m_List.Clear();
    sgCullContext context = Context();
    kept->Cull(context);
    EXPECT_TRUE(Holds(ggTPDF::E_LIST_FAR_VEHICLES, kept));
    EXPECT_TRUE(kept->GetMeshChild()->HasMesh());
}

TEST_F(Vehicle, TheGroundShadowIsAFlatQuadUnderTheVehicleInItsFadedColour)
{
    ggVehiclePtr car = Car(0.f);
    // Set in the vehicle's own space. After the move to (10, 20, 3) the box spans x 8 to 12, y 19
    // to 21 and z 3 to 4.5, and the quad is checked against that.
    car->SetBoundingBox(mmAABB(P3f(-2.f, -1.f, 0.f), P3f(2.f, 1.f, 1.5f)));
    car->SetVehicleColour(mgColor(90, 80, 70, 255));
    mmMatrix44 at(true);
    at.SetTranslation(P3f(10.f, 20.f, 3.f));
    car->SetLocalMatrix(at);
    car->UpdateWorldMatrix();
    // The fade is limited to 0..1 before it reaches the byte: 1.5 gives 255, 0.5 gives 127.5 cut
    // to 127, and -1 gives 0. NaN must also end as 0, not as an undefined conversion.
    const std::pair<f32, u8> fades[] = {{1.5f, 255}, {0.5f, 127}, {-1.f, 0}, {NAN, 0}};
    for (const auto& [fade, alpha] : fades)
    {
        SCOPED_TRACE(fade);
        car->SetFadeState(ggBlendFactorsPtr(OX_NEW(0) ggBlendFactors(fade, 1.f)));
        // A new renderer for each fade, so that its first chunk and first record belong to this
        // pass.
        ggMiniquadRenderer shadows;
        m_List.Clear();
        // Queued directly instead of through Cull, so this test needs neither a camera nor a
        // graphics root.
        m_List.AddGroundShadow(sgNodePtr(car.Get()));
        m_List.FillGroundShadows(shadows);
        ASSERT_EQ(1, shadows.GetChunkCount());
        const dgSpriteQuad& quad = shadows.GetChunk(0)->GetBatch()->GetRecords()[0];
        // Folding the corners into a low and a high point gives the quad's extent whatever order
        // its vertices are in.
        P3f low(1e9f, 1e9f, 1e9f), high(-1e9f, -1e9f, -1e9f);
        for (const dgQuadVertex& vertex : quad.m_aVertices)
        {
            low = P3f(std::min(low.x, vertex.m_Position.x), std::min(low.y, vertex.m_Position.y),
                      std::min(low.z, vertex.m_Position.z));
            high = P3f(std::max(high.x, vertex.m_Position.x), std::max(high.y, vertex.m_Position.y),
                       std::max(high.z, vertex.m_Position.z));
            EXPECT_EQ(alpha, vertex.m_Color.a);
            // Only alpha takes the fade; red stays at 90 even when the shadow is fully
            // transparent.
            EXPECT_EQ(90u, vertex.m_Color.r);
        }
        // The quad is larger than the 4 x 2 footprint and stays centred on it. It lies flat 0.05
        // above the box's bottom, at 3 + 0.05 = 3.05.
        EXPECT_NEAR(5.2f, high.x - low.x, 1e-4f);
        EXPECT_NEAR(2.5f, high.y - low.y, 1e-4f);
        EXPECT_FLOAT_EQ(3.05f, low.z);
        EXPECT_FLOAT_EQ(3.05f, high.z);
        EXPECT_FLOAT_EQ(10.f, (high.x + low.x) * 0.5f);
    }
    // The far box's colour: the vehicle alpha times the fade, limited to a byte.
    car->SetVehicleColour(mgColor(90, 80, 70, 200));
    car->SetFadeState(ggBlendFactorsPtr(OX_NEW(0) ggBlendFactors(0.5f, 1.f)));
    // 200 * 0.5 = 100.
    EXPECT_EQ(100u, car->GetGroundShadowColour().a);
    car->SetFadeState(ggBlendFactorsPtr(OX_NEW(0) ggBlendFactors(2.f, 1.f)));
    // The limit applies to the product, not to the fade: 200 * 2 = 400 is cut to 255, whereas a
    // fade limited to 1 first would have left 200.
    EXPECT_EQ(255u, car->GetGroundShadowColour().a);
    // Without a fade state the vehicle's alpha passes through unchanged, as if the fade were 1.
    car->SetFadeState(ggBlendFactorsPtr());
    EXPECT_EQ(200u, car->GetGroundShadowColour().a);
}

// The car light system ("whitepoint", "redpoint" and a "conelight" thrown along +x for 10 units),
// and the red glow system of the brake lights.
class VehicleLights : public Vehicle
{
protected:
    // Registers hand-made systems in place of particle files, so the light tests don't depend on
    // particle data on disk. The base set-up runs first.
    void SetUp() override
    {
        Vehicle::SetUp();
        m_pParticles = oxRefPtr<psManager>(OX_NEW(0) psManager());
        m_pParticles->Init();
        const std::pair<const char*, std::vector<const char*>> systems[] = {
            {"carlights", {"redpoint", "whitepoint", "conelight"}}, {"carredlightsys", {"redpoint"}}};
        for (const auto& [file, emitters] : systems)
        {
            psSystemPtr system(OX_NEW(0) psSystem());
            for (const char* name : emitters)
            {
                psEmitterPtr emitter(OX_NEW(0) psEmitter(system.Get(), psEType_GPU_STATIC_PARTICLES));
                emitter->SetName(name);
                emitter->SetMaterial(psMaterialDesc());
                system->AddEmitter(emitter);
            }
            // Registered under the full file path, while the tests and the dummy names use the
            // short name "carlights".
            m_pParticles->AddParticleSystem(
                oxString((std::string("data/gfx/particles/") + file + ".particles").c_str()), system);
        }
        // The services hold a plain pointer; m_pParticles is what keeps the manager alive while
        // dummies are loaded.
        m_Services.m_pParticles = m_pParticles.Get();
    }
    void TearDown() override
    {
        m_pParticles = nullptr;
        Vehicle::TearDown();
    }
    // Adds an effect dummy at a position local to the parent. Its name joins "ps", the particle
    // system and the emitter with plus signs; the emitter's case doesn't matter, so "WhitePoint"
    // finds "whitepoint".
    static sgNodePtr Dummy(const sgNodePtr& parent, const char* name, const P3f& at)
    {
        sgDummyPtr dummy = sgDummy::s_Create();
        dummy->SetName(name);
        mmMatrix44 placed(true);
        placed.SetTranslation(at);
        dummy->SetLocalMatrix(placed);
        parent->AddChild(sgNodePtr(dummy));
        return sgNodePtr(dummy);
    }

    oxRefPtr<psManager> m_pParticles;
    ggDummyServices m_Services;
};

TEST_F(VehicleLights, EachHeadLightGetsAConeLightAheadTheLastMadeFirst)
{
    sgNodePtr model = sgNode::s_Create();
    Dummy(model, "ps+carlights+WhitePoint", P3f(2.f, 0.5f, 0.8f));
    Dummy(model, "ps+carlights+WhitePoint", P3f(2.f, -0.5f, 0.8f));
    ggVehiclePtr car(OX_NEW(0) ggVehicle());
    // The cone emitter of the shared system: direction (2, 0, 0) normalised, range 10.
    const psSystemInstancePtr shared = m_pParticles->CreateSystemInstanceByName(oxString("carlights"), true);
    ASSERT_TRUE(shared);
    // The instance is bound before LoadDummies, which takes the cone's direction and range from
    // the system bound under this name.
    m_pParticles->BindSystemInstance(oxString("carlights"), shared);
    const psEmitterInstancePtr cone = shared->FindEmitterInstance("conelight");
    ASSERT_TRUE(cone);
    // Deliberately not of unit length: an offset scaled by the raw vector would put the cones
    // twice as far ahead.
    cone->SetDirectionVector(P3f(2.f, 0.f, 0.f));
    cone->SetRange(10.f);
    // The count covers the cone lights made during the load: two dummies in the model plus two
    // cones.
    ASSERT_EQ(4u, car->LoadDummies(model, m_Services));
    std::vector<const ggLightDummy*> lights;
    // The dummies form a linked list, with the model's own first in model order and the cones
    // after them.
    for (ggDummy* dummy = car->GetDummies(); dummy; dummy = dummy->GetNext())
        lights.push_back(static_cast<const ggLightDummy*>(dummy));
    ASSERT_EQ(4u, lights.size());
    const char* const emitters[] = {"whitepoint", "whitepoint", "conelight", "conelight"};
    // The cone of the second head light comes first: y -0.5, then 0.5; 7 units ahead, at 0.3.
    const P3f at[] = {P3f(2.f, 0.5f, 0.8f), P3f(2.f, -0.5f, 0.8f), P3f(9.f, -0.5f, 0.3f), P3f(9.f, 0.5f, 0.3f)};
    for (size_t i = 0; i < lights.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(lights[i]->GetEmitterName().EqualsNoCase(oxString(emitters[i])));
        EXPECT_NEAR(at[i].x, lights[i]->GetLocalTransform().m_Position.x, 1e-5f);
        EXPECT_NEAR(at[i].y, lights[i]->GetLocalTransform().m_Position.y, 1e-5f);
        EXPECT_NEAR(at[i].z, lights[i]->GetLocalTransform().m_Position.z, 1e-5f);
    }
    // Without head lights, no cone lights.
    sgNodePtr rear = sgNode::s_Create();
    Dummy(rear, "ps+carlights+RedPoint", P3f(-2.f, 0.f, 0.5f));
    ggVehiclePtr plain(OX_NEW(0) ggVehicle());
    EXPECT_EQ(1u, plain->LoadDummies(rear, m_Services));
    // Both vehicles are released before the shared instance is unbound, so none of their light
    // dummies is left when the name loses it.
    car = nullptr;
    plain = nullptr;
    m_pParticles->UnbindSystemInstance(oxString("carlights"));
}

TEST_F(VehicleLights, TheSampleCarLoadsItsTwoLevelsAndItsHeadAndBrakeLights)
{
    // Reads the file that ggMakeSampleVehicle writes, so the sizes, positions and light counts
    // below must change together with that tool.
    const sgNodePtr model = m_pGraph->LoadGraph(oxString("Data/Gfx/Vehicles/Sample/v_car.sgbin"));
    ASSERT_TRUE(model);
    ggVehiclePtr car(OX_NEW(0) ggVehicle());
    // Two head lights, two brake lights and a cone light for each head light, read before the
    // load keeps only the coarsest level under the model.
    ASSERT_EQ(6u, car->LoadDummies(model, m_Services));
    ASSERT_TRUE(car->Load(model, *m_pGraph, true));
    EXPECT_STREQ("v_car_V", car->GetName().c_str());
    // Levels count from 0 while the names count from 1: v_car_L1 is level 0 and v_car_L2 is level
    // 1, the coarsest.
    EXPECT_TRUE(car->HasLod(0));
    EXPECT_TRUE(car->HasLod(1));
    EXPECT_EQ(1u, car->GetWorstLod());
    const mmAABB& box = car->GetBoundingBox();
    EXPECT_NEAR(4.f, box.p1.x - box.p0.x, 1e-4f);
    EXPECT_NEAR(1.8f, box.p1.y - box.p0.y, 1e-4f);
    oxVector<ggDummy*> red, heads, cones;
    // Brake lights are gathered by kind, head lights and cones by emitter name; each search starts
    // at the list's first dummy.
    car->GetDummies()->CollectKind(ggEDummyKind_CAR_RED_LIGHT, red);
    car->GetDummies()->FindByName(oxString("whitepoint"), heads);
    car->GetDummies()->FindByName(oxString("conelight"), cones);
    EXPECT_EQ(2u, red.size());
    EXPECT_EQ(2u, heads.size());
    EXPECT_EQ(2u, cones.size());
    for (ggDummy* head : heads)
        EXPECT_FLOAT_EQ(2.f, head->GetLocalTransform().m_Position.x) << "at the front";
    for (ggDummy* rear : red)
        EXPECT_FLOAT_EQ(-2.f, rear->GetLocalTransform().m_Position.x) << "at the back";
}

TEST_F(VehicleLights, BrakingTwiceSwitchesTheRedLightsOnce)
{
    sgNodePtr model = sgNode::s_Create();
    Dummy(model, "ps+carlights+RedPoint", P3f(-2.f, 0.f, 0.5f));
    ggVehiclePtr car(OX_NEW(0) ggVehicle());
    ASSERT_EQ(1u, car->LoadDummies(model, m_Services));
    car->GetDummies()->UpdateAll(*car);
    // The cast holds because the model's only dummy is a "RedPoint" one, which loads as a red
    // light dummy.
    auto& red = static_cast<ggCarRedLightDummy&>(*car->GetDummies());
    // Checked after the update and before the cast to unsigned, which would turn a negative index
    // into a huge handle.
    ASSERT_GE(red.GetRedInstance(), 0);
    const u32 handle = (u32)red.GetRedInstance();
    car->SetBrakeLights(true);
    ASSERT_TRUE(red.GetRedSystem()->IsParticleBrakeOn("redpoint", handle));
    // The light switched off behind the vehicle's back: a second brake leaves it as it is.
    red.SetBrake(false);
    // The vehicle still remembers that it is braking, so this call sees no change and doesn't
    // touch the light. Had it switched the light again, the particle would be back on.
    car->SetBrakeLights(true);
    EXPECT_FALSE(red.GetRedSystem()->IsParticleBrakeOn("redpoint", handle));
    EXPECT_TRUE(car->GetBrakeState());
    car->SetBrakeLights(false);
    EXPECT_FALSE(car->GetBrakeState());
}
} // namespace
