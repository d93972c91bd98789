// The dummies of the level-of-detail objects: what each name makes, the lights updated only at
// night, the street lights' one registration at their mean, and the unique export names.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ggDummy.h"
#include "ggLodActor.h"
#include "ggVehicle.h"
#include "ggLodMesh.h"
#include "mmMatrix44.h"
#include "ggShaderSettings.h"
#include "mgEngineTestFixture.h"
#include "ndManager.h"
#include "oxFileUtils.h"
#include "oxMem.h"
#include "psEmissionSpray.h"
#include "psEmitter.h"
#include "psEmitterInstance.h"
#include "psManager.h"
#include "psSystem.h"
#include "sgDummy.h"
#include "sgGraphEngine.h"
#include "sgGraphic.h"

namespace
{
// Dummies come from the core memory manager.
struct DummyDelete
{
    void operator()(ggDummy* dummy) const { OX_DELETE(dummy); }
};
// A dummy handed to Append is released from its DummyPtr first, so the list takes it over and no
// second pointer frees it.
typedef std::unique_ptr<ggDummy, DummyDelete> DummyPtr;

// Fixture with a particle manager holding five small systems, a night and day manager and an owner
// node at (100, 50, 0). Tests make dummies by name through Make and update them against the owner,
// so expected world positions are the dummy's local position plus the owner's.
class DummyScene : public mgEngineTest
{
protected:
    DummyScene() : mgEngineTest(u"DummyTest") {}
    void SetUp() override
    {
        mgEngineTest::SetUp();
        m_pParticles = oxRefPtr<psManager>(OX_NEW(0) psManager());
        m_pParticles->Init();
        struct System
        {
            const char* m_szName;
            std::vector<const char*> m_vEmitters;
        };
        // System and emitter names are stored in lower case, while the tests also ask for them in
        // mixed case, so a match depends on the dummy's name being lowered first.
        const System systems[] = {
            {"smoke", {"puff"}},        {"streetlights", {"lamp"}},       {"carlights", {"redpoint", "whitepoint"}},
            {"xmaslights", {"lights"}}, {"carredlightsys", {"redpoint"}},
        };
        for (const System& entry : systems)
        {
            psSystemPtr system(OX_NEW(0) psSystem());
            for (const char* name : entry.m_vEmitters)
            {
                psEmitterPtr emitter(OX_NEW(0) psEmitter(system.Get(), psEType_GPU_STATIC_PARTICLES));
                emitter->SetName(name);
                emitter->SetMaterial(psMaterialDesc());
                system->AddEmitter(emitter);
            }
            // Each system is registered under the path of its file, which is how a dummy's name
            // such as ps+smoke finds it.
            m_pParticles->AddParticleSystem(
                oxString((std::string("data/gfx/particles/") + entry.m_szName + ".particles").c_str()), system);
        }
        m_pSettings = ggShaderSettingsPtr(OX_NEW(0) ggShaderSettings());
        m_pNightDay = ndManagerPtr(OX_NEW(0) ndManager());
        // The night and day manager gets a raw pointer to the particle manager, which therefore
        // has to outlive it; TearDown keeps to that.
        m_pNightDay->Init(m_pSettings, nullptr, nullptr, m_pParticles.Get());
        m_pNightDay->SetDayLength(1.0f);
        m_pNightDay->SetLandscapeExtent({1024.0f, 1024.0f, 10.0f, 255.0f});
        m_Services.m_pParticles = m_pParticles.Get();
        m_Services.m_pNightDay = m_pNightDay.Get();
        m_pOwner = sgGraphic::s_Create();
        mmMatrix44 at(true);
        at.SetTranslation(P3f(100.f, 50.f, 0.f));
        m_pOwner->SetLocalMatrix(at);
        // The world matrix has to be brought up to date after the local one is set, because the
        // dummies are placed through it.
        m_pOwner->UpdateWorldMatrix();
    }
    // Goes backwards through SetUp: the night and day manager is shut down and dropped while the
    // particle manager it points to still exists, and the base fixture goes last.
    void TearDown() override
    {
        m_pOwner = nullptr;
        m_pNightDay->Shutdown();
        m_pNightDay = nullptr;
        m_pSettings = nullptr;
        m_pParticles->Exit();
        m_pParticles = nullptr;
        mgEngineTest::TearDown();
    }
    // Returns null when the name makes no dummy, so callers can test for that. Otherwise the dummy
    // sits at (x, 0, 2) relative to its owner; with the owner at x 100, an x of 4 ends up at 104.
    DummyPtr Make(const char* name, f32 x = 0.f)
    {
        DummyPtr dummy(ggDummy::Create(oxString(name), m_Services));
        if (dummy)
            dummy->GetLocalTransform().m_Position = P3f(x, 0.f, 2.f);
        return dummy;
    }

