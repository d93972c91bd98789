/*
 * Runs a scripted scene as a state machine: actors are bound to the slots of a definition's map,
 * the definition's code becomes a program of blocks, and that program is stepped until it is done.
 * s_Create sets a scene up, FrameUpdate moves it from START to DEAD, and s_Destroy unwinds it.
 * Updates can also be queued with DeferFrameUpdate and run by s_PostProcess. Motion reports come
 * from worker threads, so they pass a gate that can outlive the scene.
 */
#include "lsnSaynete.h"

#include <strings.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <string>

#include "csScriptGuard.h"
#include "LuaPlus.h"
#include "cbPools.h"
#include "ceEntity.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "dlActor.h"
#include "ggManager.h"
#include "ggNodeKinds.h"
#include "lenBloc.h"
#include "lgManager.h"
#include "lndLandscape.h"
#include "lsnActor.h"
#include "lsnCodeDefinition.h"
#include "lsnDBPrototype.h"
#include "lsnDBSaynete.h"
#include "lsnFactory.h"
#include "lsnLayoutEntryHold.h"
#include "lsnLayoutEntryActor.h"
#include "lsnMapDefinition.h"
#include "lsnReMapDefinition.h"
#include "lmdLiveRandom.h"
#include "lsnSayneteDefinition.h"
#include "mgEngineDx.h"
#include "mmMatrix44.h"
#include "motActorMotionBank.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxVector.h"
#include "scCoBudgetAgent.h"
#include "sczCoCitizenHome.h"
#include "scuCultureManager.h"
#include "sgNode.h"
#include "sltCoLayouts.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutEntry.h"
#include "sltLayoutEntryBinding.h"
#include "sltLayoutInstance.h"

namespace
{
const char* const kSayneteChannel = "LIVE";

bool lsnSameText(const oxString& a, const char* b) { return b && ::strcasecmp(a.c_str(), b) == 0; }

// A definition the caller keeps alive: the scene's shared pointer never deletes it.
void lsnKeepDefinition(lsnSayneteDefinition*) {}
} // namespace

// Borrowed pointers to the scenes waiting for s_PostProcess. Null until s_CreateDeferredSaynetes
// has run, and deferring an update then asserts.
std::vector<lsnSaynete*>* lsnSaynete::ms_pCtDeferredSaynetes = nullptr;

lsnSaynete::lsnSaynete() : m_pMotionGate(std::make_shared<MotionGate>()) { m_pMotionGate->m_pScene = this; }

lsnSaynete::~lsnSaynete()
{
    // Needed here too, because s_Destroy calls Destroy only for a scene in STAGE1. The gate closes
    // first, so no report can be changing the connections while they are disconnected.
    CloseMotionGate();
    for (boost::signals2::connection& connection : m_vMotionConnections)
        connection.disconnect();
}

// Takes over a passed instance: if Setup or Start fails it is deleted and null returned, so the
// caller must not touch it again. With a null definition the instance stays the caller's. On
// success the slots exist but hold no actors, which is the time for SetBinding and ReMap.
lsnSaynete* lsnSaynete::s_Create(const lsnSayneteDefinitionPtr& definition, lsnSaynete* instance)
{
    if (!definition)
        return nullptr;
    if (!instance)
        instance = OX_NEW(E_POOL_LIVE) lsnSaynete();
    OX_ASSERT_TEXT(clSimpleton::EState_INSTANCE == instance->GetInternalState(), kSayneteChannel,
                   "( clSimpleton::EState_INSTANCE == pInstance->GetInternalState() )", "[lsnSaynete] Corruption!");
    if (instance->Setup(definition) && instance->Start())
        return instance;
    s_Destroy(instance);
    return nullptr;
}

lsnSaynete* lsnSaynete::s_Create(const char* name, lsnSaynete* instance)
{
    if (!lsnDBSaynete::s_HasInstance())
        return nullptr;
    lsnSayneteDefinitionPtr definition = lsnDBSaynete::s_GetInstance()->Resolve(name);
    if (!definition)
        return nullptr;
    return s_Create(definition, instance);
}

lsnSaynete* lsnSaynete::s_Create(lsnSayneteDefinition* definition)
{
    if (!definition)
        return nullptr;
    return s_Create(lsnSayneteDefinitionPtr(definition, &lsnKeepDefinition), nullptr);
}

void lsnSaynete::s_Destroy(lsnSaynete* scene)
{
    if (!scene)
        return;
    // Two separate tests, not an else: a started scene is shut down and, once that leaves it in
    // STAGE1, destroyed as well.
    if (scene->GetInternalState() == clSimpleton::EState_STAGE2)
        scene->Shutdown();
    if (scene->GetInternalState() == clSimpleton::EState_STAGE1)
        scene->Destroy();
    OX_DELETE(scene);
}

