// The layout display manager; named for DisplayLayout, kept beside the display manager it reads
// (see the header).
#include "dltLayoutManager.h"

#include "cbContainerBank.h"
#include "cbSave.h"
#include "ceComponent.h"
#include "ceEntity.h"
#include "cglTimeDesc.h"
#include "dbDisplayManager.h"
#include "dltLayoutVisibilityManager.h"
#include "dsDisplayTraversal.h"
#include "dsNodeUserData.h"
#include "ggNodeKinds.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxMem.h"
#include "sbCoBasePosition.h"
#include "sbScene.h"
#include "sgGraphEngine.h"
#include "sgGraphic.h"
#include "sltCoLayouts.h"
#include "sltLayoutController.h"
#include "sltLayoutManager.h"

namespace
{
constexpr s32 kLayoutDisplayBasePositionType = 26; // SBCOBASEPOSITION

// Hands back the list the handle holds, or the caller's member list when the handle has none. Only
// the member list is cleared here, since it still carries the previous pass's entries. The caller
// must keep the handle alive for as long as it uses the returned reference.
template <class T>
oxVector<T>& BorrowLayoutDisplayList(cbContainerHandle& handle, oxVector<T>& own)
{
    if (oxVector<T>* borrowed = handle.Get<T>())
        return *borrowed;
    own.clear();
    return own;
}
} // namespace

MP_IMPLEMENT_DERIVED_PROPERTY_SET(dltLayoutManager, cmBaseManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(dltLayoutManager)

void dltLayoutManager::s_FillPropertySet(mpPropertySet<dltLayoutManager>& set)
{
    // The visibility manager's properties are reached through the member pointer at access time,
    // so they follow whichever object Init made last; the pointer is null before Init and after
    // Exit.
    if (mpPropertySet<dltLayoutVisibilityManager>* visibility = dltLayoutVisibilityManager::s_GetPropertySet())
        set.Aggregate(visibility,
                      mpMakeAccessMethod<mpMemberPtrAggregation<dltLayoutManager, dltLayoutVisibilityManager>>(
                          &dltLayoutManager::m_pVisibility),
                      "Visibility");
}

dltLayoutManager::dltLayoutManager() { m_sName = s_szInstanceName; }

// Exit nulls the pointer after deleting, so this deletes only when Init ran without a matching
// Exit.
dltLayoutManager::~dltLayoutManager()
{
    if (m_pVisibility)
        OX_DELETE(m_pVisibility);
    m_pVisibility = nullptr;
}

void dltLayoutManager::OnNotify(s32 type, s32 param, void* data)
{
    // Notifications arriving before Init or after Exit are dropped.
    if (m_pVisibility)
        m_pVisibility->OnNotify(type, param, data);
}

bool dltLayoutManager::Init()
{
    const bool base = cmBaseManager::Init();
    // A repeated Init keeps the existing visibility manager and only initialises it again.
    if (!m_pVisibility)
        m_pVisibility = OX_NEW(2) dltLayoutVisibilityManager();
    // When the base fails, the visibility manager exists but its own Init is not run.
    return base && m_pVisibility->Init();
}

bool dltLayoutManager::Exit()
{
    bool result = cmBaseManager::Exit();
    if (m_pVisibility)
    {
        // The call stands left of the && so that it runs even when the base's Exit failed; the
        // object is deleted whatever it answers.
        result = m_pVisibility->Exit() && result;
        OX_DELETE(m_pVisibility);
        m_pVisibility = nullptr;
    }
    return result;
}

bool dltLayoutManager::Ignite(const cmIgniteContext& context)
{
    const bool base = cmBaseManager::Ignite(context);
    // The base's answer is tested last, so a failing base doesn't keep the visibility manager from
    // being ignited. Stop follows the same pattern.
    return (!m_pVisibility || m_pVisibility->Ignite(context)) && base;
}

bool dltLayoutManager::Stop()
{
    const bool base = cmBaseManager::Stop();
    return (!m_pVisibility || m_pVisibility->Stop()) && base;
}

bool dltLayoutManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag chunk(stream, 0);
    if (!chunk.IsValid())
        return false;
    // A chunk written empty (as the base manager writes it) holds no visibility chunk to read.
    if (stream.IsLoading() && chunk.IsAtEnd())
        return true;
    return !m_pVisibility || m_pVisibility->SceneSerialize(stream, save);
}

// Without a visibility manager the answer is true, so its absence never blocks a save; Reset does
// likewise.
bool dltLayoutManager::CanSave(s32 arg) { return !m_pVisibility || m_pVisibility->CanSave(arg); }

bool dltLayoutManager::Reset(s32 arg) { return !m_pVisibility || m_pVisibility->Reset(arg); }

void dltLayoutManager::Update(const cglTimeDesc& time)
{
    dbDisplayManager* display = dbDisplayManager::s_FindInstance();
    if (!display)
        return;
    // Stays null without an engine or when its second traversal is of another type; UpdateFrom
    // accepts that.
    dsDisplayTraversal* traversal = nullptr;
    if (const sgGraphEnginePtr engine = display->GetSceneObject())
        traversal = dynamic_cast<dsDisplayTraversal*>(engine->GetTraversal2());
    const dispContextPtr context = display->GetDispContext();
    const mgCamera& camera = context ? context->GetCamera() : display->GetGameCamera();
    UpdateFrom(time, display->GetCurrentSceneType(), traversal, camera.m_Position, camera.GetDirection());
}

