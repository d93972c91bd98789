/*
 * Builds, steps and takes down the runtime tree that runs a tree of bloc definitions. s_Create
 * picks a class by type and calls Init, which calls s_Create again for the child definitions, so
 * one call builds the whole tree. Start hands the context down and marks the blocs STARTING; after
 * that, Update drives the root, and a container such as SERIAL updates its own children. Each bloc
 * points to its definition without owning it, so the definitions must outlive the tree. Blocs own
 * their children, and s_Destroy takes them down.
 */
#include "lenBloc.h"

#include <iterator>

#include "cbPools.h"
#include "ceComponent.h"
#include "ceEntity.h"
#include "dbCoBuildingDisplay.h"
#include "ggManager.h"
#include "lenBlocDefinition.h"
#include "lenBlocFactoryScene.h"
#include "lenBlocFactoryTraffic.h"
#include "lenBlocScene.h"
#include "lenBlocStatusMessage.h"
#include "lenBloc_Action.h"
#include "lenBloc_Animation.h"
#include "lenBloc_Attach.h"
#include "lenBloc_Bubble.h"
#include "lenBloc_Flow.h"
#include "lenBloc_Function.h"
#include "lenBloc_Lua.h"
#include "lenBloc_Switch.h"
#include "lenBloc_Transform.h"
#include "lgManager.h"
#include "lndLandscape.h"
#include "lsnActor.h"
#include "lsmBloc_Objective.h"
#include "lsnPlaybackNotifier.h"
#include "oxLog.h"
#include "oxMem.h"
#include "sgGraphEngine.h"
#include "sltPsLayouts.h"