bool lsnSaynete::Setup(const lsnSayneteDefinitionPtr& definition)
{
    const bool result = clSimpleton::Init();
    if (result)
    {
        m_pDefinition = definition;
        if (!m_pLuaObject)
            m_pLuaObject = OX_NEW(E_POOL_LUA) LuaPlus::LuaObject();
    }
    return result;
}

bool lsnSaynete::Start()
{
    const bool result = clSimpleton::Start();
    if (!result)
        return result;
    SetState(EState_START);
    // The result is not checked: without a Lua state the scene still runs, and CallScript returns
    // early.
    LuaBind(true);
    // One empty slot per map entry, in map order. The entries are borrowed from the definition,
    // which therefore has to outlive the bindings.
    m_vBindings.clear();
    if (m_pDefinition)
    {
        const std::vector<lsnMapEntry*>& entries = m_pDefinition->GetMap().GetEntries();
        m_vBindings.reserve(entries.size());
        for (const lsnMapEntry* entry : entries)
        {
            Binding binding;
            binding.m_pEntry = entry;
            m_vBindings.push_back(binding);
        }
    }
    return true;
}

bool lsnSaynete::Shutdown()
{
    LuaBind(false);
    return clSimpleton::Shutdown();
}

bool lsnSaynete::Destroy()
{
    // A queued scene has to leave the list before it is deleted, or s_PostProcess would step a
    // dangling pointer.
    if (m_uFlags & E_FLAG_QUEUED)
    {
        if (!ms_pCtDeferredSaynetes)
            OX_ASSERT_TEXT(false, kSayneteChannel, "ms_pCtDeferredSaynetes", "[lsnSaynete] Destroy : Corruption!");
        else
            ms_pCtDeferredSaynetes->erase(
                std::remove(ms_pCtDeferredSaynetes->begin(), ms_pCtDeferredSaynetes->end(), this),
                ms_pCtDeferredSaynetes->end());
        m_uFlags &= ~E_FLAG_QUEUED;
    }
    // Closed before m_Lock is taken. A report holds the gate's lock and then takes m_Lock in
    // OnMotionLoaded, so waiting for the gate with m_Lock held could deadlock.
    CloseMotionGate();
    if (m_pLuaObject)
    {
        LuaBind(false);
        OX_DELETE(m_pLuaObject);
        m_pLuaObject = nullptr;
    }
    {
        OX_CRITICAL_SECTION_SCOPE(m_Lock);
        for (boost::signals2::connection& connection : m_vMotionConnections)
            connection.disconnect();
        m_vMotionConnections.clear();
    }
    lenBloc::s_Destroy(m_pProgram);
    m_pProgram = nullptr;
    return clSimpleton::Destroy();
}

// Searches in map order, so with duplicate ids the first slot wins. The result points into
// m_vBindings and lasts until Start rebuilds that list.
lsnSaynete::Binding* lsnSaynete::FindBinding(const char* slotId)
{
    if (!slotId || !*slotId)
        return nullptr;
    for (Binding& binding : m_vBindings)
        if (binding.m_pEntry && lsnSameText(binding.m_pEntry->m_sId, slotId))
            return &binding;
    return nullptr;
}

const lsnSaynete::Binding* lsnSaynete::FindBinding(const char* slotId) const
{
    return const_cast<lsnSaynete*>(this)->FindBinding(slotId);
}

void lsnSaynete::SetBinding(const char* slotId, const lsnActorPtr& actor)
{
    if (Binding* binding = FindBinding(slotId))
        binding->m_pActor = actor;
}

lsnActorPtr lsnSaynete::GetActor(const char* slotId) const
{
    const Binding* binding = FindBinding(slotId);
    return binding ? binding->m_pActor : lsnActorPtr();
}

// Records names only: fsm_Compile finds the actor behind the reference later, so this has to run
// before the compile. Remap entries with an unknown slot, an empty reference or one the layout
// does not find are skipped without an error. The null actor's name needs no lookup.
void lsnSaynete::ReMap(const lsnReMapDefinition* remap, const sltLayoutInstance* layouts,
                       const sltLayoutEntryBinding* ownEntry)
{
    if (!remap)
    {
        OX_ASSERT_TEXT(false, kSayneteChannel, "( NULL != _pReMapDefinition )", "[lsnSaynete] NULL Pointer.");
        return;
    }
    if (!layouts)
    {
        OX_ASSERT_TEXT(false, kSayneteChannel, "( NULL != _pLayout )", "[lsnSaynete] NULL Pointer.");
        return;
    }
    for (const lsnReMapEntry* entry : remap->GetEntries())
    {
        if (!entry)
        {
            OX_ASSERT_TEXT(false, kSayneteChannel, "( NULL != pEntry )", "[lsnSaynete] Corruption.");
            continue;
        }
        Binding* binding = FindBinding(entry->m_sId.c_str());
        if (!binding || entry->m_sReference.IsEmpty())
            continue;
        if (lsnSameText(entry->m_sReference, s_szNullActor) || layouts->FindBinding(entry->m_sReference, ownEntry))
            binding->m_sReference = entry->m_sReference;
    }
}

