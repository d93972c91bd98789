/*
 * Decides which city objects near the camera carry live content and drives the controllers that
 * make it. Each frame FrameUpdate turns camera movement into a rescan, which marks the contexts in
 * range, records them in the registry's network and building sets and hands the bindings of those
 * left behind to their controllers. The binding passes then offer contexts in range to the
 * controllers through TryBind, and the controllers' own FrameUpdate comes last. Notifications and
 * messages cut across this cycle: they raise or delay a rescan, empty everything, or rebuild one
 * object. Init must come before Ignite, and Release undoes both.
 */
#include "lsnContextManager.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

#include "cbGlobalSettings.h"
#include "ceEntity.h"
#include "clSimpleton.h"
#include "dbScreenshotManager.h"
#include "lbLiveLinks.h"
#include "lsnActorPool.h"
#include "lsnBinding.h"
#include "lsnCoContext.h"
#include "lsnContextTraffic.h"
#include "lsnDBPrototype.h"
#include "lsnDecorationController.h"
#include "lsnMessageManager.h"
#include "lsnOrphanController.h"
#include "lsnSayneteController.h"
#include "oxLog.h"
#include "sbSimMessenger.h"
#include "sltCoLayouts.h"
#include "stCoTransportBuilding.h"
#include "stCoTransportJunction.h"
#include "stCoTransportLine.h"

namespace
{
// Scene types whose views carry no live content.
constexpr s32 k_SceneBuildingEditor = 2;
constexpr s32 k_ScenePlaybackSaynete = 3;
constexpr s32 k_SceneAvatarEditor = 4;

f32 Distance(const P3f& a, const P3f& b) { return (a - b).Length(); }

// The cast relies on the exact component type, so no other class may use that type number. Gives
// null for a null entity.
lsnCoContext* ContextOf(const ceEntity* entity)
{
    return entity ? static_cast<lsnCoContext*>(entity->GetComponentExact(lsnCoContext::E_COMPONENT_TYPE)) : nullptr;
}
} // namespace

// Sorting by sequence number and not by address keeps the walk order independent of where contexts
// lie in memory. Both pointers are read, so a context has to be alive when it is looked up in or
// erased from a set ordered this way.
bool lsnContextOrder::operator()(const lsnCoContext* a, const lsnCoContext* b) const
{
    return a->GetSequence() < b->GetSequence();
}

void lsnContextSet::Insert(lsnCoContext* context)
{
    if (context)
        m_Contexts.insert(context);
}

void lsnContextSet::Erase(lsnCoContext* context) { m_Contexts.erase(context); }

void lsnContextSet::Clear() { m_Contexts.clear(); }

void lsnContextSet::SetInRange(bool inRange)
{
    for (lsnCoContext* context : m_Contexts)
        context->SetInRange(inRange);
}

// The mask may hold both bits, in which case the context goes into both sets.
void lsnContextRegistry::Insert(u32 mask, lsnCoContext* context)
{
    if (mask & E_NETWORK)
        m_aSets[0].Insert(context);
    if (mask & E_BUILDING)
        m_aSets[1].Insert(context);
}

void lsnContextRegistry::Erase(u32 mask, lsnCoContext* context)
{
    if (mask & E_NETWORK)
        m_aSets[0].Erase(context);
    if (mask & E_BUILDING)
        m_aSets[1].Erase(context);
}

void lsnContextRegistry::Clear(u32 mask)
{
    if (mask & E_NETWORK)
        m_aSets[0].Clear();
    if (mask & E_BUILDING)
        m_aSets[1].Clear();
}

void lsnContextRegistry::SetInRange(u32 mask, bool inRange)
{
    if (mask & E_NETWORK)
        m_aSets[0].SetInRange(inRange);
    if (mask & E_BUILDING)
        m_aSets[1].SetInRange(inRange);
}

// Returns one set, never a union: any mask other than exactly E_NETWORK, E_BOTH included, gives
// the building set.
const lsnContextSet::Contexts& lsnContextRegistry::GetContexts(u32 mask) const
{
    return m_aSets[mask == E_NETWORK ? 0 : 1].GetContexts();
}

lsnContextManager::lsnContextManager() { m_sName = "lsnContextManager"; }

lsnContextManager::~lsnContextManager() { Release(); }

