// The graph engine: action runs, culling, render passes, finding, collecting and picking.
#include "sgGraphEngine.h"

#include <algorithm>
#include <mutex>

#include "mgCamera.h"
#include "mgEngineDx.h"
#include "mgShape3D.h"
#include "oxFilePack.h"
#include "oxFileSystem.h"
#include "oxLog.h"
#include "oxMem.h"
#include "sgActionMarkBones.h"
#include "sgActionPrepareLightset.h"
#include "sgBipCasting.h"
#include "sgCullContext.h"
#include "sgIActionPriority.h"
#include "sgRenderContext.h"
#include "sgNodeFactory.h"
#include "sgRoot.h"
#include "sgSerializer.h"
#include "sgStreamCache.h"
#include "sgStringBank.h"
#include "sgTraversal.h"

namespace
{
// Runs actions over the scene graph and builds culling, rendering, searching, picking and model
// file work on top of that. A typical call fetches a shared action from the controller, hands it a
// parameter and walks depth first from a start node, calling Visit on each node. Culling fills
// traversal 1 while the default render passes draw from traversal 2 and then clear it, so
// SwapTraversals is what moves a culled list on to rendering. The three file-wide locks keep name
// searches and the two collecting calls from overwriting the parameter of a shared action.
std::mutex s_FindLock;
// Each lock covers one kind of search, so different kinds do not wait for each other. The locks
// are not recursive: a walk running under one must not start the same kind of search again.
std::mutex s_CollectClassLock;
std::mutex s_CollectCompatibleLock;

// Counts the nodes of one class identifier, whatever the handler tables hold.
class sgCountAction : public sgAction
{
public:
    explicit sgCountAction(u32 id) : sgAction(0), m_uClassID(id) {}
    bool Visit(const sgNodePtr& node) override
    {
        if (node->GetClassID() == m_uClassID)
            ++m_uCount;
        // Going on below a match lets nested nodes of the same class be counted too.
        return true;
    }
    u32 m_uClassID;
    u32 m_uCount = 0;
};

sgNodePtr NewRoot()
{
    sgNodePtr root(sgRoot::s_Create());
    root->SetName("ROOT");
    return root;
}
} // namespace

// A null controller gives the engine one of its own, so the action lookups below can use the
// pointer without a test.
sgGraphEngine::sgGraphEngine(const sgActionCtrlPtr& controller)
    : m_pActionCtrl(controller ? controller : sgActionCtrlPtr(OX_NEW(20) sgActionCtrl()))
{
    sgGetStringBank();
    sgGetBipCasting();
    m_pRoot = NewRoot();
    m_pFactory = oxRefPtr<sgNodeFactory>(OX_NEW(20) sgNodeFactory());
    m_pStreamCache = OX_NEW(20) sgStreamCache();
    m_pTraversal1Default = OX_NEW(20) sgTraversalList();
    m_pTraversal2Default = OX_NEW(20) sgTraversalList();
    // RenderPasses goes through this list front to back, so the order here is the drawing order:
    // Opac, then Alpha, then Add.
    m_vPasses.push_back(sgRenderPass("Opac", 1, 0));
    m_vPasses.push_back(sgRenderPass("Alpha", 2, 1));
    m_vPasses.push_back(sgRenderPass("Add", 4, 0));
}

sgGraphEngine::~sgGraphEngine()
{
    // The root is let go first, so nodes freed with it are destroyed while the stream cache, the
    // factory and the controller still exist.
    m_pRoot = sgNodePtr();
    OX_DELETE(m_pStreamCache);
    m_pFactory = oxRefPtr<sgNodeFactory>();
    OX_DELETE(m_pTraversal1Default);
    OX_DELETE(m_pTraversal2Default);
    m_vPasses.clear();
    m_pActionCtrl = sgActionCtrlPtr();
}

void sgGraphEngine::ResetRoot() { m_pRoot = NewRoot(); }

// ---- Action runs ----

void sgGraphEngine::RunAction(sgAction& action, const sgNodePtr& node)
{
    // Shared by the whole recursion, so a graph with several subtrees that are too deep logs one
    // error per run.
    bool reported = false;
    if (sgNodePtr start = StartOf(node))
        RunFrom(action, start, 0, reported);
}