// Unlike the layout form, this copies the actor itself, so source should already hold its actors.
// A slot that source lacks yields an empty pointer, which replaces the binding's actor and leaves
// the slot to fsm_Compile.
void lsnSaynete::ReMap(const lsnReMapDefinition* remap, const lsnSaynete* source)
{
    if (!remap)
    {
        OX_ASSERT_TEXT(false, kSayneteChannel, "( NULL != _pReMapDefinition )", "[lsnSaynete] NULL Pointer.");
        return;
    }
    if (!source)
    {
        OX_ASSERT_TEXT(false, kSayneteChannel, "( NULL != _pSaynete )", "[lsnSaynete] NULL Pointer.");
        return;
    }
    for (const lsnReMapEntry* entry : remap->GetEntries())
    {
        if (!entry)
        {
            OX_ASSERT_TEXT(false, kSayneteChannel, "( NULL != pEntry )", "[lsnSaynete] Corruption.");
            continue;
        }
        Binding* binding = FindBinding(entry->m_sId.c_str());
        if (!binding)
        {
            OX_ERROR(kSayneteChannel, "[lsnSaynete] ReMap: entry (id: '%s') is not mapped.", entry->m_sId.c_str());
            continue;
        }
        if (lsnSameText(entry->m_sReference, s_szNullActor))
            binding->m_sReference = oxString(s_szNullActor);
        else
            binding->m_pActor = source->GetActor(entry->m_sReference.c_str());
    }
}

void lsnSaynete::SetState(EState state)
{
    m_ePreviousState = m_eState;
    m_eState = state;
}

bool lsnSaynete::HasPendingMotions() const
{
    // The motion loader's workers change the list: the test takes the lock as well.
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    return !m_vPendingMotions.empty();
}

std::vector<oxString> lsnSaynete::GetPendingMotions() const
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    return m_vPendingMotions;
}

// A call makes at most one transition and returns the state after it. Without failures the first
// call goes from START to COMPILE, the second binds the actors, the third builds the program, and
// the fourth is the earliest to step it.
lsnSaynete::EState lsnSaynete::FrameUpdate(const cglTimeDesc& time)
{
    switch (m_eState)
    {
    case EState_UNDEFINED:
        OX_ASSERT_TEXT(false, kSayneteChannel, "( EState_UNDEFINED != m_eState)",
                       "[lsnSaynete] FrameUpdate: Corruption.");
        break;
    case EState_START:
        SetState(EState_COMPILE);
        break;
    case EState_RETRY:
        // A timer at zero or below is armed on one update and counted down on the next ones. With
        // a delay of 1.0 and steps of 0.4 it would read 1.0, 0.6, 0.2 and -0.2, so the fourth
        // update returns the scene to START.
        if (m_fRetryTimer > 0.0f)
        {
            m_fRetryTimer -= time.m_fDeltaTime;
            if (m_fRetryTimer <= 0.0f)
                SetState(EState_START);
        }
        else
            m_fRetryTimer = s_fRetryDelay;
        break;
    case EState_COMPILE:
        fsm_Compile();
        break;
    case EState_COMPILECODE:
        fsm_CompileCode();
        break;
    case EState_RUN:
        // Pending motions are tested before Update, so the program does not advance until the last
        // one is reported. A scene without a program stays in RUN.
        if (m_pProgram && !HasPendingMotions() && m_pProgram->Update(time) == lenEBlocStatus_DONE)
            SetState(EState_DEAD);
        break;
    case EState_DEAD:
        if (!(m_uFlags & E_FLAG_DEATH_SEEN))
            m_uFlags |= E_FLAG_DEATH_SEEN;
        else
            OX_ERROR_BUILD(kSayneteChannel, "[lsnSaynete] FrameUpdate: I'm dead! Kill me...");
        break;
    }
    return m_eState;
}