lsnContextController* lsnContextManager::GetController(u32 index) const
{
    const bool held = m_pControllers && index < m_pControllers->size();
    OX_ASSERT_TEXT(held, "LIVE", "ms_pInstance != NULL", "Access to NULL pointer!");
    return held ? (*m_pControllers)[index] : nullptr;
}

bool lsnContextManager::Init()
{
    const bool result = ceComponentManager::Init();
    if (!result)
        return result;
    // The order of these pushes is a contract: E_TRAFIC, E_DECORATION and E_SAYNETE are used as
    // indices into this vector, and OnLayoutChanged walks from E_DECORATION to the end.
    m_pControllers = new std::vector<lsnContextController*>();
    m_pControllers->reserve(8);
    m_pControllers->push_back(lsnNewTraficController());
    m_pControllers->push_back(new lsnDecorationController());
    m_pControllers->push_back(new lsnSayneteController());
    m_pControllers->push_back(new lsnOrphanController());
    m_pControllers->push_back(lsnNewBeaconController());
    for (lsnContextController* controller : *m_pControllers)
        controller->Init();
    m_pRegistry = new lsnContextRegistry();
    m_pRegistry->Clear(lsnContextRegistry::E_BOTH);
    s_ReadTimeOut();
    return result;
}

void lsnContextManager::s_ReadTimeOut()
{
    cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny();
    // Starts at the current time-out, which is also what stays when the setting is absent.
    f32 value = ms_fTimeOut;
    if (!settings || !settings->GetFloat(s_szTimeOutSetting, value))
        return;
    // Zero is accepted. A NaN would make the building timer fail its "below zero" test from then
    // on, and the building pass would stop coming; -1 is reported and the old value kept.
    if (!std::isfinite(value) || value < 0.f)
    {
        OX_ERROR("LIVE", "[lsnContextManager] Init : \"%s\" is not a time-out (%g); it stays %g.", s_szTimeOutSetting,
                 (double)value, (double)ms_fTimeOut);
        return;
    }
    ms_fTimeOut = value;
}

bool lsnContextManager::Exit()
{
    Release();
    return ceComponentManager::Exit();
}

// Called from both Exit and the destructor; the pointers set to null make the second call do
// nothing.
void lsnContextManager::Release()
{
    if (m_pRegistry)
    {
        m_pRegistry->Clear(lsnContextRegistry::E_BOTH);
        delete m_pRegistry;
        m_pRegistry = nullptr;
    }
    if (m_pControllers)
    {
        for (lsnContextController* controller : *m_pControllers)
        {
            if (controller->GetInternalState() == clSimpleton::EState_STAGE2)
                controller->Shutdown();
            // The state is read again and not chained with else, so a controller that Shutdown
            // leaves in STAGE1 gets its Destroy in the same pass. One that never started goes
            // straight to this test.
            if (controller->GetInternalState() == clSimpleton::EState_STAGE1)
                controller->Destroy();
            delete controller;
        }
        delete m_pControllers;
        m_pControllers = nullptr;
    }
    // The connected callback holds this manager's pointer, so the connection must not outlive it.
    if (m_MessageConnection.connected())
        m_MessageConnection.disconnect();
}

bool lsnContextManager::Ignite(const cmIgniteContext& context)
{
    const bool result = ceComponentManager::Ignite(context);
    if (result)
    {
        if (m_pControllers)
            for (lsnContextController* controller : *m_pControllers)
                controller->Start();
        m_uFlags &= ~E_FLAG_RESCAN;
    }
    // Stop leaves the connection in place, so the connected() test keeps a later Ignite from
    // subscribing twice and handling each message two times.
    if (sbSimMessenger* messenger = sbSimMessenger::s_FindInstance(); messenger && !m_MessageConnection.connected())
        m_MessageConnection = messenger->Connect([this](const cmeMessage& message) { OnMessage(message); });
    m_bNetworkPassPending = false;
    return result;
}

// Ends the run but keeps the controllers, the registry and the message connection, so that Ignite
// can start them again; Release is what deletes them.
bool lsnContextManager::Stop()
{
    if (m_pRegistry)
        m_pRegistry->Clear(lsnContextRegistry::E_BOTH);
    if (m_pControllers)
        for (lsnContextController* controller : *m_pControllers)
            if (controller->GetInternalState() == clSimpleton::EState_STAGE2)
                controller->Shutdown();
    return ceComponentManager::Stop();
}