void sgGraphEngine::RunFrom(sgAction& action, const sgNodePtr& node, u32 depth, bool& reported)
{
    // Bounds the recursion. Only the subtree below this point is left out; the walk goes on with
    // the siblings of its ancestors.
    if (depth >= sgMaxGraphDepth)
    {
        if (!reported)
            OX_ERROR("SCENEGRAPH", "sgGraphEngine: a subtree deeper than %u levels is skipped", sgMaxGraphDepth);
        reported = true;
        return;
    }
    if (sgGraphStatistics::s_bEnabled)
    {
        sgGraphStatistics::s_uDepth = depth;
        sgGraphStatistics::s_uMaxDepth = std::max(sgGraphStatistics::s_uMaxDepth, depth);
    }
    // A false result cuts off this node's children only. It does not end the run: the caller's
    // loop goes on with the next sibling.
    if (!action.Visit(node))
        return;
    // The count is read once, after the visit, so children the handler adds to this node are
    // walked, while those appended during the loop are not.
    const u32 count = node->GetNbChild();
    for (u32 i = 0; i < count; ++i)
        if (sgNodePtr child = node->FindChild(i))
            RunFrom(action, child, depth + 1, reported);
}

void sgGraphEngine::UpdateNodes(const sgNodePtr& node) { RunAction(*m_pActionCtrl->GetAction(sgEAction_UPDATE), node); }

void sgGraphEngine::PrepareNodes(const sgNodePtr& node)
{
    RunAction(*m_pActionCtrl->GetAction(sgEAction_PREPARE), node);
}

void sgGraphEngine::AnimateNodes(const sgNodePtr& node)
{
    RunAction(*m_pActionCtrl->GetAction(sgEAction_ANIMATE), node);
}

// Drops the reference held by the by-value parameter; the node lives on while any other reference
// holds it.
void sgGraphEngine::ReleaseNode(sgNodePtr node) { node = sgNodePtr(); }

void sgGraphEngine::PrepareLightSets(const sgNodePtr& node)
{
    oxVector<sgNodePtr> lights;
    // Lights are gathered from the same start node as the run below, so a light elsewhere in the
    // graph takes no part when a subtree is given.
    CollectByClassID(sgEObjectClassID_LIGHT, lights, node);
    sgActionPrepareLightset& action =
        static_cast<sgActionPrepareLightset&>(*m_pActionCtrl->GetAction(sgEAction_PREPARE_LIGHTS));
    action.Prepare(lights);
    action.SetParam(&lights);
    RunAction(action, node);
    // The action outlives this call but the list does not, so the pointer must not stay behind.
    action.SetParam(nullptr);
}

void sgGraphEngine::ResetLightSets(const sgNodePtr& node)
{
    RunAction(*m_pActionCtrl->GetAction(sgEAction_RESET_LIGHTS), node);
}

void sgGraphEngine::UpdateTime(f32 delta, f64 time, const sgNodePtr& node)
{
    sgTimeParam param;
    param.m_fDelta = delta;
    param.m_fTime = time;
    sgAction& action = *m_pActionCtrl->GetAction(sgEAction_TIME);
    action.SetParam(&param);
    RunAction(action, node);
    action.SetParam(nullptr);
}

// The index is not emptied here; a caller that wants a fresh one passes an empty index.
void sgGraphEngine::BuildNameIndex(sgNameIndex& index, const sgNodePtr& node)
{
    sgAction& action = *m_pActionCtrl->GetAction(sgEAction_NAME_INDEX);
    action.SetParam(&index);
    RunAction(action, node);
    action.SetParam(nullptr);
}

// ---- Culling ----

u32 sgGraphEngine::Cull(mgCamera& camera, bool cullFlag, const sgNodePtr& node)
{
    sgCullContext context(camera);
    return CullWithContext(context, cullFlag, node);
}

u32 sgGraphEngine::CullWithContext(sgCullContext& context, bool cullFlag, const sgNodePtr& node)
{
    sgTraversal* traversal = GetTraversal1();
    if (!traversal)
        return 0;
    // Set before the run, so handlers reached through the context find the traversal being filled.
    context.m_pTraversal = traversal;
    sgIActionPriority& cull = *m_pActionCtrl->GetCullAction();
    sgIActionPriority& distance = *m_pActionCtrl->GetDistanceAction();
    cull.SetParam(&context);
    cull.SetCullFlag(cullFlag);
    // The distance action gets its camera position and context before the cull action is given it,
    // so it is ready when the run starts. The position comes from the inverse view, so this also
    // works for a context without a camera.
    distance.SetCameraPosition(context.GetCameraPosition());
    distance.SetParam(&context);
    cull.SetDistanceAction(&distance);
    if (sgGraphStatistics::s_bEnabled)
        sgGraphStatistics::Reset();
    const u32 count = StartOf(node) ? traversal->Run(cull, StartOf(node)) : 0;
    // The context belongs to the caller and may be gone before the next cull, so both shared
    // actions let go of it.
    cull.SetParam(nullptr);
    distance.SetParam(nullptr);
    return count;
}

