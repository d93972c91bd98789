// The context manager with its own five controllers over laid-out city objects the display's drawn
// traversal lists (a road node, a building node, each owned by its entity): a road whose
// layout holds two scenes and three decorations is left alone by the network pass and gets its
// decorations and scenes in the next building pass; a layout change of a house takes its
// decorations and scenes away and, the house having a startable always-visible scene, places
// them again even while the camera hides scenes.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../../LiveActor/tests/lsnActorFixture.h"
#include "TestSupport/sltEditorClassWorld.h"
#include "ceEntity.h"
#include "ceEntityPattern.h"
#include "ceEntityPrototype.h"
#include "cePsEntity.h"
#include "ceTypedComponentPool.h"
#include "cglTimeDesc.h"
#include "ctTagManager.h"
#include "lbLiveLinks.h"
#include "lsnBinding.h"
#include "lsnCoContext.h"
#include "lsnContextManager.h"
#include "lsnDBSaynete.h"
#include "lsnLayoutEntryHandlers.h"
#include "lsnLiveLayoutsFixture.h"
#include "lsnSaynete.h"
#include "lsnSayneteBinding.h"
#include "lsnSayneteController.h"
#include "dbDisplayManager.h"
#include "dsDisplayTraversal.h"
#include "dsNodeUserData.h"
#include "ggLodMesh.h"
#include "ggRoad.h"
#include "sgGraphEngine.h"
#include "oxXML.h"
#include "sbCoEntityPosition.h"
#include "sltCoLayouts.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutInstance.h"
#include "sltLayoutManager.h"
#include "stCoTransportLine.h"