    oxRefPtr<psManager> m_pParticles;
    ggShaderSettingsPtr m_pSettings;
    ndManagerPtr m_pNightDay;
    ggDummyServices m_Services;
    sgGraphicPtr m_pOwner;
};
} // namespace

TEST_F(DummyScene, EachNameMakesItsKindOfDummyOrNone)
{
    // The particle manager's own report of a missing file is its business.
    const size_t kUnchecked = ~(size_t)0;
    struct Row
    {
        const char* m_szName;
        bool m_bToolMode;
        s32 m_iKind; // -1: none
        const char* m_szSystemOrEmitter;
        size_t m_uErrors;
    };
    // The prefix and names match in any case and the part from # on is dropped:
    // ps+StreetLights+Lamp#03 gives the emitter lamp. A name without the prefix at its very start
    // makes nothing and reports nothing. One that cannot be resolved makes a dummy only in tool
    // mode, which keeps the whole lowered name. A system name with .. in it is refused with one
    // error, wherever the dots stand.
    const Row rows[] = {
        {"PS+Smoke#2", false, ggEDummyKind_PARTICLE, "smoke", 0},
        {"ps+StreetLights+Lamp#03", false, ggEDummyKind_STREET_LIGHT, "lamp", 0},
        {"ps+CarLights+RedPoint", false, ggEDummyKind_CAR_RED_LIGHT, "redpoint", 0},
        {"PS+carlights+WhitePoint#1", false, ggEDummyKind_LIGHT, "whitepoint", 0},
        {"ps+xmaslights+lights", false, ggEDummyKind_LIGHT, "lights", 0},
        {"smoke", false, -1, "", 0},
        {"x_ps+smoke", false, -1, "", 0},
        {"ps+nosuch", false, -1, "", kUnchecked},
        {"ps+nosuch", true, ggEDummyKind_NAMED, "ps+nosuch", kUnchecked},
        {"PS+StreetLights+NoSuch", true, ggEDummyKind_NAMED, "ps+streetlights+nosuch", 1},
        {"ps+../../config/x", false, -1, "", 1},
        {"ps+sub/../smoke+lamp", false, -1, "", 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        m_Log.Clear();
        // Tool mode is on for this one call only, so it cannot leak into the next row or into the
        // check after the loop.
        m_Services.m_bToolMode = row.m_bToolMode;
        DummyPtr dummy = Make(row.m_szName);
        m_Services.m_bToolMode = false;
        if (row.m_uErrors != kUnchecked)
        {
            EXPECT_EQ(m_Log.Count(oxLogType_ERROR), row.m_uErrors);
        }
        if (row.m_iKind < 0)
        {
            EXPECT_EQ(dummy, nullptr);
            continue;
        }
        ASSERT_NE(dummy, nullptr);
        EXPECT_EQ((s32)dummy->GetKind(), row.m_iKind);
        // The name is read through a different class for each kind. The plain, red and street
        // lights share ggLightDummy, so they fall into the last branch.
        std::string named;
        if (row.m_iKind == ggEDummyKind_PARTICLE)
            named = static_cast<ggParticleDummy&>(*dummy).GetSystemName().c_str();
        else if (row.m_iKind == ggEDummyKind_NAMED)
            named = static_cast<ggNamedDummy&>(*dummy).GetName().c_str();
        else
            named = static_cast<ggLightDummy&>(*dummy).GetEmitterName().c_str();
        EXPECT_EQ(named, row.m_szSystemOrEmitter);
    }
    // Needs no restoring, since gtest builds a new fixture object for each test.
    m_Services.m_pParticles = nullptr;
    EXPECT_EQ(Make("ps+smoke"), nullptr) << "no particle manager, no dummy";
}

// Two lists are updated by day and by night, and their heads differ. Under a white point, the
// white point itself gets a particle only at night, while the red one gets it at both times. Under
// a street light, even a white point is lit by day.
TEST_F(DummyScene, WhitePointsLightOnlyAtNightUnlessAStreetLightHeadsTheList)
{
    for (bool night : {false, true})
    {
        SCOPED_TRACE(night ? "night" : "day");
        m_pNightDay->SetTime(night ? 0.6f : 0.2f);
        ASSERT_EQ(m_pNightDay->IsNight(), night);
        // The dummies are made anew in each pass, so a particle from one time of day cannot
        // satisfy the check for the other.
        DummyPtr head = Make("ps+carlights+whitepoint");
        ggDummy* red = Make("ps+carlights+redpoint").release();
        head->Append(red);
        ASSERT_NE(head, nullptr);
        head->UpdateAll(*m_pOwner);
        // The second update meets the particles made by the first, so the checks also cover a
        // repeated update.
        head->UpdateAll(*m_pOwner);
        // A negative instance means that the dummy holds no particle.
        EXPECT_GE(static_cast<ggLightDummy*>(red)->GetInstance(), 0) << "a red light is never filtered";
        // A red light holds two particles: the ordinary one of ggLightDummy and a separate red
        // glow, which the brake switches.
        EXPECT_GE(static_cast<ggCarRedLightDummy*>(red)->GetRedInstance(), 0);
        EXPECT_EQ(static_cast<ggLightDummy&>(*head).GetInstance() >= 0, night) << "a white point lights at night";

        DummyPtr street = Make("ps+streetlights+lamp");
        street->Append(Make("ps+carlights+whitepoint").release());
        street->UpdateAll(*m_pOwner);
        EXPECT_GE(static_cast<ggLightDummy*>(street->GetNext())->GetInstance(), 0)
            << "a street light at the head updates every dummy";
        const P3f lit = static_cast<ggLightDummy*>(street->GetNext())->GetLightPosition();
        EXPECT_FLOAT_EQ(lit.x, 100.f);
        EXPECT_FLOAT_EQ(lit.z, 2.f);
    }
}

TEST_F(DummyScene, StreetLightsRegisterOnceAtTheirMean)
{
    // With one lamp the mean is its own place: 100 + 4 = 104.
    DummyPtr single = Make("ps+streetlights+lamp", 4.f);
    single->UpdateAll(*m_pOwner);
    P3f at;
    ASSERT_TRUE(static_cast<ggStreetLightDummy&>(*single).GetRegisteredLight(at));
    EXPECT_FLOAT_EQ(at.x, 104.f);

    DummyPtr head = Make("ps+streetlights+lamp#1", 0.f);
    head->Append(Make("ps+streetlights+lamp#2", 3.f).release());
    head->Append(Make("ps+streetlights+lamp#3", 9.f).release());
    head->UpdateAll(*m_pOwner);
    // Updating again must neither add to the sum nor move the registered light: (100 + 103 + 109)
    // / 3 is still 104.
    head->UpdateAll(*m_pOwner);
    ASSERT_TRUE(static_cast<ggStreetLightDummy&>(*head).GetRegisteredLight(at));
    EXPECT_FLOAT_EQ(at.x, 104.f) << "the mean of 100, 103 and 109";
    EXPECT_FLOAT_EQ(at.y, 50.f);
    for (ggDummy* other = head->GetNext(); other; other = other->GetNext())
        EXPECT_FALSE(static_cast<ggStreetLightDummy*>(other)->GetRegisteredLight(at)) << "only the head registers";
    oxVector<ggDummy*> lamps;
    // The search ignores case and accepts a part of the name, as LAMP finds all three numbered
    // lamps.
    head->FindByName(oxString("LAMP"), lamps);
    EXPECT_EQ(lamps.size(), 3u);
}

TEST_F(DummyScene, ExportsAreNamedUniquelyUnderTheirParent)
{
    sgNodePtr parent = sgNode::s_Create();
    DummyPtr first = Make("ps+smoke", 1.f);
    first->ExportNode(*parent);
    ASSERT_EQ(parent->GetNbChild(), 1u);
    EXPECT_EQ(std::string(parent->GetChild(0)->GetName().c_str()), "ps+smoke");
    // The node carries the dummy's local position, 1 and not 101: the owner's place is not added
    // on export.
    EXPECT_FLOAT_EQ(parent->GetChild(0)->GetLocalTransform().m_Position.x, 1.f);
    DummyPtr second = Make("ps+smoke#9");
    second->Append(Make("ps+carlights+redpoint").release());
    second->ExportNode(*parent);
    // Each call exports the whole list, here two dummies, so the parent ends with 1 + 2 + 2 = 5
    // children.
    second->ExportNode(*parent);
    ASSERT_EQ(parent->GetNbChild(), 5u);
    // The first node of a name stays bare until a second arrives, then becomes #01: child 0 was
    // ps+smoke above and is renamed here. Numbers are counted per base name, and the dummy's own
    // #9 is dropped, so smoke runs to #03 while redpoint runs to #02.
    const char* const expected[] = {"ps+smoke#01", "ps+smoke#02", "ps+carlights+redpoint#01", "ps+smoke#03",
                                    "ps+carlights+redpoint#02"};
    for (u32 i = 0; i < 5; ++i)
        EXPECT_EQ(std::string(parent->GetChild(i)->GetName().c_str()), expected[i]) << i;
}

TEST_F(DummyScene, AnOrientedLightFacesItsSprayTurnedWithItsOwner)
{
    psSystemPtr system(OX_NEW(0) psSystem());
    struct Emitter
    {
        const char* m_szName;
        psEShapeType m_eShape;
        u32 m_uEmission;
    };
    // An oriented spray, an oriented point (no direction) and a plain spray (not orientable).
    const Emitter emitters[] = {{"cone", psEShapeType_ORIENTED_BILLBOARD, psEEmissionType_SPRAY},
                                {"dot", psEShapeType_ORIENTED_BILLBOARD, psEEmissionType_POINT},
                                {"glow", psEShapeType_CAMERA_BILLBOARD, psEEmissionType_SPRAY}};
    for (const Emitter& entry : emitters)
    {
        psEmitterPtr emitter(OX_NEW(0) psEmitter(system.Get(), psEType_GPU_STATIC_PARTICLES));
        emitter->SetName(entry.m_szName);
        emitter->SetMaterial(psMaterialDesc());
        emitter->SetShapeType(entry.m_eShape);
        emitter->SetEmissionType(entry.m_uEmission);
        // The cast holds only because the emission type was set to a spray just before; the point
        // emitter has no direction to set.
        if (entry.m_uEmission == psEEmissionType_SPRAY)
            static_cast<psEmissionSpray*>(emitter->GetEmission())->SetDirection(P3f(2.f, 0.f, 0.f));
        system->AddEmitter(emitter);
    }
    // The system has to be registered before Make, which looks it up by the name headlights.
    m_pParticles->AddParticleSystem(oxString("data/gfx/particles/headlights.particles"), system);
    // The owner turned a quarter turn about z: its x axis points along +y.
    mmMatrix44 turned(true);
    // Elements 0 and 1 hold the image of the x axis, 4 and 5 that of the y axis. The spray
    // direction (2, 0, 0) thus becomes (0, 2, 0).
    turned.m[0] = 0.f;
    turned.m[1] = 1.f;
    turned.m[4] = -1.f;
    turned.m[5] = 0.f;
    turned.SetTranslation(P3f(100.f, 50.f, 0.f));
    m_pOwner->SetLocalMatrix(turned);
    m_pOwner->UpdateWorldMatrix();
    struct Row
    {
        const char* m_szName;
        bool m_bOrientable;
        P3f m_Facing;
    };
    // The direction keeps its length of 2 and takes only the owner's turn, not its translation.
    // The point has no direction and gives zero; the facing of the plain spray is never read.
    const Row rows[] = {{"ps+headlights+cone", true, P3f(0.f, 2.f, 0.f)},
                        {"ps+headlights+dot", true, P3f(0.f, 0.f, 0.f)},
                        {"ps+headlights+glow", false, P3f(0.f, 0.f, 0.f)}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        DummyPtr light = Make(row.m_szName);
        ASSERT_NE(light, nullptr);
        light->Update(*m_pOwner);
        auto& lamp = static_cast<ggLightDummy&>(*light);
        ASSERT_GE(lamp.GetInstance(), 0);
        const psEmitterInstancePtr emitter = lamp.GetSystem()->FindEmitterInstance(lamp.GetEmitterName().c_str());
        ASSERT_TRUE(emitter);
        ASSERT_EQ(emitter->GetKind() == psEmitterInstance::k_KindOrientable, row.m_bOrientable);
        // A plain emitter is no psOrientableEmitterInstance, so the cast below must not be reached
        // for it.
        if (!row.m_bOrientable)
            continue;
        const P3f facing =
            static_cast<psOrientableEmitterInstance&>(*emitter).GetParticleDirection((u32)lamp.GetInstance());
        EXPECT_NEAR(facing.x, row.m_Facing.x, 1e-5f);
        EXPECT_NEAR(facing.y, row.m_Facing.y, 1e-5f);
        EXPECT_NEAR(facing.z, row.m_Facing.z, 1e-5f);
    }
}

TEST_F(DummyScene, TheBrakeSwitchesTheRedGlowOfACarOnce)
{
    // One model serves both cars of this test; each makes its own dummies from it.
    sgNodePtr model = sgNode::s_Create();
    sgDummyPtr rear = sgDummy::s_Create();
    rear->SetName("ps+carlights+RedPoint");
    model->AddChild(sgNodePtr(rear));
    ggVehiclePtr car(OX_NEW(0) ggVehicle());
    ASSERT_EQ(car->LoadDummies(model, m_Services), 1u);
    auto& red = static_cast<ggCarRedLightDummy&>(*car->GetDummies());
    car->GetDummies()->UpdateAll(*car);
    ASSERT_GE(red.GetRedInstance(), 0);
    const psSystemInstancePtr& glow = red.GetRedSystem();
    auto* emitter = static_cast<psEditableEmitterInstance*>(glow->FindEmitterInstance("redpoint").Get());
    ASSERT_NE(emitter, nullptr);
    const u32 handle = (u32)red.GetRedInstance();
    // Where the geometry draws the glow: at the light, or past the far point when not drawn.
    auto drawn = [&] {
        P3f position, direction;
        EXPECT_TRUE(emitter->GetStoredParticle(handle, position, direction));
        return position.x < 50000.f;
    };
    // The glow's particle already exists at this point but is parked out of sight, so braking has
    // only to move it.
    EXPECT_FALSE(drawn()) << "a new car is not braking";
    struct Row
    {
        const char* m_szStep;
        bool m_bBrake;
        bool m_bShown;
        bool m_bDrawn;
    };
    // The glow is drawn only when the car both brakes and is shown. Hiding a braking car takes the
    // glow away but keeps the brake on, so showing it again brings the glow back.
    const Row rows[] = {{"braking", true, true, true},
                        {"released", false, true, false},
                        {"braking again", true, true, true},
                        {"braking, the car hidden", true, false, false},
                        {"braking, shown again", true, true, true},
                        {"released again", false, true, false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szStep);
        // The fourth and fifth rows set the brake to the value it already has, so there the change
        // in drawing comes from hiding and showing alone.
        car->SetBrakeLights(row.m_bBrake);
        if (row.m_bShown)
            car->GetDummies()->ShowAll(*car);
        else
            car->GetDummies()->HideAll(*car);
        EXPECT_EQ(car->GetBrakeState(), row.m_bBrake);
        // The particle's brake flag follows the brake alone and stays on while the car is hidden;
        // only the drawn position depends on both.
        EXPECT_EQ(glow->IsParticleBrakeOn("redpoint", handle), row.m_bBrake);
        EXPECT_EQ(drawn(), row.m_bDrawn);
    }
    // A brake asked for before the glow exists holds when it is made.
    ggVehiclePtr early(OX_NEW(0) ggVehicle());
    ASSERT_EQ(early->LoadDummies(model, m_Services), 1u);
    early->SetBrakeLights(true);
    early->GetDummies()->UpdateAll(*early);
    const auto& braked = static_cast<ggCarRedLightDummy&>(*early->GetDummies());
    ASSERT_GE(braked.GetRedInstance(), 0);
    EXPECT_TRUE(braked.GetRedSystem()->IsParticleBrakeOn("redpoint", (u32)braked.GetRedInstance()));
}

// Works on the sample models loaded from Data, so it fails if those files are absent or their node
// names change.
TEST_F(DummyScene, TheSampleFurnitureCarriesItsLevelsItsAdvertAndItsStreetLight)
{
    sgGraphEnginePtr graph(OX_NEW(0) sgGraphEngine());
    const sgNodePtr bench = graph->LoadGraph(oxString("Data/Gfx/Furniture/Sample/f_bench.sgbin"));
    ASSERT_TRUE(bench);
    ggFurniturePtr piece(OX_NEW(0) ggFurniture());
    ASSERT_TRUE(piece->FindLods(bench));
    EXPECT_TRUE(piece->HasLod(0));
    EXPECT_TRUE(piece->HasLod(1));
    // Levels count from 0 with the finest first, so a worst level of 1 means that the bench has
    // two.
    EXPECT_EQ(piece->GetWorstLod(), 1u);

    const sgNodePtr board = graph->LoadGraph(oxString("Data/Gfx/Furniture/Sample/f_board.sgbin"));
    ASSERT_TRUE(board);
    u32 pictures = 0;
    for (u32 i = 0; i < board->GetNbChild(); ++i)
    {
        oxString path;
        // The call sorts a child's name and writes the path it carries; only children cut as
        // pictures are counted, and exactly one is expected.
        if (ggFurniture::s_CutCommercialName(board->GetChild(i)->GetName().c_str(), path) == ggFurniture::E_CUT_PICTURE)
        {
            EXPECT_EQ(std::string(path.c_str()), "Data/Commercials/ad.png");
            EXPECT_TRUE(oxFileFunc::FileExist(path));
            ++pictures;
        }
    }
    EXPECT_EQ(pictures, 1u);
    EXPECT_TRUE(oxFileFunc::FileExist(oxString("Data/Commercials/sample.png")));

    const sgNodePtr lamp = graph->LoadGraph(oxString("Data/Gfx/Furniture/Sample/f_lamp.sgbin"));
    ASSERT_TRUE(lamp);
    ggFurniturePtr post(OX_NEW(0) ggFurniture());
    EXPECT_EQ(post->LoadDummies(lamp, m_Services), 1u);
    ASSERT_NE(post->GetDummies(), nullptr);
    EXPECT_EQ(post->GetDummies()->GetKind(), (u32)ggEDummyKind_STREET_LIGHT);
    EXPECT_FLOAT_EQ(post->GetDummies()->GetLocalTransform().m_Position.z, 5.2f) << "at the top of the post";
}

// A building's dummies: those of its finest level and of the model itself, hidden through the
// building; a model with a dummy of no known kind, or with too many, leaves the building none.
TEST_F(DummyScene, ABuildingLoadsItsFinestLevelsDummiesAllOrNone)
{
    const auto named = [](sgNodePtr node, const char* name) {
        node->SetName(oxString(name));
        return node;
    };
    // Builds a house whose finest level holds the named dummies at (3, 0, 12) and a plain door
    // node. The coarser level has a smoke dummy and the root a street lamp, so a test can tell
    // which parts of the model were searched.
    const auto model = [&](const std::vector<const char*>& finest) {
        sgNodePtr root = named(sgNode::s_Create(), "house");
        sgNodePtr l1 = named(sgNodePtr(sgMesh::s_Create()), "house_L1");
        sgNodePtr l2 = named(sgNodePtr(sgMesh::s_Create()), "house_L2");
        for (const char* name : finest)
        {
            sgNodePtr dummy = named(sgNodePtr(sgDummy::s_Create()), name);
            mmMatrix44 at(true);
            at.SetTranslation(P3f(3.f, 0.f, 12.f));
            dummy->SetLocalMatrix(at);
            l1->AddChild(dummy);
        }
        l1->AddChild(named(sgNode::s_Create(), "door"));
        l2->AddChild(named(sgNodePtr(sgDummy::s_Create()), "ps+smoke#coarse"));
        root->AddChild(l1);
        root->AddChild(l2);
        root->AddChild(named(sgNodePtr(sgDummy::s_Create()), "ps+streetlights+lamp"));
        return root;
    };
    ggBuildingPtr building(OX_NEW(20) ggBuilding());
    sgNodePtr good = model({"ps+Smoke#1", "ps+carlights+WhitePoint"});
    ASSERT_TRUE(building->FindLods(good));
    // Two dummies of the finest level and the lamp of the root make 3. The door is no dummy, and
    // the smoke of the coarser level is left out.
    ASSERT_EQ(3u, building->LoadDummies(good, m_Services));
    oxVector<ggDummy*> particles, lights;
    building->GetDummies()->CollectKind(ggEDummyKind_PARTICLE, particles);
    building->GetDummies()->CollectKind(ggEDummyKind_LIGHT, lights);
    ASSERT_EQ(1u, particles.size()) << "the coarse level's smoke is not the building's";
    EXPECT_EQ(1u, lights.size());
    EXPECT_FLOAT_EQ(12.f, particles[0]->GetLocalTransform().m_Position.z);
    // Hiding stops the running smoke and leaves the lights alone.
    auto* smoke = static_cast<ggParticleDummy*>(particles[0]);
    // Showing registers the smoke system, which gives the hiding below something to stop.
    building->GetDummies()->ShowAll(*building);
    ASSERT_TRUE(smoke->GetSystem()->IsRegistered());
    building->HideParticleDummies();
    EXPECT_FALSE(smoke->GetSystem()->IsRegistered());

    struct Row
    {
        const char* m_szCase;
        std::vector<const char*> m_vFinest;
    };
    // The root's lamp comes on top of these, so the model holds k_MaxDummies + 1 dummies, one too
    // many.
    std::vector<const char*> crowd(ggBuilding::k_MaxDummies, "ps+smoke");
    // The first row puts a valid smoke ahead of the unknown system, so a loader that stopped
    // halfway would leave a list behind.
    const Row rows[] = {
        {"a system that does not exist", {"ps+smoke", "ps+nosuchsystem"}},
        {"an emitter that does not exist", {"ps+carlights+bluepoint"}},
        {"more dummies than a building takes", crowd},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        // The good model is loaded again for each row, so that there is an old list for the failed
        // load to drop.
        ASSERT_EQ(3u, building->LoadDummies(good, m_Services));
        m_Log.Clear();
        sgNodePtr bad = model(row.m_vFinest);
        EXPECT_EQ(0u, building->LoadDummies(bad, m_Services));
        EXPECT_EQ(nullptr, building->GetDummies()) << "no half-loaded list, and the old one is gone";
        // Counts only errors whose text starts with the building's own prefix, so reports from the
        // particle manager about a missing file do not disturb the count of one.
        EXPECT_EQ(1u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
            return r.m_iType == oxLogType_ERROR && r.m_sText.rfind("ggBuilding:", 0) == 0;
        }));
    }
    // Without a particle manager a building makes no dummy and reports nothing.
    m_Log.Clear();
    EXPECT_EQ(0u, building->LoadDummies(good, ggDummyServices()));
    EXPECT_EQ(nullptr, building->GetDummies());
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}