u32 sgGraphEngine::CullMirrored(sgCullContext& context, sgTraversal& traversal, const sgNodePtr& node)
{
    sgIActionPriority* modes = m_pActionCtrl->GetCullAction();
    if (!modes || !StartOf(node))
    {
        // With nothing to cull the list is emptied, so rendering it afterwards does not draw the
        // nodes of an earlier cull.
        traversal.Clear();
        return 0;
    }
    // A local action built from the shared cull action. The shared one keeps its own parameter,
    // and nothing has to be reset afterwards.
    sgActionMirrorCull mirror(*modes);
    context.m_pTraversal = &traversal;
    mirror.SetParam(&context);
    return traversal.Run(mirror, StartOf(node));
}

// ---- Rendering ----

u32 sgGraphEngine::RenderTraversal(sgRenderContext& context, u32 mask, u32 direction, sgTraversal* traversal,
                                   const sgNodePtr&)
{
    if (!traversal)
        return 0;
    context.SetPassMask(mask);
    context.m_bDebug = traversal->IsDebug();
    sgAction& render = *m_pActionCtrl->GetAction(sgEAction_RENDER);
    render.SetParam(&context);
    traversal->Iterate(render, direction);
    // The count takes neither mask nor direction into account, so it is not the number of nodes
    // drawn by this call.
    return traversal->GetCount();
}

u32 sgGraphEngine::RenderShadowTraversal(sgRenderContext& context, sgTraversal* traversal, const sgNodePtr& node)
{
    return RenderTraversal(context, 8, 0, traversal, node);
}

u32 sgGraphEngine::RenderShadow(sgRenderContext& context, const sgNodePtr& node)
{
    return RenderShadowTraversal(context, GetTraversal2(), node);
}

u32 sgGraphEngine::RenderMask16(sgRenderContext& context, const sgNodePtr& node)
{
    return RenderTraversal(context, 16, 0, GetTraversal2(), node);
}

u32 sgGraphEngine::RenderPasses(sgRenderContext& context, const oxVector<sgRenderPass>& passes, sgTraversal* traversal,
                                const sgNodePtr&)
{
    if (!traversal)
        return 0;
    sgAction& render = *m_pActionCtrl->GetAction(sgEAction_RENDER);
    render.SetParam(&context);
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    // Without a graphics engine there is no shape drawer, and the line batches around each pass
    // are left out.
    mgShape3D* shapes = engine ? engine->GetShape3D() : nullptr;
    for (const sgRenderPass& pass : passes)
    {
        // The mask is set before PassBegin, which receives the context and can therefore tell
        // which pass is starting.
        context.SetPassMask(pass.m_uMask);
        context.m_bDebug = traversal->IsDebug();
        if (shapes)
            shapes->DrawLineBegin();
        // PassBegin can clear this to skip the drawing and the target's scene. PassEnd and
        // DrawLineEnd run all the same, which keeps the begin and end calls paired.
        bool proceed = true;
        PassBegin(proceed, context);
        if (proceed)
        {
            if (pass.m_pTarget)
                pass.m_pTarget->BeginScene(pass.m_aTargetClears[0], pass.m_aTargetClears[1], pass.m_aTargetClears[2]);
            traversal->IteratePass(render, pass.m_uDirection, pass.m_uMask);
            if (pass.m_pTarget)
                pass.m_pTarget->EndScene();
        }
        PassEnd(context);
        if (shapes)
            shapes->DrawLineEnd();
    }
    // Taken once after the loop, so a node drawn in two passes does not count twice.
    return traversal->GetCount();
}