namespace
{
// What the camera shows and where it stands, as the test sets them.
struct LaidOutCamera
{
    bool m_bScenes = true;
    bool m_bAutofill = true;
    P3f m_Eye{0.f, 0.f, 20.f};
};
LaidOutCamera g_LaidOutCamera;

bool LaidOutEyeTarget(P3f& eye, P3f& target)
{
    eye = g_LaidOutCamera.m_Eye;
    target = P3f(0.f, 0.f, 0.f);
    return true;
}

bool LaidOutCameraData(lbLiveCameraData& out)
{
    out = lbLiveCameraData();
    out.m_sName = "TEST";
    out.m_LiveData.m_bSayneteVisible = g_LaidOutCamera.m_bScenes;
    out.m_LiveData.m_bVehicleVisible = true;
    out.m_LiveData.m_bPedestrianVisible = true;
    out.m_LiveData.m_bAutofillEnabled = g_LaidOutCamera.m_bAutofill;
    out.m_LiveData.m_uDistanceMax = 150;
    return true;
}

// A camera-data record of the test is an lbLiveCameraData itself.
bool LaidOutDescribe(const void* record, lbLiveCameraData& out)
{
    if (!record)
        return false;
    out = *static_cast<const lbLiveCameraData*>(record);
    return true;
}

// A layouts component that takes the layout the test builds and announces its change.
class LaidOutLayouts : public sltCoLayouts
{
public:
    bool OnCreate(ceEntity*, ceEntityPrototype*) override { return true; }
    void Use(sltLayoutInstance* instance, sltLayoutDefinition* definition)
    {
        SetLayoutInstance(instance);
        SetCurrentLayout(definition);
    }
    static sltCoLayouts* Announce(sltCoLayouts* layouts) { return s_SetAnnouncing(layouts); }
};

// A binding that counts its deletions.
class LaidOutBinding : public lsnBinding
{
public:
    explicit LaidOutBinding(u32& deletions) : m_rDeletions(deletions) {}
    ~LaidOutBinding() override { ++m_rDeletions; }

private:
    u32& m_rDeletions;
};

class ContextManagerLayouts : public lsnActorFixture, protected tfLiveLayouts
{
protected:
    void SetUp() override
    {
        lsnActorFixture::SetUp();
        if (HasFatalFailure())
            return;
        namespace fs = std::filesystem;
        // The layout entries read through the editor class files, found by lower-case names.
        fs::create_directories("data/design/editor");
        for (const auto& file : fs::directory_iterator(m_Home / "Data/Design/Editor"))
        {
            std::string name = file.path().filename().string();
            for (char& c : name)
                c = (char)std::tolower((unsigned char)c);
            fs::copy_file(file.path(), fs::path("data/design/editor") / name, fs::copy_options::overwrite_existing);
        }
        fs::create_directories("data/design/saynete");
        for (const char* name : {"chat.saynete", "show.saynete"})
            fs::copy_file(tfGoldenPath("LiveSaynete", (std::string("saynete/") + name).c_str()),
                          fs::path("data/design/saynete") / name, fs::copy_options::overwrite_existing);
        StartLiveLayouts();
        // Houses and roads: a position, their layouts and their context; a road has its line.
        InitPool(m_Positions, "SBCOENTITYPOSITION", sbCoEntityPosition::E_COMPONENT_TYPE);
        InitPool(m_LayoutsPool, "SLTCOLAYOUTS", sltCoLayouts::E_COMPONENT_TYPE);
        InitPool(m_Contexts, lsnCoContext::s_szTypeName, lsnCoContext::E_COMPONENT_TYPE);
        InitPool(m_Lines, "STCOTRANSPORTLINE", stCoTransportLine::E_COMPONENT_TYPE);
        MakeKind(m_House, m_HousePrototype, "LAIDHOUSE", 7, false);
        MakeKind(m_Road, m_RoadPrototype, "LAIDROAD", 8, true);
        oxXML document;
        ASSERT_TRUE(document.LoadFromFile(tfGoldenPath("LiveSaynete", "layout/house.layout").c_str()));
        m_pLayout = std::make_unique<sltLayoutDefinition>();
        ASSERT_TRUE(m_pLayout->Serialize(document.GetFirstChild(), false));

        lsnSaynete::s_CreateDeferredSaynetes(lsnSaynete::s_uDeferredRoom);
        ASSERT_TRUE(m_Scenes.Init());
        m_SavedLinks = lbLiveLinks::s_Get();
        g_LaidOutCamera = LaidOutCamera();
        lbLiveLinks::s_Get().m_pfnCameraEyeTarget = &LaidOutEyeTarget;
        lbLiveLinks::s_Get().m_pfnCameraData = &LaidOutCameraData;
        lbLiveLinks::s_Get().m_pfnDescribeCameraData = &LaidOutDescribe;
        lsnContextManager::s_SetEnabled(true);
        lsnContextManager::s_SetSuspended(false);
        lsnContextManager::s_SetTimeOut(1.0f);
        m_pManager = std::make_unique<lsnContextManager>();
        ASSERT_TRUE(m_pManager->Init());
        ASSERT_TRUE(m_pManager->Ignite(cmIgniteContext()));
        // The stored live group comes with a camera-data switch.
        LaidOutCameraData(m_Record);
        m_pManager->OnNotify(lsnContextManager::E_NOTIFY_CAMERA_DATA, 0, &m_Record);
        m_Log.Clear();
    }
    void TearDown() override
    {
        if (dsDisplayTraversal* drawn = Drawn())
        {
            drawn->ClearRoadList();
            drawn->GetList(ggTraversalPriorityDepthFirst::E_LIST_BUILDINGS).clear();
        }
        for (const sgNodePtr& node : m_vNodes)
            node->SetUserData(nullptr);
        m_vNodes.clear();
        m_vRecords.clear();
        for (auto& entity : m_vEntities)
            if (entity->IsValid())
            {
                entity->Disable();
                entity->Destroy();
            }
        m_vEntities.clear();
        if (m_pManager)
        {
            m_pManager->Stop();
            m_pManager->Exit();
            m_pManager.reset();
        }
        lbLiveLinks::s_Get() = m_SavedLinks;
        m_pLayout.reset();
        if (m_Scenes.GetInternalState() != clSimpleton::EState_INSTANCE)
            m_Scenes.Destroy();
        lsnSaynete::s_DestroyDeferredSaynetes();
        for (ceComponentPool* pool : {(ceComponentPool*)&m_Positions, (ceComponentPool*)&m_LayoutsPool,
                                      (ceComponentPool*)&m_Contexts, (ceComponentPool*)&m_Lines})
            pool->Exit();
        StopLiveLayouts();
        lsnActorFixture::TearDown();
    }
    template <class Pool>
    static void InitPool(Pool& pool, const char* name, s32 type)
    {
        pool.SetName(name);
        pool.SetTypeId(type);
        pool.Init();
    }
    static void MakeKind(ceEntityPattern& pattern, ceEntityPrototype& prototype, const char* name, s32 id, bool road)
    {
        pattern.SetName(name);
        pattern.SetId(id);
        ceEntityPattern::NameList mandatory;
        for (const char* component : {"SBCOENTITYPOSITION", "SLTCOLAYOUTS", lsnCoContext::s_szTypeName})
            mandatory.push_back(oxFixedString(component));
        if (road)
            mandatory.push_back(oxFixedString("STCOTRANSPORTLINE"));
        pattern.Build(mandatory, {});
        pattern.Register();
        prototype.AddSection(new cePsEntity());
        prototype.SetPattern(&pattern);
        prototype.SetFilename(road ? "road.class" : "house.class");
    }
    // An object of that kind at the position, its layout built, listed as a drawn node of its
    // kind (a road's path runs through the position); its context.
    lsnCoContext* Place(bool road, const P3f& at)
    {
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        EXPECT_TRUE(entity->Init(road ? &m_RoadPrototype : &m_HousePrototype));
        entity->Enable();
        static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE))->SetPosition(at);
        auto* layout = new sltLayoutInstance();
        EXPECT_TRUE(layout->Instantiate(entity, m_pLayout.get()));
        LayoutsOf(entity)->Use(layout, m_pLayout.get());
        if (road)
        {
            auto* line = static_cast<stCoTransportLine*>(entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE));
            for (f32 dx : {-5.f, 5.f})
            {
                stTransportSection section;
                section.SetStart(at + P3f(dx, 0.f, 0.f));
                line->EditSections().push_back(section);
            }
        }
        // The node the last cull drew for it.
        sgNodePtr node = road ? sgNodePtr(OX_NEW(2) ggRoad()) : sgNodePtr(OX_NEW(2) ggBuilding());
        m_vRecords.push_back(std::make_unique<dsNodeUserData>());
        m_vRecords.back()->SetOwner(dsNodeUserData::eOwner_ENTITY, entity);
        node->SetUserData(m_vRecords.back().get());
        static_cast<sgGraphic&>(*node).SetBoundingSphere(at, 5.f);
        m_vNodes.push_back(node);
        dsDisplayTraversal* drawn = Drawn();
        EXPECT_NE(nullptr, drawn);
        if (drawn && road)
            drawn->Visit(0.f, node);
        else if (drawn)
            drawn->GetList(ggTraversalPriorityDepthFirst::E_LIST_BUILDINGS).push_back(node);
        return static_cast<lsnCoContext*>(entity->GetComponent(lsnCoContext::E_COMPONENT_TYPE));
    }
    static dsDisplayTraversal* Drawn()
    {
        const dbDisplayManager* display = dbDisplayManager::s_FindInstance();
        const sgGraphEnginePtr engine = display ? display->GetSceneObject() : sgGraphEnginePtr();
        return engine ? dynamic_cast<dsDisplayTraversal*>(engine->GetTraversal2()) : nullptr;
    }
    static LaidOutLayouts* LayoutsOf(ceEntity* entity)
    {
        return static_cast<LaidOutLayouts*>(entity->GetComponent(sltCoLayouts::E_COMPONENT_TYPE));
    }
    // How many bindings of the context belong to the controller of that index.
    size_t BindingsOf(lsnCoContext* context, u32 controller) const
    {
        size_t count = 0;
        for (lsnBinding* binding = context->GetFirstBinding(); binding; binding = binding->m_pNextBinding)
            count += binding->m_pController == m_pManager->GetController(controller) ? 1 : 0;
        return count;
    }
    // The scenes the context's scene bindings hold, head first.
    static std::vector<lsnSaynete*> ScenesOf(lsnCoContext* context, const lsnContextController* controller)
    {
        std::vector<lsnSaynete*> out;
        for (lsnBinding* binding = context->GetFirstBinding(); binding; binding = binding->m_pNextBinding)
            if (binding->m_pController == controller)
                out.push_back(static_cast<lsnSayneteBinding*>(binding)->GetSaynete().get());
        return out;
    }
    static cglTimeDesc Step(f32 dt = 0.1f)
    {
        cglTimeDesc time;
        time.m_fDeltaTime = dt;
        time.m_fGameDeltaTime = dt;
        time.m_fRasterDelta[0] = dt;
        return time;
    }
    size_t Problems() const { return m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT); }

    ceTypedComponentPool<sbCoEntityPosition> m_Positions;
    ceTypedComponentPool<LaidOutLayouts> m_LayoutsPool;
    ceTypedComponentPool<lsnCoContext> m_Contexts;
    ceTypedComponentPool<stCoTransportLine> m_Lines;
    ceEntityPattern m_House;
    ceEntityPrototype m_HousePrototype;
    ceEntityPattern m_Road;
    ceEntityPrototype m_RoadPrototype;
    std::unique_ptr<sltLayoutDefinition> m_pLayout;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
    std::vector<std::unique_ptr<dsNodeUserData>> m_vRecords;
    std::vector<sgNodePtr> m_vNodes;
    lsnDBSaynete m_Scenes;
    lbLiveLinks m_SavedLinks;
    lbLiveCameraData m_Record;
    std::unique_ptr<lsnContextManager> m_pManager;
};
} // namespace