// Fills the slots in two passes: references into the hosting layout first, then the private layout
// for slots still empty. Bindings survive a RETRY, so a slot without a reference that already got
// its actor is not spawned again.
void lsnSaynete::fsm_Compile()
{
    if (!m_pDefinition)
    {
        SetState(EState_DEAD);
        return;
    }
    const u32 available =
        lsnDBPrototype::s_HasInstance() ? lsnDBPrototype::s_GetInstance()->GetAvailableActorCount() : 0u;
    // Too many slots is final and not retried. Without the prototype database the count is 0, so a
    // definition with 3 slots dies here, while one without slots goes on.
    if (m_vBindings.size() > available)
    {
        SetState(EState_DEAD);
        return;
    }
    // Actors from the hosting layout: the entry of the reference, looked up from the entry that
    // holds this scene outwards; its actor is what the decoration controller made for it.
    bool hostingLooked = false;
    const sltLayoutInstance* hosting = nullptr;
    const sltLayoutEntryBinding* ownEntry = nullptr;
    for (Binding& binding : m_vBindings)
    {
        if (binding.m_sReference.IsEmpty())
            continue;
        // Only OVERRIDE control lets the null actor's name leave a slot empty; under another
        // control it is looked up like any other reference.
        if (lsnSameText(binding.m_sReference, s_szNullActor) &&
            binding.m_pEntry->m_eControl == lsnEControlType_OVERRIDE)
            continue;
        if (!hostingLooked)
        {
            hostingLooked = true;
            hosting = HostingLayout();
            ownEntry = hosting ? FindOwnEntry(*hosting) : nullptr;
        }
        const sltLayoutEntryBinding* found = ownEntry ? hosting->FindBinding(binding.m_sReference, ownEntry) : nullptr;
        if (!found)
        {
            OX_ERROR(kSayneteChannel,
                     "[lsnSaynete] fsm_Compile: entry (reference: '%s') not found in reference layout.",
                     binding.m_sReference.c_str());
            SetState(EState_RETRY);
            return;
        }
        binding.m_pActor = lsnEntryActor(*found);
        // A missing actor stops this try only for EXTERN; with other controls the slot is filled
        // from the private layout below.
        if (!binding.m_pActor && binding.m_pEntry->m_eControl == lsnEControlType_EXTERN)
        {
            OX_ERROR(kSayneteChannel,
                     "[lsnSaynete] fsm_Compile: layout reference actor (reference: '%s') is NULL; and map control "
                     "type is 'EXTERN'.",
                     binding.m_sReference.c_str());
            SetState(EState_RETRY);
            return;
        }
    }
    // Actors from the private layout.
    for (Binding& binding : m_vBindings)
    {
        if (binding.m_pActor || lsnSameText(binding.m_sReference, s_szNullActor))
            continue;
        const oxString& reference = binding.m_pEntry->m_sReference;
        const sltLayoutEntry* found = nullptr;
        for (const sltLayoutEntry* entry : m_pDefinition->GetLayout().GetEntries())
            if (entry && lsnSameText(entry->GetID(), reference.c_str()))
            {
                found = entry;
                break;
            }
        if (!found)
        {
            OX_ERROR(kSayneteChannel, "[lsnSaynete] fsm_Compile: entry (reference: '%s') not found in private layout.",
                     reference.c_str());
            SetState(EState_RETRY);
            return;
        }
        if (found->GetType() != sltELayoutEntryType_ACTOR)
        {
            OX_ERROR(kSayneteChannel, "[lsnSaynete] fsm_Compile: entry (reference: '%s') is not of 'ACTOR' type.",
                     reference.c_str());
            SetState(EState_RETRY);
            return;
        }
        const lsnLayoutEntryActor* actorEntry = static_cast<const lsnLayoutEntryActor*>(found);
        mmMatrix44 matrix, local;
        // The entry's PRS is local to the scene. Combined with m_Transform it gives the one
        // placement used for the spawn, for SetTransform and for the terrain test.
        m_Transform.GetMatrix(matrix);
        found->GetPRS().GetMatrix(local);
        matrix *= local;
        mmTransform placement;
        placement.SetFromMatrix(matrix);
        lsnActorPtr actor = SpawnForSlot(actorEntry->GetPrototype(), placement);
        if (!actor)
        {
            OX_ERROR(kSayneteChannel,
                     "[lsnSaynete] fsm_Compile: cannot spawn actor (reference: '%s') with prototype file '%s'.",
                     reference.c_str(), actorEntry->GetPrototype().c_str());
            SetState(EState_RETRY);
            return;
        }
        binding.m_pActor = actor;
        actor->SetTransform(placement, true);
        MarkBelowTerrain(*actor, placement);
    }
    SetState(EState_COMPILECODE);
}

const sltLayoutInstance* lsnSaynete::HostingLayout() const
{
    ceComponent* component = m_pEntity ? m_pEntity->GetComponent(sltCoLayouts::E_COMPONENT_TYPE) : nullptr;
    if (!component || !component->IsKindOf(sltCoLayouts::E_COMPONENT_TYPE))
        return nullptr;
    return static_cast<sltCoLayouts*>(component)->GetLayoutInstance();
}

const sltLayoutEntryBinding* lsnSaynete::FindOwnEntry(const sltLayoutInstance& layout) const
{
    // The entry whose hold is this very scene (a hold of a scene gone at the same address is not).
    for (const sltLayoutEntryBinding* entry : layout.GetBindings())
        if (entry && entry->GetSharedData().get() == this && lsnEntryScene(*entry).get() == this)
            return entry;
    return nullptr;
}