void lsnContextManager::OnComponentAdded(ceEntity*, ceComponent*) {}

void lsnContextManager::OnComponentRemoved(ceEntity* entity, ceComponent* component)
{
    if (lsnCoContext* context = dynamic_cast<lsnCoContext*>(component))
    {
        // The sets hold raw pointers, so the component has to leave both before it goes away, or
        // the next scan would read it.
        if (m_pRegistry)
            m_pRegistry->Erase(lsnContextRegistry::E_BOTH, context);
        context->RemoveAllBindings();
        // The entity's shown messages go back to its live info container.
        if (lsnMessageManager::s_HasInstance())
            lsnMessageManager::s_GetInstance()->RemoveEntity(entity);
    }
    ceComponentManager::OnComponentRemoved(entity, component);
}

void lsnContextManager::OnMessage(const cmeMessage& message)
{
    // The type is tested before the data is touched: only for this message is the data taken to be
    // an entity.
    if (message.GetType() != sltCoLayouts::E_LAYOUT_CHANGED)
        return;
    lsnCoContext* context = ContextOf(static_cast<const ceEntity*>(message.GetData()));
    if (!context || !m_pControllers)
        return;
    lsnRebuildTrafficContext((*m_pControllers)[E_TRAFIC], context);
}

// On failure the output is left as it was. Callers here ignore the result and so work with a
// default-made lsnCameraData in that case.
bool lsnContextManager::s_CurrentLiveData(lsnCameraData& out)
{
    const lbLiveLinks& links = lbLiveLinks::s_Get();
    lbLiveCameraData data;
    if (!links.m_pfnCameraData || !links.m_pfnCameraData(data))
        return false;
    out = data.m_LiveData;
    return true;
}

// Raises the rescan flag when the eye or the target has moved far enough, then lets the settle
// timer hold that flag back.
void lsnContextManager::UpdateCamera(const cglTimeDesc& time)
{
    const lbLiveLinks& links = lbLiveLinks::s_Get();
    P3f eye(0.f, 0.f, 0.f);
    P3f target(0.f, 0.f, 0.f);
    bool moved = false;
    if (links.m_pfnCameraEyeTarget && links.m_pfnCameraEyeTarget(eye, target))
    {
        // The stored position changes only when the threshold is passed, so a slow drift adds up
        // until it counts. When eye and target both moved, the eye is taken in this frame and the
        // target is compared in the next, which can give a second rescan.
        if (Distance(eye, m_LastEye) > s_fMoveThreshold)
        {
            m_LastEye = eye;
            moved = true;
        }
        else if (Distance(target, m_LastTarget) > s_fMoveThreshold)
        {
            m_LastTarget = target;
            moved = true;
        }
    }
    if (moved || m_bRescanAgain)
        m_uFlags |= E_FLAG_RESCAN;
    m_bRescanAgain = false;
    m_bMovedThisFrame = moved;
    // While the timer runs, any request is held back; the frame that takes it below zero raises
    // one. With a timer of 0.1 and steps of 0.04 it reads 0.06, 0.02, then -0.02, so the third
    // frame rescans. Moves made meanwhile are already stored as the last position, so this closing
    // request is what covers them.
    if (m_fSettleTimer >= 0.f)
    {
        m_fSettleTimer -= time.m_fRasterDelta[0];
        if (m_fSettleTimer >= 0.f)
            m_uFlags &= ~E_FLAG_RESCAN;
        else
            m_uFlags |= E_FLAG_RESCAN;
    }
}

// Tests an entity against the live data's greatest distance, measured from the eye and with the
// limit itself included. A null or disabled entity is out of range.
bool lsnContextManager::IsInRange(const lsnVisibleNode& node, ceEntity* entity) const
{
    const lbLiveLinks& links = lbLiveLinks::s_Get();
    P3f eye(0.f, 0.f, 0.f);
    P3f target(0.f, 0.f, 0.f);
    if (links.m_pfnCameraEyeTarget)
        links.m_pfnCameraEyeTarget(eye, target);
    lsnCameraData live;
    s_CurrentLiveData(live);
    const f32 limit = (f32)live.m_uDistanceMax;
    if (!entity || !entity->IsEnabled())
        return false;
    f32 distance = 0.f;
    if (const auto* line =
            static_cast<const stCoTransportLine*>(entity->GetComponentExact(stCoTransportLine::E_COMPONENT_TYPE)))
    {
        // A line is measured by the nearest start point of its sections and not by its node:
        // starts at 120, 40 and 90 give 40, which passes a limit of 50. A line without sections
        // keeps this huge value and is out of range.
        distance = 3.4028235e38f;
        for (const stTransportSection& section : line->GetSections())
        {
            const f32 d = Distance(eye, section.GetStart());
            if (d < distance)
                distance = d;
        }
    }
    else
        distance = Distance(eye, node.m_Position);
    return distance <= limit;
}