TEST_F(ContextManagerLayouts, ARoadGetsItsDecorationsAndScenesInTheBuildingPassNotInTheNetworkPass)
{
    lsnCoContext* road = Place(true, P3f(10.f, 20.f, 0.f));
    // The moving frame: the rescan puts the road into the network set and, with autofill, the
    // network pass runs at once; it asks the traffic controller only.
    m_pManager->FrameUpdate(Step());
    ASSERT_EQ(1u, m_pManager->GetContexts(lsnContextRegistry::E_NETWORK).size());
    EXPECT_TRUE(road->IsInRange());
    EXPECT_TRUE(m_pManager->IsNetworkPassPending());
    EXPECT_EQ(nullptr, road->GetFirstBinding());
    // The next frame's building pass: the layout's three decorations and two scenes.
    m_pManager->FrameUpdate(Step());
    EXPECT_EQ(3u, BindingsOf(road, lsnContextManager::E_DECORATION));
    EXPECT_EQ(2u, BindingsOf(road, lsnContextManager::E_SAYNETE));
    EXPECT_EQ(0u, BindingsOf(road, lsnContextManager::E_TRAFIC));
    EXPECT_FLOAT_EQ(1.0f, m_pManager->GetBuildingTimer());
    for (lsnSaynete* scene : ScenesOf(road, m_pManager->GetController(lsnContextManager::E_SAYNETE)))
    {
        ASSERT_NE(nullptr, scene);
        EXPECT_EQ(road->GetEntity(), scene->GetEntity());
    }
    EXPECT_EQ(0u, Problems()) << (m_Log.Last() ? m_Log.Last()->m_sText : std::string());
}