namespace
{
typedef lenBloc* (*lenBlocCreator)();

// Allocates with OX_NEW, which s_Destroy pairs with OX_DELETE.
template <class T>
lenBloc* lenMakeBloc()
{
    return OX_NEW(E_POOL_LIVE) T();
}

struct lenBlocCreatorEntry
{
    lenEBlocType m_eType;
    lenBlocCreator m_pCreate;
};

// One creator per type that has a runtime class; the behaviour types go to the traffic
// factory, every other type has no runtime bloc.
constexpr lenBlocCreatorEntry kBlocCreators[] = {
    {lenEBlocType_SERIAL, &lenMakeBloc<lenBloc_Serial>},
    {lenEBlocType_SWITCH, &lenMakeBloc<lenBloc_Switch>},
    {lenEBlocType_PARALLEL, &lenMakeBloc<lenBloc_Parallel>},
    {lenEBlocType_LOOP, &lenMakeBloc<lenBloc_Loop>},
    {lenEBlocType_WHILE, &lenMakeBloc<lenBloc_While>},
    {lenEBlocType_IF, &lenMakeBloc<lenBloc_If>},
    {lenEBlocType_LOG, &lenMakeBloc<lenBloc_Log>},
    {lenEBlocType_TIMER, &lenMakeBloc<lenBloc_Timer>},
    {lenEBlocType_SOUND2D, &lenMakeBloc<lenBloc_Sound2D>},
    {lenEBlocType_LUA, &lenMakeBloc<lenBloc_Lua>},
    {lenEBlocType_CALL, &lenCreateCallBloc},
    {lenEBlocType_OBJECTIVE, &lenMakeBloc<lsmBloc_Objective>},
    {lenEBlocType_SHOW, &lenMakeBloc<lenBloc_Show>},
    {lenEBlocType_EMITTER, &lenMakeBloc<lenBloc_Emitter>},
    {lenEBlocType_FADE, &lenMakeBloc<lenBloc_Fade>},
    {lenEBlocType_SPAWN, &lenMakeBloc<lenBloc_Spawn>},
    {lenEBlocType_ATTACH, &lenMakeBloc<lenBloc_Attach>},
    {lenEBlocType_BUBBLE, &lenMakeBloc<lenBloc_Bubble>},
    {lenEBlocType_TRANSLATE, &lenMakeBloc<lenBloc_Translate>},
    {lenEBlocType_ROTATE, &lenMakeBloc<lenBloc_Rotate>},
    {lenEBlocType_LOOKAT, &lenMakeBloc<lenBloc_LookAt>},
    {lenEBlocType_SCALE, &lenMakeBloc<lenBloc_Scale>},
    {lenEBlocType_ANIMATION, &lenMakeBloc<lenBloc_Animation>},
    {lenEBlocType_GOTO, &lenCreateGotoBloc},
    {lenEBlocType_MULT_ANIMATION, &lenCreateMultAnimationBloc},
};

// Runs at compile time. Uniqueness matters because the search in s_Create doesn't stop at a match:
// a second entry for a type would overwrite the first bloc's pointer and leak it.
constexpr bool lenBlocCreatorsAreSound()
{
    for (size_t i = 0; i < std::size(kBlocCreators); ++i)
    {
        const s32 type = kBlocCreators[i].m_eType;
        if (type <= lenEBlocType_UNDEFINED || type > lenEBlocType_SIMULATION_END || lenIsTrafficBlocType(type))
            return false;
        // Comparing with the earlier entries only is enough, as each pair is met once.
        for (size_t j = 0; j < i; ++j)
            if (kBlocCreators[j].m_eType == type)
                return false;
    }
    return true;
}
static_assert(lenBlocCreatorsAreSound(), "one creator per type, none for the traffic types");

// The LAYOUTS prototype section kind.
constexpr s32 lenLayoutsSectionType = 8;

// The building display of the scene's entity, when the entity's LAYOUTS section asks for
// actors to be set down on it; null otherwise.
const dbCoBuildingDisplay* lenBuildingDisplay(const clSimpleton* context)
{
    // dynamic_cast answers null for a null pointer, so a bloc without a context and one whose
    // context is no scene both end in the null return below.
    const lenBlocScene* scene = dynamic_cast<const lenBlocScene*>(context);
    const ceEntity* entity = scene ? scene->GetEntity() : nullptr;
    if (!entity)
        return nullptr;
    const auto* layouts = dynamic_cast<const sltPsLayouts*>(entity->GetPrototypeSection(lenLayoutsSectionType, true));
    if (!layouts || !layouts->GetUndefinedAdjustHeight())
        return nullptr;
    return dynamic_cast<const dbCoBuildingDisplay*>(entity->GetComponentByName("DBCOBUILDINGDISPLAY"));
}

// The point on the building node straight below (x, y, z), or on the terrain when the ray
// misses (or there is no node yet) or meets the building below the terrain.
P3f lenSetDownPoint(const sgNodePtr& building, const P3f& from)
{
    ggManager* graphics = ggManager::s_GetInstanceIfAny();
    // Stays 0 when there is no graphics manager, landscape manager or landscape.
    f32 terrain = 0.0f;
    if (graphics)
        if (lgManager* landscapes = graphics->GetLandscapeManager())
            if (const lndLandscape* landscape = landscapes->GetLandscape())
                terrain = landscape->GetHeight(from.x, from.y);
    if (graphics && graphics->GetGraphEngine() && building)
    {
        sgPickRequest request;
        request.m_Origin = from;
        request.m_Direction = P3f(0.0f, 0.0f, -1.0f);
        // The nearest hit along the ray, whichever way the face it meets is turned.
        request.m_uRayOptionA = 1;
        request.m_uRayOptionB = 1;
        request.m_uSortedHits = 1;
        oxVector<sgPickHit> hits;
        sgNodePtr first;
        // With a start at z 10, hits at 12 and 6 and terrain at 4, the hit at 12 is passed over
        // and the one at 6 is the answer. With terrain at 7 the answer is (x, y, 7).
        graphics->GetGraphEngine()->Pick(first, hits, request, building);
        // The mesh test meets the whole line: a point above the start lies behind the ray.
        for (const sgPickHit& hit : hits)
            if (hit.m_Point.z <= from.z)
                return hit.m_Point.z >= terrain ? hit.m_Point : P3f(from.x, from.y, terrain);
    }
    return P3f(from.x, from.y, terrain);
}

// GetDefinitionName returns a reference, so the empty name has to outlive the call.
const oxString& lenEmptyName()
{
    static const oxString s_Empty;
    return s_Empty;
}
} // namespace