u32 sgGraphEngine::RenderPassesAndClear(sgRenderContext& context, const oxVector<sgRenderPass>& passes,
                                        const sgNodePtr& node)
{
    sgTraversal* traversal = GetTraversal2();
    const u32 count = RenderPasses(context, passes, traversal, node);
    // Rendering uses up the list: a second call without a new cull and swap finds it empty.
    if (traversal)
        traversal->Clear();
    return count;
}

u32 sgGraphEngine::RenderDefaultPasses(sgRenderContext& context, const sgNodePtr& node)
{
    return RenderPassesAndClear(context, m_vPasses, node);
}

const sgRenderPass* sgGraphEngine::GetPass(u32 mask) const
{
    // The mask must match exactly: 3 finds neither a pass with mask 1 nor one with mask 2. The
    // result points into the pass list, so it holds only while that list is unchanged.
    for (const sgRenderPass& pass : m_vPasses)
        if (pass.m_uMask == mask)
            return &pass;
    return nullptr;
}

// ---- Traversals ----

sgTraversal* sgGraphEngine::GetTraversal1() const
{
    // A traversal given through SetTraversals goes before the engine's own. The engine deletes
    // only its defaults, so a given one remains the caller's and must outlive its use here.
    sgTraversal* t = m_pTraversal1 ? m_pTraversal1 : m_pTraversal1Default;
    OX_ASSERT_TEXT(t != nullptr, "CORE", "pChoosenTraversal != 0", "invariant");
    return t;
}

sgTraversal* sgGraphEngine::GetTraversal2() const
{
    sgTraversal* t = m_pTraversal2 ? m_pTraversal2 : m_pTraversal2Default;
    OX_ASSERT_TEXT(t != nullptr, "CORE", "pChoosenTraversal != 0", "invariant");
    return t;
}

void sgGraphEngine::SetTraversals(sgTraversal* first, sgTraversal* second)
{
    // Null brings back the default for that place.
    m_pTraversal1 = first;
    m_pTraversal2 = second;
}

void sgGraphEngine::SwapTraversals()
{
    // Both pairs are swapped so that the lists in use change places even when only one was set.
    // With A set as first and defaults D1 and D2, the engine uses A and D2 before, D2 and A after;
    // swapping the set pair alone would give D1 and A.
    std::swap(m_pTraversal1, m_pTraversal2);
    std::swap(m_pTraversal1Default, m_pTraversal2Default);
}

void sgGraphEngine::ClearTraversals()
{
    if (sgTraversal* t = GetTraversal2())
        t->Clear();
    if (sgTraversal* t = GetTraversal1())
        t->Clear();
}

// ---- Finding, collecting, picking ----

sgNodePtr& sgGraphEngine::FindNodeByName(sgNodePtr& out, const oxString& name, const sgNodePtr& node)
{
    // Held over the whole run, because the shared find action points at this call's parameter
    // until it is reset.
    std::lock_guard<std::mutex> lock(s_FindLock);
    sgFindParam param;
    param.m_Name = name;
    sgAction& action = *m_pActionCtrl->GetAction(sgEAction_FIND_NAME);
    action.SetParam(&param);
    RunAction(action, node);
    action.SetParam(nullptr);
    // Written even when no node matched, so an earlier value in out does not pass for a result.
    out = param.m_pResult;
    return out;
}

void sgGraphEngine::CollectByClassID(u32 id, oxVector<sgNodePtr>& out, const sgNodePtr& node)
{
    std::lock_guard<std::mutex> lock(s_CollectClassLock);
    sgCollectParam param;
    param.m_uClassID = id;
    // The list is not emptied here; a caller that wants only this run's nodes passes an empty one.
    param.m_pOut = &out;
    sgAction& action = *m_pActionCtrl->GetAction(sgEAction_COLLECT_CLASS);
    action.SetParam(&param);
    RunAction(action, node);
    action.SetParam(nullptr);
}

void sgGraphEngine::CollectCompatible(u32 id, oxVector<sgNodePtr>& out, const sgNodePtr& node)
{
    std::lock_guard<std::mutex> lock(s_CollectCompatibleLock);
    sgCollectParam param;
    param.m_uClassID = id;
    param.m_pOut = &out;
    sgAction& action = *m_pActionCtrl->GetAction(sgEAction_COLLECT_COMPATIBLE);
    action.SetParam(&param);
    RunAction(action, node);
    action.SetParam(nullptr);
}