// Asks the factory for an actor of a drawn richness level and, if none comes back, for the plain
// prototype. A prototype that takes no level gets a single request.
lsnActorPtr lsnSaynete::SpawnForSlot(const oxString& prototype, const mmTransform& placement) const
{
    if (!lsnFactory::s_HasInstance())
        return lsnActorPtr();
    lsnFactory* factory = lsnFactory::s_GetInstance();
    oxString query;
    // The level is drawn only for a prototype that takes one.
    bool leveled = s_MakeRichnessQuery(prototype, 0, query);
    if (leveled)
        leveled = s_MakeRichnessQuery(prototype, DrawSpawnLevel(), query);
    lsnActorPtr actor = factory->AcquireForScene(query.c_str(), placement.m_Position);
    if (!actor && leveled)
        actor = factory->AcquireForScene(prototype.c_str(), placement.m_Position);
    return actor;
}

s32 lsnSaynete::DrawSpawnLevel() const
{
    if (!m_pEntity)
        return 1;
    return s_DrawRichnessLevel(s_GetRichnessWeights(m_pEntity));
}

// One weight per richness level, index 0 being level 1 in s_LevelOfDraw. A citizen home takes
// precedence over a budget agent. An owner with neither gets all zeros, for which s_LevelOfDraw
// returns 0.
std::vector<s32> lsnSaynete::s_GetRichnessWeights(const ceEntity* owner)
{
    const scuCultureManager* cultures = scuCultureManager::s_FindInstance();
    const u32 count = cultures ? cultures->GetNbRichness() : 0u;
    std::vector<s32> weights(count, 0);
    if (!owner)
        return weights;
    const ceComponent* home = owner->GetComponent(sczCoCitizenHome::E_COMPONENT_TYPE);
    const ceComponent* agent = owner->GetComponent(scCoBudgetAgent::E_COMPONENT_TYPE);
    for (u32 i = 0; i < count; ++i)
    {
        // A value of 0.25 becomes weight 25, and the cap of 2.0e9 keeps the cast within the range
        // of s32.
        f32 value = 0.0f;
        if (home)
            value = static_cast<const sczCoCitizenHome*>(home)->GetOccupancy((s32)i);
        else if (agent)
            value = static_cast<const scCoBudgetAgent*>(agent)->GetProductivity((s32)i);
        // Negative values count as 0; the weight is the value times 100, truncated.
        weights[i] = value > 0.0f ? (s32)std::min(value * 100.0f, 2.0e9f) : 0;
    }
    return weights;
}

// Flags a pedestrian's character node when the terrain at its position is strictly higher than its
// z: terrain at 12.0 over a z of 11.5 sets the flag, equal heights do not. Other user flags are
// kept.
void lsnSaynete::MarkBelowTerrain(lsnActor& actor, const mmTransform& placement)
{
    if (actor.GetActorClass() != lsnEActorClass_PEDESTRIAN || !actor.GetDisplayObject())
        return;
    ggManager* graphics = ggManager::s_GetInstanceIfAny();
    lgManager* landscapes = graphics ? graphics->GetLandscapeManager() : nullptr;
    const lndLandscape* landscape = landscapes ? landscapes->GetLandscape() : nullptr;
    if (!landscape || landscape->GetHeight(placement.m_Position.x, placement.m_Position.y) <= placement.m_Position.z)
        return;
    sgNodePtr node = actor.GetDisplayObject()->GetNodePtr();
    if (node && node->GetClassID() == ggEClassID_CHARACTER)
        node->SetUserFlags((u8)(node->GetUserFlags() | s_uBelowTerrainFlag));
}

// fsm_Compile has already turned away a scene without a definition, so m_pDefinition is not tested
// here. An existing program is kept, and a definition without code reaches RUN with none. A
// program that fails to start ends the scene without a retry.
void lsnSaynete::fsm_CompileCode()
{
    lsnCodeDefinition& code = m_pDefinition->GetCode();
    if (!m_pProgram && code.GetChildCount() > 0)
    {
        m_pProgram = OX_NEW(E_POOL_LIVE) lenBloc_Serial();
        if (!m_pProgram->Init(&code) || !m_pProgram->Start(this))
        {
            lenBloc::s_Destroy(m_pProgram);
            m_pProgram = nullptr;
            OX_ERROR(kSayneteChannel, "[lsnSaynete] fsm_CompileCode : failed!");
            SetState(EState_DEAD);
            return;
        }
        oxVString names;
        m_pProgram->CollectAnimations(names);
        mgEngineDx* engine = mgEngineDx::s_GetInstance();
        motActorMotionBank* bank = engine ? engine->GetMotionBank() : nullptr;
        std::vector<motMotionLoadingJobPtr> jobs;
        {
            OX_CRITICAL_SECTION_SCOPE(m_Lock);
            for (boost::signals2::connection& connection : m_vMotionConnections)
                connection.disconnect();
            m_vMotionConnections.clear();
            m_vPendingMotions.assign(names.begin(), names.end());
            // Index i is one motion in the pending list and its connection here. Both lists are
            // sized before the jobs are made, and OnMotionLoaded erases from both at the same
            // index to keep them aligned.
            m_vMotionConnections.resize(m_vPendingMotions.size());
            if (bank)
                for (size_t i = 0; i < m_vPendingMotions.size(); ++i)
                    jobs.push_back(
                        bank->CreateLoadingJob(m_vPendingMotions[i], MakeMotionReport(), m_vMotionConnections[i]));
        }
        // Queued outside the lock: a worker's report takes it.
        for (const motMotionLoadingJobPtr& job : jobs)
            bank->QueueLoadingJob(job);
    }
    SetState(EState_RUN);
}