lenBloc::lenBloc() = default;

// Doesn't free the children: they are raw pointers released in Destroy, so a bloc has to go
// through s_Destroy, not a bare delete.
lenBloc::~lenBloc() = default;

bool lenBloc::Shutdown()
{
    m_pContext = nullptr;
    for (lenBloc* child : m_vpChildren)
        child->Shutdown();
    return clSimpleton::Shutdown();
}

bool lenBloc::Destroy()
{
    DestroyChildren();
    return clSimpleton::Destroy();
}

// Builds the tree depth first, as s_Create runs the Init of each child. A definition without a
// runtime class leaves no gap: if the second of three has none, the third becomes runtime child 1,
// so runtime and definition indices can differ.
bool lenBloc::Init(const lenBlocDefinition* definition)
{
    if (!definition)
    {
        OX_ASSERT_TEXT(false, "LIVE", "( NULL != _pDefinition )", "[lenBloc] NULL pointer.");
        return false;
    }
    m_pDefinition = definition;
    for (u32 i = 0; i < definition->GetChildCount(); ++i)
    {
        const lenBlocDefinition* childDefinition = definition->GetChild(i);
        if (lenBloc* child = s_Create(childDefinition->GetType(), childDefinition))
        {
            child->m_pParent = this;
            AddChild(child);
        }
    }
    return clSimpleton::Init();
}

// Doesn't call OnStart, which waits for the bloc's first Update. A child that its parent never
// updates therefore stays STARTING.
bool lenBloc::Start(clSimpleton* context)
{
    m_pContext = context;
    m_eStatus = lenEBlocStatus_STARTING;
    for (lenBloc* child : m_vpChildren)
        child->Start(context);
    return clSimpleton::Start();
}

bool lenBloc::OnStart()
{
    m_eStatus = lenEBlocStatus_RUNNING;
    return true;
}

// The base bloc never ends by itself; an override returns false to finish.
bool lenBloc::OnExecute(cglTimeDesc) { return true; }

bool lenBloc::OnStop()
{
    m_eStatus = lenEBlocStatus_DONE;
    return true;
}

// Keeps the context and the last published status. The next Update runs OnStart again, which is
// how a finished bloc can be replayed without a new Start.
bool lenBloc::Reset()
{
    m_eStatus = lenEBlocStatus_STARTING;
    for (lenBloc* child : m_vpChildren)
        child->Reset();
    return true;
}

// Adds nothing of its own; an override that adds names must call this too if its children are to
// be asked.
void lenBloc::CollectAnimations(oxVString& list)
{
    for (lenBloc* child : m_vpChildren)
        child->CollectAnimations(list);
}

void lenBloc::NotifyStatus()
{
    if (m_eStatus == m_eNotifiedStatus || !lsnPlaybackNotifier::IsActive())
        return;
    // Recorded only once the notifier is active, since recording it earlier would lose the pending
    // change. The message lives on the stack, for the length of the call.
    m_eNotifiedStatus = m_eStatus;
    const lenBlocStatusMessage message{m_eStatus, m_pDefinition};
    lsnTPlaybackNotifier<lenBlocStatusMessage>::Notify(&message);
}

// The two checks follow each other, so a bloc starts and executes in the same frame and may also
// finish in it. Only the final status is published: a bloc that goes from STARTING to DONE in one
// call reports DONE alone. In NONE or DONE neither hook runs.
lenEBlocStatus lenBloc::Update(const cglTimeDesc& time)
{
    bool ok = true;
    if (m_eStatus == lenEBlocStatus_STARTING)
    {
        ok = OnStart();
        // A refused start goes straight to DONE, without OnExecute or OnStop.
        if (!ok)
            m_eStatus = lenEBlocStatus_DONE;
    }
    if (m_eStatus == lenEBlocStatus_RUNNING)
    {
        const bool keep = OnExecute(time);
        if (!(ok && keep))
            OnStop();
    }
    NotifyStatus();
    return m_eStatus;
}

