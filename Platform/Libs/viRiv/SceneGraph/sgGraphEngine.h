#pragma once
// The graph engine: one scene's root, its action controller and traversals and its render
// passes. Every scene operation is an action run over the tree from a node (the root when
// the node is null): update, cull, render, pick, find, collect.
#include <map>

#include <boost/signals2/signal.hpp>

#include "mmPnt.h"
#include "oxRefCounted.h"
#include "oxString.h"
#include "oxVector.h"
#include "sgActionCtrl.h"
#include "sgNode.h"
#include "sgRenderPass.h"

class mgCamera;
class oxFilePack;
class sgNodeFactory;
class sgStreamCache;
class sgCullContext;
class sgRenderContext;
class sgTraversal;
class sgTraversalList;

struct sgNameLess
{
    bool operator()(const oxString& a, const oxString& b) const { return a.LessNoCase(b); }
};
// Nodes by name, without regard to case.
typedef std::map<oxString, sgNodePtr, sgNameLess> sgNameIndex;

struct sgCollectParam
{
    u32 m_uClassID = 0;
    oxVector<sgNodePtr>* m_pOut = nullptr;
};

struct sgFindParam
{
    oxString m_Name;
    sgNodePtr m_pResult;
};

struct sgPickRequest
{
    P3f m_Origin = P3f(0.f, 0.f, 0.f);
    P3f m_Direction = P3f(1.f, 0.f, 0.f);
    u8 m_uRayOptionA = 0; // handed to the mesh's ray test: nearest hit
    u8 m_uRayOptionB = 0; // handed to the mesh's ray test: two-sided triangles
    u8 m_uVisibleOnly = 0;
    u8 m_uSortedHits = 0;
};

struct sgPickHit
{
    sgNodePtr m_pNode;
    P3f m_Point;
    P3f m_Normal;
    f32 m_fDistance;
};

struct sgPickParam
{
    const sgPickRequest* m_pRequest = nullptr;
    oxVector<sgPickHit>* m_pHits = nullptr;
};

struct sgTimeParam
{
    f32 m_fDelta = 0.f;
    f64 m_fTime = 0.0;
};

class sgGraphEngine : public oxRefCounted
{
public:
    typedef boost::signals2::signal<void(bool& proceed, sgRenderContext& context)> PassBeginSignal;
    typedef boost::signals2::signal<void(sgRenderContext& context)> PassEndSignal;

    // A null controller: one for every class identifier of the game.
    explicit sgGraphEngine(const sgActionCtrlPtr& controller = sgActionCtrlPtr());
    ~sgGraphEngine() override;
    sgGraphEngine(const sgGraphEngine&) = delete;
    sgGraphEngine& operator=(const sgGraphEngine&) = delete;

    virtual void UpdateNodes(const sgNodePtr& node);
    // Answers the number of accepted nodes.
    virtual u32 Cull(mgCamera& camera, bool cullFlag, const sgNodePtr& node);
    virtual u32 CullWithContext(sgCullContext& context, bool cullFlag, const sgNodePtr& node);
    // The cull of a mirrored view into a traversal of the caller's (sgActionMirrorCull): the
    // context's frustum and pass, no class handler run. Answers the number of accepted nodes.
    u32 CullMirrored(sgCullContext& context, sgTraversal& traversal, const sgNodePtr& node);
    virtual void PrepareNodes(const sgNodePtr& node);
    virtual void AnimateNodes(const sgNodePtr& node);
    virtual void ReleaseNode(sgNodePtr node);
    virtual void PrepareLightSets(const sgNodePtr& node);
    virtual void ResetLightSets(const sgNodePtr& node);
    virtual u32 RenderShadowTraversal(sgRenderContext& context, sgTraversal* traversal, const sgNodePtr& node);
    virtual u32 RenderShadow(sgRenderContext& context, const sgNodePtr& node);
    virtual u32 RenderMask16(sgRenderContext& context, const sgNodePtr& node);
    virtual u32 RenderPasses(sgRenderContext& context, const oxVector<sgRenderPass>& passes, sgTraversal* traversal,
                             const sgNodePtr& node);
    virtual u32 RenderPassesAndClear(sgRenderContext& context, const oxVector<sgRenderPass>& passes,
                                     const sgNodePtr& node);
    virtual u32 RenderDefaultPasses(sgRenderContext& context, const sgNodePtr& node);
    virtual void UpdateTime(f32 delta, f64 time, const sgNodePtr& node);
    virtual void BuildNameIndex(sgNameIndex& index, const sgNodePtr& node);