// Works in two steps: mark and record what is visible and near, then release the bindings of
// recorded contexts left unmarked. Flags are only ever raised here, so the caller has to lower
// them first, as Rescan does.
void lsnContextManager::ScanVisible(u32 mask)
{
    if (!m_pRegistry)
        return;
    const u32 bits[2] = {lsnContextRegistry::E_NETWORK, lsnContextRegistry::E_BUILDING};
    for (u32 bit : bits)
    {
        if (!(mask & bit))
            continue;
        for (const lsnVisibleNode& node : GetVisibleNodes(bit))
        {
            // A building node without this flag is passed over, so its context is not marked by
            // this list.
            if (bit == lsnContextRegistry::E_BUILDING && !node.m_bFlag32)
                continue;
            ceEntity* entity = s_EntityOf(node);
            if (!IsInRange(node, entity))
                continue;
            if (lsnCoContext* context = ContextOf(entity))
            {
                // The flag belongs to the context and not to a set. Both lists are therefore read
                // before anything is released, or a context found only in the second list could
                // lose its bindings too early.
                context->SetInRange(true);
                m_pRegistry->Insert(bit, context);
            }
        }
    }
    for (u32 bit : bits)
    {
        if (!(mask & bit))
            continue;
        // A copy is walked because the calls below reach controllers, and a change to the set in
        // the middle of the walk could invalidate its iterators. Contexts out of range stay in the
        // set.
        const std::vector<lsnCoContext*> copy(m_pRegistry->GetContexts(bit).begin(),
                                              m_pRegistry->GetContexts(bit).end());
        // Every binding of a context out of range is handed to its controller: the camera may
        // stand still once it has left, and no later scan would come for the bindings behind
        // the first one.
        for (lsnCoContext* context : copy)
            if (!context->IsInRange() && context->GetFirstBinding())
                context->UpdateAllBindings();
    }
}

void lsnContextManager::Rescan()
{
    if (!m_pRegistry)
        return;
    // Without this reset a context that has left the view would still count as in range from the
    // scan before.
    m_pRegistry->SetInRange(lsnContextRegistry::E_BOTH, false);
    ScanVisible(lsnContextRegistry::E_BOTH);
}

// Offers the transport contexts in range to the controllers. Lines go to the traffic controller
// alone.
void lsnContextManager::BindNetwork()
{
    if (!m_pRegistry || !m_pControllers)
        return;
    const lsnContextSet::Contexts& set = m_pRegistry->GetContexts(lsnContextRegistry::E_NETWORK);
    const std::vector<lsnCoContext*> copy(set.begin(), set.end());
    // Junctions and transport buildings wait here until every line in range has been offered to
    // the traffic controller; only then do all controllers get to try them.
    std::vector<lsnCoContext*> others;
    for (lsnCoContext* context : copy)
    {
        if (!context->IsInRange())
            continue;
        context->ActivateBindings();
        ceEntity* entity = context->GetEntity();
        if (entity && entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE))
            (*m_pControllers)[E_TRAFIC]->TryBind(context, false);
        else if (entity && (entity->GetComponent(stCoTransportJunction::E_COMPONENT_TYPE) ||
                            entity->GetComponent(stCoTransportBuilding::E_COMPONENT_TYPE)))
            others.push_back(context);
    }
    for (lsnCoContext* context : others)
        for (lsnContextController* controller : *m_pControllers)
            controller->TryBind(context, false);
}