// The callback shares ownership of the gate, not of the scene, so a late report finds m_pScene
// null and does nothing. fsm_CompileCode calls this with m_Lock held; taking the gate's lock here
// would reverse the order that reports use.
std::function<void(const oxString&)> lsnSaynete::MakeMotionReport()
{
    // A scene destroyed and started again gets a gate of its own.
    if (!m_pMotionGate->m_pScene)
    {
        m_pMotionGate = std::make_shared<MotionGate>();
        m_pMotionGate->m_pScene = this;
    }
    return [gate = m_pMotionGate](const oxString& name) {
        OX_CRITICAL_SECTION_SCOPE(gate->m_Lock);
        if (gate->m_pScene)
            gate->m_pScene->OnMotionLoaded(name);
    };
}

void lsnSaynete::CloseMotionGate()
{
    // Waits for a report being delivered; none reaches the scene afterwards.
    OX_CRITICAL_SECTION_SCOPE(m_pMotionGate->m_Lock);
    m_pMotionGate->m_pScene = nullptr;
}

// Runs under the gate's lock, so CloseMotionGate waits for it to finish. Only the first matching
// name is removed, so a name listed twice needs two reports.
void lsnSaynete::OnMotionLoaded(const oxString& name)
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    for (size_t i = 0; i < m_vPendingMotions.size(); ++i)
        if (lsnSameText(m_vPendingMotions[i], name.c_str()))
        {
            m_vPendingMotions.erase(m_vPendingMotions.begin() + (std::ptrdiff_t)i);
            if (i < m_vMotionConnections.size())
            {
                m_vMotionConnections[i].disconnect();
                m_vMotionConnections.erase(m_vMotionConnections.begin() + (std::ptrdiff_t)i);
            }
            return;
        }
}

// Leaves the step to s_PostProcess, so the returned state is the one before it. E_FLAG_QUEUED
// keeps a scene in the list once, however often this is called, and a scene already updated while
// dead is not queued.
lsnSaynete::EState lsnSaynete::DeferFrameUpdate()
{
    if (m_uFlags & (E_FLAG_DEATH_SEEN | E_FLAG_QUEUED))
        return m_eState;
    if (!ms_pCtDeferredSaynetes)
    {
        OX_ASSERT_TEXT(false, kSayneteChannel, "ms_pCtDeferredSaynetes", "[lsnSaynete] DeferFrameUpdate : Corruption!");
        return m_eState;
    }
    m_uFlags |= E_FLAG_QUEUED;
    ms_pCtDeferredSaynetes->push_back(this);
    return m_eState;
}

void lsnSaynete::s_PostProcess(const cglTimeDesc& time)
{
    if (!ms_pCtDeferredSaynetes)
    {
        OX_ASSERT_TEXT(false, kSayneteChannel, "ms_pCtDeferredSaynetes", "[lsnSaynete] s_PostProcess : Corruption!");
        return;
    }
    for (lsnSaynete* scene : *ms_pCtDeferredSaynetes)
    {
        scene->FrameUpdate(time);
        // Cleared after the step: while it is set, a DeferFrameUpdate the scene makes during its
        // own step adds nothing to the list being walked.
        scene->m_uFlags &= ~E_FLAG_QUEUED;
    }
    ms_pCtDeferredSaynetes->clear();
}

// Replays a finished scene without compiling again: actors and program are kept and only the
// program is reset. A scene that died before it had a program stays dead.
void lsnSaynete::Resume()
{
    if (m_eState != EState_DEAD || !m_pProgram)
        return;
    m_pProgram->Reset();
    m_ePreviousState = EState_DEAD;
    m_eState = EState_RUN;
}

// --- Lua

namespace
{
// The script manager's Lua state, or null.
csLuaState* lsnLuaState()
{
    const csScriptManager* scripts = csScriptManager::s_FindInstance();
    csLuaState* state = scripts ? scripts->GetLuaState() : nullptr;
    return state && state->GetCState() ? state : nullptr;
}
} // namespace