bool lenBloc::IsDefinitionKindOf(lenEBlocType type) const { return m_pDefinition && m_pDefinition->IsKindOf(type); }

const oxString& lenBloc::GetDefinitionName() const { return m_pDefinition ? m_pDefinition->GetName() : lenEmptyName(); }

lenBloc* lenBloc::s_Create(lenEBlocType type, const lenBlocDefinition* definition)
{
    lenBloc* bloc = nullptr;
    if (lenIsTrafficBlocType(type))
        bloc = lenCreateTrafficBloc(type, definition);
    else
        for (const lenBlocCreatorEntry& entry : kBlocCreators)
            if (entry.m_eType == type)
                bloc = entry.m_pCreate();
    if (!bloc)
        return nullptr;
    // Init runs before the type is stored, so code called from it can't rely on GetType.
    if (!bloc->Init(definition))
    {
        s_Destroy(bloc);
        return nullptr;
    }
    bloc->m_eType = type;
    return bloc;
}

// The state is read again after Shutdown, so a started bloc that falls back to STAGE1 gets its
// Destroy as well. That step reaches the children through DestroyChildren.
void lenBloc::s_Destroy(lenBloc* bloc)
{
    if (!bloc)
        return;
    if (bloc->GetInternalState() == EState_STAGE2)
        bloc->Shutdown();
    if (bloc->GetInternalState() == EState_STAGE1)
        bloc->Destroy();
    OX_DELETE(bloc);
}

f32 lenBloc::SnapActorToBuilding(lsnActor& actor) const
{
    const dbCoBuildingDisplay* building = lenBuildingDisplay(m_pContext);
    if (!building)
        return actor.GetPosition().z;
    const P3f point = lenSetDownPoint(building->GetNode(), actor.GetPosition());
    actor.SetPosition(point);
    // Read back from the actor, so the answer is the height it really holds after the move.
    return actor.GetPosition().z;
}

f32 lenBloc::GetHeightOnBuilding(f32 x, f32 y, f32 z) const
{
    const dbCoBuildingDisplay* building = lenBuildingDisplay(m_pContext);
    if (!building)
        return z;
    return lenSetDownPoint(building->GetNode(), P3f(x, y, z)).z;
}

// Takes ownership, as DestroyChildren will destroy the child. The parent pointer is not set here;
// Init does that itself.
void lenBloc::AddChild(lenBloc* child)
{
    if (child)
        m_vpChildren.push_back(child);
}

void lenBloc::DestroyChildren()
{
    for (lenBloc* child : m_vpChildren)
        s_Destroy(child);
    // Emptied so that a second call finds no dangling pointers.
    m_vpChildren.clear();
}

bool lenBloc_Serial::OnStart()
{
    const bool ok = lenBloc::OnStart();
    // Also rewinds the sequence after a Reset. Before the first start the index is 0xFFFFFFFF,
    // beyond any child, so OnExecute would have nothing to run.
    if (ok)
        m_uCurrent = 0;
    return ok;
}

bool lenBloc_Serial::OnExecute(cglTimeDesc time)
{
    // A loop rather than a call per finished child: a long run of instant children costs no
    // stack.
    while (m_uCurrent < m_vpChildren.size())
    {
        // With three children of which the first two finish at once, the third is updated in this
        // same call and the index stays at 2, where the next frame resumes. Each child gets the
        // full time of the frame, not what the previous one left over.
        if (m_vpChildren[m_uCurrent]->Update(time) != lenEBlocStatus_DONE)
            return true;
        ++m_uCurrent;
    }
    // Reached at once when there are no children, so an empty SERIAL is DONE in its first update.
    return false;
}