// Handles contexts in range in sequence order. One that already has bindings, none of them always
// visible, is only activated and topped up; any other is offered to every controller.
void lsnContextManager::BindBuildings()
{
    if (!m_pRegistry || !m_pControllers)
        return;
    lsnContextController* decoration = (*m_pControllers)[E_DECORATION];
    lsnContextController* saynete = (*m_pControllers)[E_SAYNETE];
    const lsnContextSet::Contexts& set = m_pRegistry->GetContexts(lsnContextRegistry::E_BUILDING);
    const std::vector<lsnCoContext*> copy(set.begin(), set.end());
    for (lsnCoContext* context : copy)
    {
        if (!context->IsInRange())
            continue;
        if (context->GetFirstBinding() && !context->HasAlwaysVisibleBinding())
        {
            bool hasScene = false;
            // The next link is read after ActivateBinding, so an override of that method must not
            // delete the binding.
            for (lsnBinding* binding = context->GetFirstBinding(); binding; binding = binding->m_pNextBinding)
            {
                OX_ASSERT_TEXT(binding->m_pController, "LIVE", "(pBinding->m_pController)",
                               "[lsnContextManager] NULL controller.");
                if (!binding->m_pController)
                    continue;
                binding->m_pController->ActivateBinding(binding);
                if (binding->m_pController == saynete)
                    hasScene = true;
            }
            // Without a saynete binding the context gets another try at decoration and saynete;
            // with one it is left as it is.
            if (!hasScene)
            {
                decoration->TryBind(context, false);
                saynete->TryBind(context, false);
            }
            continue;
        }
        for (lsnContextController* controller : *m_pControllers)
            controller->TryBind(context, false);
        // The pass ends at the first context that holds a binding after being offered to all
        // controllers, which spreads the work over time. Three empty buildings that each gain a
        // binding that is not always visible take three passes.
        if (context->GetFirstBinding())
            return;
    }
}

// Runs the building pass, then offers each line in range to the decoration and saynete
// controllers. An early end of the building pass does not skip the lines.
void lsnContextManager::BindBuildingsAndRoads()
{
    BindBuildings();
    if (!m_pRegistry || !m_pControllers)
        return;
    const lsnContextSet::Contexts& set = m_pRegistry->GetContexts(lsnContextRegistry::E_NETWORK);
    const std::vector<lsnCoContext*> copy(set.begin(), set.end());
    for (lsnCoContext* context : copy)
    {
        ceEntity* entity = context->GetEntity();
        if (!context->IsInRange() || !entity || !entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE))
            continue;
        (*m_pControllers)[E_DECORATION]->TryBind(context, false);
        (*m_pControllers)[E_SAYNETE]->TryBind(context, false);
    }
}

// The order matters: the camera decides on a rescan, the rescan refreshes the range flags, the
// binding passes read those flags, and the controllers update last.
void lsnContextManager::FrameUpdate(const cglTimeDesc& time)
{
    if (!m_pControllers)
        return;
    UpdateCamera(time);
    if (m_uFlags & E_FLAG_RESCAN)
    {
        // The display's lists are read while rescanning only and let go after it, so that no
        // entity they name is kept beyond this frame.
        const bool drawn = TakeDrawnNodes();
        // The lists are the last cull's, one cull behind a camera that has just moved: when they
        // hold nothing (the camera jumped onto a city the display has not culled yet, and may
        // stay there), the next frame scans once more.
        if (m_bMovedThisFrame && m_avVisible[0].empty() && m_avVisible[1].empty())
            m_bRescanAgain = true;
        Rescan();
        if (drawn)
        {
            m_avVisible[0].clear();
            m_avVisible[1].clear();
        }
    }
    // Runs on each frame while disabled, so bindings made by another path, such as a layout
    // change, are removed as well.
    if (!ms_bEnabled)
    {
        lsnClearTrafficBindings((*m_pControllers)[E_TRAFIC]);
        for (lsnContextController* controller : *m_pControllers)
            controller->RemoveAllBindings();
        m_uFlags &= ~E_FLAG_ENABLED;
        return;
    }
    // Bindings are kept while suspended. The rescan flag is not lowered on this path, so a network
    // pass that is due remains due afterwards.
    if (ms_bSuspended)
    {
        m_uFlags &= ~E_FLAG_ENABLED;
        return;
    }
    m_uFlags |= E_FLAG_ENABLED;
    lsnCameraData current;
    s_CurrentLiveData(current);
    // With nothing live to show, no binding pass runs and only the traffic and saynete controllers
    // update; removals queued with the others wait.
    if (!current.IsAnyVisible())
    {
        (*m_pControllers)[E_TRAFIC]->FrameUpdate(time);
        (*m_pControllers)[E_SAYNETE]->FrameUpdate(time);
        return;
    }
    m_fBuildingTimer -= time.m_fRasterDelta[0];
    // A rescan frame binds the network at once when autofill is on, and otherwise leaves it to the
    // first frame without a rescan. Buildings wait for such a frame in both cases, though their
    // timer keeps running, so a moving camera does not trigger the building pass.
    if (m_uFlags & E_FLAG_RESCAN)
    {
        if (m_CameraLiveData.m_bAutofillEnabled)
            BindNetwork();
        m_uFlags &= ~E_FLAG_RESCAN;
        m_bNetworkPassPending = true;
    }
    else
    {
        if (m_fBuildingTimer < 0.f && m_CameraLiveData.m_bSayneteVisible)
        {
            BindBuildingsAndRoads();
            m_fBuildingTimer = ms_fTimeOut;
        }
        // Runs once after a series of rescans. With autofill on the network was already bound
        // during the rescan, so only the mark is cleared.
        if (m_bNetworkPassPending)
        {
            if (!m_CameraLiveData.m_bAutofillEnabled)
                BindNetwork();
            m_bNetworkPassPending = false;
        }
    }
    // Placed after the binding passes, so removals queued during them are carried out in this same
    // frame.
    for (lsnContextController* controller : *m_pControllers)
        controller->FrameUpdate(time);
}

