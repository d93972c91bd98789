/*
 * Gives message tests a running live-saynete world without a real camera. SetUp redirects the
 * global live links to static camera functions, starts the saynete manager, registers the
 * component pools and patterns, and notifies the context manager of the camera record. A test then
 * adds entities with NewBuilding, fills their containers with Add, steps the messages with Frame
 * and reads the outcome through Records. The link table and the camera object outlive a single
 * test, so TearDown restores the former and SetUp resets the latter.
 */
#pragma once
// The message tests' world: the saynete manager (its context manager, message manager, live-info
// lists and container manager), buildings with a context, a live info container and a display
// node at a given place, listed as drawn so the context scan finds them in range, a seeded live
// random generator and a camera that sees 256 x 256 pixels of the x-z plane: the world point
// (x, y, z) is at pixel (128 + x, 128 - z). The world is set up over a base fixture's own
// SetUp (a plain test, or a picture test on the GL back end).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfRecordingLog.h"
#include "cglTimeDesc.h"
#include "dbCoBaseDisplay.h"
#include "lbLiveLinks.h"
#include "lmdLiveRandom.h"
#include "lsnCoContext.h"
#include "lsnContextManager.h"
#include "lsnMessageManager.h"
#include "lsnSayneteManager.h"
#include "lviCoLiveInfoContainer.h"
#include "lviLiveInfo.h"
#include "lviLiveInfoContainerManager.h"
#include "mmQuat.h"
#include "sgNode.h"

// A display component whose node the test places.
class lsnTestDisplay : public dbCoBaseDisplay
{
public:
    // The node is made here and Place dereferences it unchecked, so Place has to wait until the
    // component has been created.
    bool OnCreate(ceEntity*, ceEntityPrototype*) override
    {
        m_spNode = sgNode::s_Create();
        return true;
    }
    void OnEnable(bool) override {}
    void Place(const P3f& position)
    {
        m_spNode->SetLocalTransform(position, mmQuat(0.f, 0.f, 0.f, 1.f), P3f(1.f, 1.f, 1.f));
    }
};

// The functions are static because the link table holds plain function pointers. The data they
// serve sits in the one object behind s_Get.
struct lsnMessageCamera
{
    lbLiveCameraData m_Data;
    static lsnMessageCamera& s_Get()
    {
        static lsnMessageCamera s_Camera;
        return s_Camera;
    }
    static bool EyeTarget(P3f& eye, P3f& target)
    {
        eye = P3f(0.f, 0.f, 0.f);
        target = P3f(0.f, 1.f, 0.f);
        return true;
    }
    static bool Data(lbLiveCameraData& out)
    {
        out = s_Get().m_Data;
        return true;
    }
    // The record arrives untyped and must point to an lbLiveCameraData. On null the output is left
    // untouched.
    static bool Describe(const void* record, lbLiveCameraData& out)
    {
        if (!record)
            return false;
        out = *static_cast<const lbLiveCameraData*>(record);
        return true;
    }
    static bool Project(const P3f& point, P2f& uv, P4f& viewport)
    {
        viewport = P4f(0.f, 0.f, 256.f, 256.f);
        // The point (64, 0, 32) gives uv (0.75, 0.375), which is pixel (192, 96) of the viewport.
        // Height has no effect, and nothing is clipped: x = 200 gives u = 1.28 and still returns
        // true.
        uv = P2f((128.f + point.x) / 256.f, (128.f - point.z) / 256.f);
        return true;
    }
};

inline cglTimeDesc lsnMessageStep(f32 dt)
{
    cglTimeDesc time;
    time.m_fDeltaTime = dt;
    time.m_fRasterDelta[0] = dt;
    return time;
}