bool lsnSaynete::LuaBind(bool bind)
{
    if (!m_pLuaObject)
    {
        OX_ASSERT_TEXT(false, kSayneteChannel, "( NULL != m_pLuaObject )", "[lsnSaynete] NULL pointer.");
        return false;
    }
    csLuaState* state = lsnLuaState();
    if (!bind)
    {
        // pReference is cleared before the table is dropped because scripts may still hold that
        // table, and LuaGetEntity would otherwise follow a pointer to a deleted scene.
        if (state && m_pLuaObject->GetCState() == state->GetCState() && m_pLuaObject->IsTable())
        {
            m_pLuaObject->SetNil("pReference");
            m_pLuaObject->AssignNil(state->GetCState());
        }
        else
            m_pLuaObject->Forget(); // its state is closed already: nothing of it is touched
        return true;
    }
    if (!state)
        return false;
    try
    {
        m_pLuaObject->AssignNewTable(state->GetCState());
        m_pLuaObject->SetLightUserData("pReference", this);
        m_pLuaObject->CreateTable("map");
        LuaPlus::LuaObject saynete = state->GetLuaState()->GetGlobal("saynete");
        if (saynete.IsNil())
        {
            OX_ERROR_BUILD(kSayneteChannel, "[lsnSaynete] LuaBind: 'saynete' table is nil.");
            return false;
        }
        // With saynete as its own __index and as the metatable, a key missing from the scene's
        // table is looked up among the shared functions in saynete.
        saynete.SetObject("__index", saynete);
        m_pLuaObject->SetMetaTable(saynete);
        m_pLuaObject->Register("GetEntity", &LuaGetEntity);
    }
    catch (const LuaPlus::LuaException& exception)
    {
        OX_ERROR(kSayneteChannel, "[lsnSaynete] [EXCEPTION] %s", exception.GetErrorMessage());
        return false;
    }
    return true;
}

// Expects the scene's table as first argument. The script receives a light userdata in either
// case, so a missing scene or entity shows up as a null pointer and not as nil.
int lsnSaynete::LuaGetEntity(lua_State* L)
{
    lsnSaynete* scene = nullptr;
    if (lua_istable(L, 1))
    {
        lua_getfield(L, 1, "pReference");
        scene = static_cast<lsnSaynete*>(lua_touserdata(L, -1));
        lua_pop(L, 1);
    }
    lua_pushlightuserdata(L, scene ? scene->m_pEntity : nullptr);
    return 1;
}

// Calls a function of the global saynete table with the scene's table as first argument. The
// format gives argument letters, then ':' or '>', then result letters: "is>b" takes an s32, a
// string and a bool pointer. With 3 values on the stack, saynete lands at 4, the function at 5,
// the scene at 6 and the arguments at 7 and 8; afterwards the result is at 5, which is top + 2.
void lsnSaynete::CallScript(const char* function, const char* format, ...)
{
    csLuaState* state = lsnLuaState();
    if (!state || !function || !m_pLuaObject || m_pLuaObject->GetCState() != state->GetCState() ||
        !m_pLuaObject->IsTable())
        return;
    lua_State* L = state->GetCState();
    // Each exit from here on restores this height, so the caller's stack is left as it was found.
    const int top = lua_gettop(L);
    lua_getglobal(L, "saynete");
    if (!lua_istable(L, -1))
    {
        lua_settop(L, top);
        return;
    }
    lua_getfield(L, -1, function);
    if (!lua_isfunction(L, -1))
    {
        lua_settop(L, top);
        return;
    }
    // Room for the scene, every argument and every result at once: a call that stopped pushing
    // half-way would read the results' pointers from arguments it never took.
    if (!lua_checkstack(L, (int)std::strlen(format ? format : "") + 2))
    {
        lua_settop(L, top);
        return;
    }
    m_pLuaObject->Push(L);
    int arguments = 1;
    va_list list;
    va_start(list, format);
    const char* letter = format ? format : "";
    for (; *letter && *letter != ':' && *letter != '>'; ++letter)
    {
        // Variadic arguments arrive promoted, a bool as int and a float as double, hence the types
        // read here.
        switch (*letter)
        {
        case 'b':
            lua_pushboolean(L, va_arg(list, int));
            break;
        case 'd':
        case 'f':
            lua_pushnumber(L, va_arg(list, double));
            break;
        case 'i':
        case 'n':
            lua_pushnumber(L, va_arg(list, s32));
            break;
        case 'u':
            lua_pushnumber(L, va_arg(list, u32));
            break;
        case 'l':
            lua_pushlightuserdata(L, va_arg(list, void*));
            break;
        case 's':
        case 'z':
            if (const char* text = va_arg(list, const char*))
                lua_pushstring(L, text);
            else
                lua_pushnil(L);
            break;
        case 'o':
        {
            LuaPlus::LuaObject* object = va_arg(list, LuaPlus::LuaObject*);
            if (object && object->GetCState() == L)
                object->Push(L);
            else
                lua_pushnil(L);
            break;
        }
        default:
            lua_pushnil(L); // an unknown letter takes no argument
            break;
        }
        ++arguments;
    }
    const char* results = *letter ? letter + 1 : "";
    const int count = (int)std::strlen(results);
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    // Saved and put back because a script may lead to a call on another scene; each nested call
    // then restores the scene it interrupted.
    lsnSaynete* previous = scripts->GetCurrentSaynete();
    scripts->SetCurrentSaynete(this);
    const int status = csScriptGuard::s_ProtectedCall(L, arguments, count, 0);
    scripts->SetCurrentSaynete(previous);
    state->ReportError(status);
    // The results after the separator, into the pointers that follow the arguments: b bool,
    // d/f float, i/n s32, u u32, s/z an oxString (a copy: a pointer into Lua would not outlive
    // the call). A nil result, or a failed call, leaves its output as it was.
    // The results lie above the "saynete" table.
    for (int index = 0; index < count; ++index)
    {
        const int at = top + 2 + index;
        const bool given = status == 0 && !lua_isnil(L, at);
        // A known letter takes its pointer off the list even when the call failed or the value is
        // nil, so the later letters stay matched to theirs. A null pointer discards the result.
        switch (results[index])
        {
        case 'b':
            if (bool* out = va_arg(list, bool*); out && given)
                *out = lua_toboolean(L, at) != 0;
            break;
        case 'd':
        case 'f':
            if (f32* out = va_arg(list, f32*); out && given)
                *out = (f32)lua_tonumber(L, at);
            break;
        case 'i':
        case 'n':
            if (s32* out = va_arg(list, s32*); out && given)
                *out = (s32)lua_tointeger(L, at);
            break;
        case 'u':
            if (u32* out = va_arg(list, u32*); out && given)
                *out = (u32)lua_tointeger(L, at);
            break;
        case 's':
        case 'z':
            if (oxString* out = va_arg(list, oxString*); out && given && lua_isstring(L, at))
                *out = oxString(lua_tostring(L, at));
            break;
        default:
            break; // an unknown letter stores nothing and takes no pointer
        }
    }
    va_end(list);
    lua_settop(L, top);
}