TEST_F(ContextManagerLayouts, ALayoutChangePlacesTheScenesOfAStartableAlwaysVisibleSceneAgainWhileHidden)
{
    lsnCoContext* house = Place(false, P3f(10.f, 20.f, 0.f));
    // Its "Show" scene is always visible and, not placed yet, startable.
    ASSERT_TRUE(lsnSayneteController::HasStartableAlwaysVisibleSaynete(house));
    m_pManager->FrameUpdate(Step()); // rescan
    m_pManager->FrameUpdate(Step()); // building pass
    ASSERT_EQ(3u, BindingsOf(house, lsnContextManager::E_DECORATION));
    ASSERT_EQ(2u, BindingsOf(house, lsnContextManager::E_SAYNETE));
    const lsnContextController* scenes = m_pManager->GetController(lsnContextManager::E_SAYNETE);
    // The former scenes, watched: they end with their bindings.
    std::vector<std::weak_ptr<lsnSaynete>> before;
    for (lsnBinding* binding = house->GetFirstBinding(); binding; binding = binding->m_pNextBinding)
        if (binding->m_pController == scenes)
            before.push_back(static_cast<lsnSayneteBinding*>(binding)->GetSaynete());
    // A traffic binding stays through the change, an orphan one goes.
    u32 deletions = 0;
    LaidOutBinding* traffic = new LaidOutBinding(deletions);
    m_pManager->GetController(lsnContextManager::E_TRAFIC)->AddBinding(house, traffic);
    m_pManager->GetController(lsnContextManager::E_ORPHAN)->AddBinding(house, new LaidOutBinding(deletions));

    // The camera now hides scenes: only the forced pass of the change places them.
    g_LaidOutCamera.m_bScenes = false;
    sltCoLayouts* outer = LaidOutLayouts::Announce(LayoutsOf(house->GetEntity()));
    m_pManager->OnNotify(lsnContextManager::E_NOTIFY_LAYOUT, 0, nullptr);
    LaidOutLayouts::Announce(outer);
    EXPECT_EQ(1u, deletions);
    EXPECT_EQ(1u, BindingsOf(house, lsnContextManager::E_TRAFIC));
    EXPECT_EQ(0u, BindingsOf(house, lsnContextManager::E_ORPHAN));
    EXPECT_EQ(3u, BindingsOf(house, lsnContextManager::E_DECORATION));
    ASSERT_EQ(2u, BindingsOf(house, lsnContextManager::E_SAYNETE));
    for (const std::weak_ptr<lsnSaynete>& former : before)
        EXPECT_TRUE(former.expired());
    for (lsnSaynete* scene : ScenesOf(house, scenes))
    {
        ASSERT_NE(nullptr, scene);
        EXPECT_EQ(house->GetEntity(), scene->GetEntity());
    }

    // Without a current layout the change only takes them away.
    LayoutsOf(house->GetEntity())->SetCurrentLayout(nullptr);
    outer = LaidOutLayouts::Announce(LayoutsOf(house->GetEntity()));
    m_pManager->OnNotify(lsnContextManager::E_NOTIFY_LAYOUT, 0, nullptr);
    LaidOutLayouts::Announce(outer);
    EXPECT_EQ(traffic, house->GetFirstBinding());
    EXPECT_EQ(nullptr, traffic->m_pNextBinding);
    EXPECT_EQ(0u, Problems()) << (m_Log.Last() ? m_Log.Last()->m_sText : std::string());
}