    const sgRenderPass* GetPass(u32 mask) const;
    oxVector<sgRenderPass>& GetPasses() { return m_vPasses; }
    sgNodePtr GetRoot() const { return m_pRoot; }
    bool AddToRoot(const sgNodePtr& node) { return m_pRoot->AddChild(node); }
    // A new empty root in place of the old one.
    void ResetRoot();

    sgTraversal* GetTraversal1() const;
    sgTraversal* GetTraversal2() const;
    void SetTraversals(sgTraversal* first, sgTraversal* second);
    void SwapTraversals();
    void ClearTraversals();
    u32 RenderTraversal(sgRenderContext& context, u32 mask, u32 direction, sgTraversal* traversal,
                        const sgNodePtr& node);

    sgNodePtr& FindNodeByName(sgNodePtr& out, const oxString& name, const sgNodePtr& node);
    void CollectByClassID(u32 id, oxVector<sgNodePtr>& out, const sgNodePtr& node);
    void CollectCompatible(u32 id, oxVector<sgNodePtr>& out, const sgNodePtr& node);
    u32 CountNodesOfClass(u32 id, const sgNodePtr& node);
    // The hits go to the caller's list; answers the first hit's node (the nearest when the
    // request sorts the hits), or null.
    sgNodePtr& Pick(sgNodePtr& out, oxVector<sgPickHit>& hits, const sgPickRequest& request, const sgNodePtr& node);
    // Runs a copy of the bone-marking action, with the bone names added to its main ones and the
    // start node skipped; answers the main bones it listed, in traversal order.
    oxVector<sgNodePtr> ApplyBiped(const oxVector<oxString>& bones, const sgNodePtr& node);

    const sgActionCtrlPtr& GetActionCtrl() const { return m_pActionCtrl; }

    // ---- Model files
    // Reads a ".sgbin" (registered with the file system as a pack, so its meshes are found by
    // key); null with an Error naming the file when it cannot be read.
    sgNodePtr LoadGraph(const oxString& path, bool loadMeshes = false, bool forceReload = false, u32 pathType = 0);
    // Writes the graph under node (the root when null) into a new pack at path.
    bool SaveGraph(const oxString& path, const sgNodePtr& node);
    // The same into a pack the caller opened for writing.
    bool SaveGraphToPack(const oxString& path, oxFilePack& pack, const sgNodePtr& node);
    sgNodeFactory& GetNodeFactory() { return *m_pFactory; }
    sgStreamCache& GetStreamCache() { return *m_pStreamCache; }

    // Runs the action depth-first from the node (the root when null): pre-order, children in
    // insertion order. Subtrees deeper than the graph limit are reported and skipped.
    void RunAction(sgAction& action, const sgNodePtr& node);

    PassBeginSignal PassBegin;
    PassEndSignal PassEnd;

private:
    sgNodePtr StartOf(const sgNodePtr& node) const { return node ? node : m_pRoot; }
    void RunFrom(sgAction& action, const sgNodePtr& node, u32 depth, bool& reported);

    sgNodePtr m_pRoot;
    sgActionCtrlPtr m_pActionCtrl;
    oxRefPtr<sgNodeFactory> m_pFactory;
    sgStreamCache* m_pStreamCache = nullptr;
    sgTraversal* m_pTraversal1 = nullptr;
    sgTraversalList* m_pTraversal1Default = nullptr;
    sgTraversal* m_pTraversal2 = nullptr;
    sgTraversalList* m_pTraversal2Default = nullptr;
    oxVector<sgRenderPass> m_vPasses;
};
typedef oxRefPtr<sgGraphEngine> sgGraphEnginePtr;