void dltLayoutManager::UpdateFrom(const cglTimeDesc& time, s32 sceneType, dsDisplayTraversal* traversal,
                                  const P3f& camera, const P3f& direction)
{
    sltLayoutManager* layouts = sltLayoutManager::s_FindInstance();
    if (sceneType != sbESceneType_GAME)
    {
        // The visibility manager gets no Update on this path, and the traversal's object list is
        // left as it is.
        if (sltLayoutController* controller = layouts ? layouts->GetController() : nullptr)
            controller->ClearVisibleLayouts();
        return;
    }
    // Declared at function scope because the two references below may point into what these
    // handles hold until the pass ends.
    cbContainerHandle componentHandle, candidateHandle;
    oxVector<sltCoLayouts*>& components = BorrowLayoutDisplayList(componentHandle, m_vOwnComponents);
    oxVector<dltLayoutVisibilityCandidate>& candidates = BorrowLayoutDisplayList(candidateHandle, m_vOwnCandidates);
    // Without a traversal nothing is gathered, yet both consumers below are still called.
    if (traversal)
    {
        // Buildings are filtered by exact class id, whereas roads are taken whatever their class.
        for (const sgNodePtr& node : traversal->GetList(ggTraversalPriorityDepthFirst::E_LIST_BUILDINGS))
            if (node && (node->GetClassID() == ggEClassID_BUILDING || node->GetClassID() == ggEClassID_SURFACE))
                AddCandidate(node, camera, direction, components, candidates);
        for (const sgNodePtr& node : traversal->GetRoadList())
            if (node)
                AddCandidate(node, camera, direction, components, candidates);
        oxVector<sgNodePtr>& objects = traversal->GetList(ggTraversalPriorityDepthFirst::E_LIST_OBJECTS);
        for (const sgNodePtr& node : objects)
        {
            if (!node)
                continue;
            if (!node->IsClassCompatible(ggEClassID_SURFACE_ROOT))
            {
                AddCandidate(node, camera, direction, components, candidates);
                continue;
            }
            // A surface root is not a candidate itself; its direct children are, one level deep.
            const u32 count = node->GetNbChild();
            for (u32 i = 0; i < count; ++i)
                if (const sgNodePtr child = node->GetChild(i))
                    AddCandidate(child, camera, direction, components, candidates);
        }
    }
    if (layouts)
        layouts->SetVisibleLayouts(components);
    if (m_pVisibility)
        m_pVisibility->Update(time, candidates);
    // Emptied only after its nodes have been read. The building and road lists stay, so a second
    // pass before the traversal is refilled finds those again but no objects.
    if (traversal)
        traversal->GetList(ggTraversalPriorityDepthFirst::E_LIST_OBJECTS).clear();
}

void dltLayoutManager::AddCandidate(const sgNodePtr& node, const P3f& camera, const P3f& direction,
                                    oxVector<sltCoLayouts*>& components,
                                    oxVector<dltLayoutVisibilityCandidate>& candidates)
{
    // A null layouts component marks "no candidate". Both lists grow together, so equal indices
    // describe the same node. Duplicates are not filtered: two nodes of one entity give two
    // entries, each with its own distance.
    const dltLayoutVisibilityCandidate candidate = s_MakeCandidate(node, camera, direction);
    if (!candidate.m_pCoLayouts)
        return;
    components.push_back(candidate.m_pCoLayouts);
    candidates.push_back(candidate);
}

dltLayoutVisibilityCandidate dltLayoutManager::s_MakeCandidate(const sgNodePtr& node, const P3f& camera,
                                                               const P3f& direction)
{
    dltLayoutVisibilityCandidate candidate;
    ceEntity* entity = node ? dsDisplayTraversal::s_OwnerEntity(*node) : nullptr;
    if (!entity || !entity->IsValid())
        return candidate;
    // The cast is unchecked and relies on this component type id belonging to sltCoLayouts alone.
    auto* layouts = static_cast<sltCoLayouts*>(entity->GetComponent(k_iLayoutsComponent));
    if (!layouts)
        return candidate;
    P3f nearest(0.f, 0.f, 0.f);
    if (node->IsClassCompatible(sgEObjectClassID_GRAPHIC))
    {
        const mmSphere& sphere = static_cast<sgGraphic&>(*node).GetWorldSphere();
        // Assumes a unit direction. With the camera at the origin looking along (0,0,1), a centre
        // at (0,0,100) and radius 20 give (0,0,80), squared distance 6400. For a centre at
        // (0,0,10) the point falls behind the camera at (0,0,-10), giving 100 rather than zero.
        nearest = sphere.GetCenter() - direction * sphere.GetRadius();
    }
    else
    {
        // The position comes from the entity the layouts component names as its own.
        const ceEntity* owner = layouts->GetEntity();
        const auto* position =
            owner ? static_cast<const sbCoBasePosition*>(owner->GetComponent(kLayoutDisplayBasePositionType)) : nullptr;
        if (!position)
            return candidate;
        P3f at(0.f, 0.f, 0.f);
        position->CopyPosition(at);
        // Same view and a position of (0,0,100) give (0,0,70), squared distance 4900.
        nearest = at - direction * k_fPositionReach;
    }
    const P3f gap = camera - nearest;
    // Set only once a distance can be computed, so every earlier return yields a candidate that
    // AddCandidate rejects.
    candidate.m_pCoLayouts = layouts;
    // Left squared: a gap of (3,4,12) gives 169, not 13, so limits compared with it must be
    // squared too.
    candidate.m_fSquaredDistance = gap.x * gap.x + gap.y * gap.y + gap.z * gap.z;
    return candidate;
}