// Removes all bindings and forgets the recorded contexts, which themselves stay alive. With the
// rescan flag lowered, the sets stay empty until something raises a new rescan.
void lsnContextManager::TearDown()
{
    if (m_pControllers)
        for (lsnContextController* controller : *m_pControllers)
            controller->RemoveAllBindings();
    if (m_pRegistry)
        m_pRegistry->Clear(lsnContextRegistry::E_BOTH);
    m_uFlags &= ~E_FLAG_RESCAN;
    if (lsnDBPrototype::s_HasInstance())
        lsnDBPrototype::s_GetInstance()->ClearActors();
}

void lsnContextManager::OnLayoutChanged()
{
    sltCoLayouts* layouts = sltCoLayouts::s_GetAnnouncing();
    lsnCoContext* context = layouts ? ContextOf(layouts->GetEntity()) : nullptr;
    if (!context || !m_pControllers)
        return;
    // Starts after the traffic controller, whose bindings are rebuilt in OnMessage instead.
    for (u32 i = E_DECORATION; i < m_pControllers->size(); ++i)
        context->RemoveBindingsOf((*m_pControllers)[i]);
    // Binds again at once only for an object with a current layout and an always-visible saynete
    // that can start; others wait for the usual passes.
    if (layouts->GetCurrentLayout() && lsnSayneteController::HasStartableAlwaysVisibleSaynete(context))
    {
        (*m_pControllers)[E_DECORATION]->TryBind(context, false);
        (*m_pControllers)[E_SAYNETE]->TryBind(context, true);
    }
}

// Stores the new live settings and asks for a rescan, at once or after a delay, then releases
// bindings if the camera now shows no live content.
void lsnContextManager::OnCameraDataChanged(const void* data)
{
    const lbLiveLinks& links = lbLiveLinks::s_Get();
    lbLiveCameraData described;
    const bool given = data && links.m_pfnDescribeCameraData && links.m_pfnDescribeCameraData(data, described);
    if (given)
        m_CameraLiveData = described.m_LiveData;
    m_uFlags |= E_FLAG_RESCAN;
    if (given)
    {
        // A changed height delays the rescan: going from 200 to 350 starts the settle timer and
        // lowers the flag just raised, while staying at 200 rescans in the next frame. The first
        // data received has no earlier height to compare with and is not delayed.
        if (m_pLastCameraData && m_fLastHeight != described.m_fHeight)
        {
            m_fSettleTimer = s_fSettleDelay;
            m_uFlags &= ~E_FLAG_RESCAN;
        }
        m_pLastCameraData = data;
        m_fLastHeight = described.m_fHeight;
    }
    // While a screenshot is being captured the bindings stay, even if the current camera data
    // shows nothing live.
    if (const dbScreenshotManager* shots = dbScreenshotManager::s_FindInstance(); shots && shots->IsCapturing())
        return;
    lsnCameraData current;
    s_CurrentLiveData(current);
    if (current.IsAnyVisible() || !m_pRegistry || !m_pControllers)
        return;
    const u32 masks[2] = {lsnContextRegistry::E_NETWORK, lsnContextRegistry::E_BUILDING};
    for (u32 mask : masks)
    {
        const std::vector<lsnCoContext*> copy(m_pRegistry->GetContexts(mask).begin(),
                                              m_pRegistry->GetContexts(mask).end());
        // Contexts with an always-visible saynete that can start are spared here; the saynete
        // controller's free bindings are dropped afterwards all the same, theirs included.
        for (lsnCoContext* context : copy)
            if (!lsnSayneteController::HasStartableAlwaysVisibleSaynete(context))
                context->UpdateAllBindings();
    }
    (*m_pControllers)[E_SAYNETE]->DropFreeBindings();
}