// --- richness

s32 lsnSaynete::s_LevelOfDraw(const std::vector<s32>& weights, u32 r)
{
    // Walks running sums until one exceeds r, which gives a level counted from 1. For weights 20,
    // 0 and 30, r = 19 gives 1, r = 20 gives 3 because a zero weight is never hit, and r = 50
    // gives 0. The 64-bit sum keeps large weights from wrapping.
    u64 sum = 0;
    for (size_t i = 0; i < weights.size(); ++i)
    {
        sum += (u64)std::max<s32>(weights[i], 0);
        if (sum > r)
            return (s32)i + 1;
    }
    return 0;
}

s32 lsnSaynete::s_DrawRichnessLevel(const std::vector<s32>& weights)
{
    if (!lmdLiveRandom::s_HasInstance())
        return 0;
    // Starting at 1 keeps the bound above zero when there are no weights; 20, 0 and 30 give 51.
    u64 total = 1;
    for (s32 weight : weights)
        total += (u64)std::max<s32>(weight, 0);
    // Capped because the cast to u32 below would otherwise wrap a large total to a small bound.
    if (total > 0xFFFFFFFFull)
        total = 0xFFFFFFFFull;
    return s_LevelOfDraw(weights, lmdLiveRandom::s_GetInstance()->RandomInt((u32)total));
}

// Adds a wealth condition and returns true: "npc/baker" with level 2 becomes
// "npc/baker;/Wealth==R2". Class and actor files, and paths that already contain "Wealth", are
// copied unchanged and return false.
bool lsnSaynete::s_MakeRichnessQuery(const oxString& prototype, s32 level, oxString& query)
{
    const std::string text = prototype.c_str();
    const size_t slash = text.find_last_of("/\\");
    const size_t dot = text.rfind('.');
    // A dot counts as an extension only after the last separator: in "v1.actor/guard" it belongs
    // to a folder, so a level is still added.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
    {
        const char* extension = text.c_str() + dot + 1;
        if (::strcasecmp(extension, "class") == 0 || ::strcasecmp(extension, "actor") == 0)
        {
            query = prototype;
            return false;
        }
    }
    if (text.find("Wealth") != std::string::npos)
    {
        query = prototype;
        return false;
    }
    query = oxString((text + ";/Wealth==R" + std::to_string(level)).c_str());
    return true;
}

// Has to run before the first DeferFrameUpdate. A second call keeps the list and its contents, and
// room is a starting capacity, not a limit.
void lsnSaynete::s_CreateDeferredSaynetes(u32 room)
{
    if (!ms_pCtDeferredSaynetes)
        ms_pCtDeferredSaynetes = OX_NEW(E_POOL_LIVE) std::vector<lsnSaynete*>();
    ms_pCtDeferredSaynetes->reserve(room);
}

// Frees only the list; the scenes it points to are borrowed and stay alive.
void lsnSaynete::s_DestroyDeferredSaynetes()
{
    OX_DELETE(ms_pCtDeferredSaynetes);
    ms_pCtDeferredSaynetes = nullptr;
}