u32 sgGraphEngine::CountNodesOfClass(u32 id, const sgNodePtr& node)
{
    // The action is local, so this call shares no parameter with others and takes no lock.
    sgCountAction action(id);
    RunAction(action, node);
    return action.m_uCount;
}

sgNodePtr& sgGraphEngine::Pick(sgNodePtr& out, oxVector<sgPickHit>& hits, const sgPickRequest& request,
                               const sgNodePtr& node)
{
    sgPickParam param;
    param.m_pRequest = &request;
    // Hits go straight to the caller's list, which is not emptied first: entries already in it
    // take part in the sort and in the choice of the result.
    param.m_pHits = &hits;
    sgAction& action = *m_pActionCtrl->GetAction(sgEAction_PICK);
    action.SetParam(&param);
    if (sgGraphStatistics::s_bEnabled)
        sgGraphStatistics::Reset();
    RunAction(action, node);
    action.SetParam(nullptr);
    // Reset before the test, so a pick that hits nothing gives null.
    out = sgNodePtr();
    if (hits.empty())
        return out;
    // The stable sort keeps equal distances in the order found: with 5, 2, 2 the first of the two
    // 2s becomes the result. Without sorting, the first hit in the list is returned, however far
    // away it is.
    if (request.m_uSortedHits)
        std::stable_sort(hits.begin(), hits.end(),
                         [](const sgPickHit& a, const sgPickHit& b) { return a.m_fDistance < b.m_fDistance; });
    out = hits.front().m_pNode;
    return out;
}

oxVector<sgNodePtr> sgGraphEngine::ApplyBiped(const oxVector<oxString>& bones, const sgNodePtr& node)
{
    // Works on a copy of the registered action, so the bone names and the pointer to the local
    // result list do not stay in the shared one.
    sgActionMarkBones marking(*static_cast<sgActionMarkBones*>(m_pActionCtrl->GetAction(sgEAction_MARK_BONES)));
    for (const oxString& bone : bones)
        marking.AddBoneName(bone);
    oxVector<sgNodePtr> result;
    marking.SetResultList(&result);
    // The copy brings along the skip list of the registered action, so it is emptied before the
    // start node goes in.
    marking.ClearSkipList();
    marking.AddSkipNode(StartOf(node));
    RunAction(marking, node);
    return result;
}

// ---- Model files ----

sgNodePtr sgGraphEngine::LoadGraph(const oxString& path, bool loadMeshes, bool forceReload, u32 pathType)
{
    // Loading also works before a file system has been set up: one that looks on disk first is
    // then created.
    oxFileSystem* fs = oxFileSystem::HasInstance() ? oxFileSystem::GetInstance()
                                                   : oxFileSystem::CreateOwnedInstance(oxEFileSystemMode_DISKFIRST);
    // The model file is itself a pack and is registered before the serializer reads it; the test
    // keeps a repeated load from adding it twice.
    if (fs && !fs->IsPackRegistered(path, oxString()))
        fs->AddPack(path, pathType, oxString(), false);
    sgSerializer serializer;
    return serializer.ReadGraph(path, *m_pStreamCache, *m_pFactory, *this, loadMeshes, forceReload, pathType);
}

bool sgGraphEngine::SaveGraph(const oxString& path, const sgNodePtr& node)
{
    // A pack the file system holds open is let go before the file is written again.
    if (oxFileSystem::HasInstance() && oxFileSystem::GetInstance()->IsPackRegistered(path, oxString()))
        oxFileSystem::GetInstance()->RemovePack(path, oxString());
    oxFilePack pack;
    if (!pack.Open(path, oxString("w")))
    {
        OX_ERROR("SCENEGRAPH", "sgGraphEngine::SaveGraph: %s cannot be written", path.c_str());
        return false;
    }
    // The result is kept rather than returned at once, since the pack still has to be closed after
    // a failed save.
    const bool saved = SaveGraphToPack(path, pack, node);
    // Close stands first so that it runs in either case; with the operands the other way round, a
    // failed save would skip it. Success needs both.
    return pack.Close() && saved;
}

bool sgGraphEngine::SaveGraphToPack(const oxString& path, oxFilePack& pack, const sgNodePtr& node)
{
    sgSerializer serializer;
    // Only the subtree under the start node is written, so a part of the graph can be saved as a
    // model of its own.
    return serializer.SaveGraph(path, pack, *m_pStreamCache, StartOf(node), *m_pFactory, *this);
}