// The meaning of param and data depends on the type; types not listed are ignored.
void lsnContextManager::OnNotify(s32 type, s32 param, void* data)
{
    switch (type)
    {
    case E_NOTIFY_CAN_SAVE:
    case E_NOTIFY_RESET:
        TearDown();
        break;
    case E_NOTIFY_SCENE_TYPE:
        // Both flags are lowered first, and a scene type that carries live content gets the
        // enabled flag back. The three others also lose all bindings and recorded contexts.
        m_uFlags &= ~(E_FLAG_RESCAN | E_FLAG_ENABLED);
        if (param == k_SceneBuildingEditor || param == k_ScenePlaybackSaynete || param == k_SceneAvatarEditor)
        {
            if (m_pControllers)
                for (lsnContextController* controller : *m_pControllers)
                    controller->RemoveAllBindings();
            if (m_pRegistry)
                m_pRegistry->Clear(lsnContextRegistry::E_BOTH);
        }
        else
            m_uFlags |= E_FLAG_ENABLED;
        break;
    case E_NOTIFY_LAYOUT:
        OnLayoutChanged();
        break;
    case E_NOTIFY_CAMERA_DATA:
        OnCameraDataChanged(data);
        break;
    case E_NOTIFY_CONNECTOR:
    case E_NOTIFY_JUNCTION:
        // The pointer arrives untyped, so the sender must have passed it as a ceComponent pointer.
        // Null data, or an entity without a context, changes nothing.
        if (ceComponent* component = static_cast<ceComponent*>(data))
            if (lsnCoContext* context = ContextOf(component->GetEntity()))
                context->UpdateAllBindings();
        break;
    default:
        break;
    }
}

void lsnContextManager::RegisterSettings(mpBasePropertySet* settings)
{
    if (m_pControllers)
        for (lsnContextController* controller : *m_pControllers)
            controller->RegisterSettings(settings);
}

void lsnContextManager::UnregisterSettings(mpBasePropertySet* settings)
{
    if (m_pControllers)
        for (lsnContextController* controller : *m_pControllers)
            controller->UnregisterSettings(settings);
}

// Gives a reference to the live set, so a caller that may cause contexts to be added or removed
// should walk a copy. Before Init and after Release it is a shared empty set.
const lsnContextSet::Contexts& lsnContextManager::GetContexts(u32 mask) const
{
    static const lsnContextSet::Contexts s_Empty;
    return m_pRegistry ? m_pRegistry->GetContexts(mask) : s_Empty;
}

// The pool figures stay zero when there is no prototype database or it has no pool.
std::string lsnContextManager::s_FormatStatistics()
{
    u32 figures[5] = {0, 0, 0, 0, 0};
    if (lsnDBPrototype::s_HasInstance())
        if (const lsnActorPool* pool = lsnDBPrototype::s_GetInstance()->GetPool())
        {
            figures[0] = pool->GetLimit();
            figures[1] = pool->GetSlotCount();
            figures[2] = pool->GetFreeCount();
            figures[3] = pool->GetMisses();
            figures[4] = pool->GetHits();
        }
    char text[512];
    // The format has to match these ten integers in number and order, the fourth and fifth being
    // fixed zeros. A text longer than 511 characters is cut.
    std::snprintf(text, sizeof(text), s_szStatisticsFormat, ms_iVehicles, ms_iPedestrians, ms_iRoads, 0, 0,
                  (s32)figures[0], (s32)figures[1], (s32)figures[2], (s32)figures[3], (s32)figures[4]);
    return text;
}