template <class Base>
class lsnMessageWorldOn : public Base
{
protected:
    using Base::Base;
    void SetUp() override
    {
        Base::SetUp();
        // A fatal failure or a skip in the base SetUp only leaves that function, so it has to be
        // checked here. m_bWorld is then still false and TearDown keeps away from the null
        // manager.
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        // Raised before anything global is changed, so that TearDown also restores the links when
        // one of the assertions below ends SetUp early.
        m_bWorld = true;
        m_SavedLinks = lbLiveLinks::s_Get();
        lbLiveLinks& links = lbLiveLinks::s_Get();
        links.m_pfnCameraEyeTarget = &lsnMessageCamera::EyeTarget;
        links.m_pfnCameraData = &lsnMessageCamera::Data;
        links.m_pfnDescribeCameraData = &lsnMessageCamera::Describe;
        links.m_pfnProjectToViewport = &lsnMessageCamera::Project;
        lsnMessageCamera::s_Get().m_Data = lbLiveCameraData();
        lsnMessageCamera::s_Get().m_Data.m_LiveData.m_bSayneteVisible = true;
        lsnMessageCamera::s_Get().m_Data.m_LiveData.m_uDistanceMax = 150;
        // These switches are static and would otherwise carry over from an earlier test.
        lsnContextManager::s_SetEnabled(true);
        lsnContextManager::s_SetSuspended(false);
        lsnContextManager::s_SetTimeOut(1.0f);
        // A fixed seed makes the random draws repeat from run to run.
        m_Random.Reseed(7);
        m_pSaynetes = std::make_unique<lsnSayneteManager>();
        ASSERT_TRUE(m_pSaynetes->Init());
        ASSERT_NE(nullptr, m_pSaynetes->GetMessageManager());
        ASSERT_NE(nullptr, m_pSaynetes->GetLiveInfoContainerManager());
        // This pool and the next are handed managers owned by m_pSaynetes, which is why its Init
        // has to come first.
        m_World.AddPool<lsnCoContext>(lsnCoContext::s_szTypeName, lsnCoContext::E_COMPONENT_TYPE, 0, nullptr,
                                      Contexts());
        m_World.AddPool<lviCoLiveInfoContainer>(lviCoLiveInfoContainer::s_szTypeName,
                                                lviCoLiveInfoContainer::E_COMPONENT_TYPE, 0, nullptr,
                                                m_pSaynetes->GetLiveInfoContainerManager());
        m_World.AddPool<lsnTestDisplay>("DBCOBASEDISPLAY", dbCoBaseDisplay::E_COMPONENT_TYPE);
        m_pPattern = m_World.AddPattern(
            "BUILDING", {lsnCoContext::s_szTypeName, lviCoLiveInfoContainer::s_szTypeName, "DBCOBASEDISPLAY"});
        m_pBare = m_World.AddPattern("BARE", {lsnCoContext::s_szTypeName, lviCoLiveInfoContainer::s_szTypeName});
        ASSERT_TRUE(m_pSaynetes->Ignite(cmIgniteContext()));
        // The record is passed by address through an untyped pointer. As a fixture member it stays
        // valid for the whole test, which a local of SetUp would not.
        m_Record = lsnMessageCamera::s_Get().m_Data;
        Contexts()->OnNotify(lsnContextManager::E_NOTIFY_CAMERA_DATA, 0, &m_Record);
    }
    void TearDown() override
    {
        if (m_bWorld)
        {
            // Entities go first, while the managers given to their component pools still exist.
            // The links are put back last, so the manager shuts down with the test camera still in
            // place.
            ceTestWorld::DestroyEntities(m_vEntities);
            m_pSaynetes->Stop();
            m_pSaynetes->Exit();
            m_pSaynetes.reset();
            lbLiveLinks::s_Get() = m_SavedLinks;
        }
        m_bWorld = false;
        Base::TearDown();
    }

    lsnContextManager* Contexts() const { return m_pSaynetes->GetContextManager(); }
    lsnMessageManager* Messages() const { return m_pSaynetes->GetMessageManager(); }

    // A building at that place, in range of the camera; without display component when bare.
    lviCoLiveInfoContainer* NewBuilding(const P3f& position, bool bare = false)
    {
        // The vector owns the entity. The raw pointer stays good when the vector grows, because
        // only the owning pointers move.
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        EXPECT_TRUE(entity->Init(m_World.AddPrototype(bare ? m_pBare : m_pPattern)));
        entity->Enable();
        // A bare building has no display, so the cast gives null and its position is kept only in
        // the visible-node entry below.
        if (auto* display = dynamic_cast<lsnTestDisplay*>(entity->GetComponent(dbCoBaseDisplay::E_COMPONENT_TYPE)))
            display->Place(position);
        Contexts()->GetVisibleNodes(lsnContextRegistry::E_BUILDING).push_back({entity, position, true});
        Contexts()->Rescan();
        return dynamic_cast<lviCoLiveInfoContainer*>(
            entity->GetComponentExact(lviCoLiveInfoContainer::E_COMPONENT_TYPE));
    }
    static lviLiveInfo* Add(lviCoLiveInfoContainer* container, s32 kind, u32 order, f32 lifetime = 100.f,
                            const char* key = "Shared_Title")
    {
        // The key and the colours are used for balloons only; for another kind the key argument is
        // ignored.
        if (kind == lviLiveInfo::E_KIND_BALLOON)
        {
            lviLiveInfoBalloon balloon;
            balloon.m_eInfoType = kind;
            balloon.m_uOrder = order;
            balloon.m_fDuration = lifetime;
            balloon.m_TextKey = key;
            balloon.m_uTextColour = 0xFF102030u;
            balloon.m_uBalloonColour = 0xFF00C000u;
            return container->AddInfo(balloon);
        }
        lviLiveInfo info;
        info.m_eInfoType = kind;
        info.m_uOrder = order;
        info.m_fDuration = lifetime;
        return container->AddInfo(info);
    }
    // One frame of the message manager with that first raster step.
    void Frame(f32 dt) { Messages()->FrameUpdate(lsnMessageStep(dt)); }
    // The controller is dereferenced unchecked, so the kind must be one the message manager has a
    // controller for.
    u32 Records(u32 kind) const { return Messages()->GetController(kind)->GetRecordCount(); }

    lbLiveLinks m_SavedLinks;
    tfRecordingLog m_Log;
    ceTestWorld m_World;
    lmdLiveRandom m_Random;
    std::unique_ptr<lsnSayneteManager> m_pSaynetes;
    ceEntityPattern* m_pPattern = nullptr;
    ceEntityPattern* m_pBare = nullptr;
    // Declared after m_World, so entities still held when the fixture dies are deleted before the
    // world that supplied their prototypes.
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
    lbLiveCameraData m_Record;
    bool m_bWorld = false;
};

typedef lsnMessageWorldOn<::testing::Test> lsnMessageWorld;
