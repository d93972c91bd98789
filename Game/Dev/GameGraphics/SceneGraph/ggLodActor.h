#pragma once
// The actor kinds with levels of detail: the LOD actor itself and characters (vehicles are
// ggVehicle.h), and the observer that shows a level's node once its mesh has loaded.
#include <mutex>

#include <boost/shared_ptr.hpp>

#include "ggLodDynamic.h"
#include "ggNodeKinds.h"
#include "mmPnt.h"
#include "mpColor.h"
#include "sgActor.h"
#include "sgMesh.h"

class dgBillboardXYRenderer;
struct dgTexRect;
class ggLodActorLoadingObserver;
class ggManager;
class sgAction;

class ggLodActor : public sgActor, public ggLodDynamic
{
public:
    u32 GetClassID() const override { return ggEClassID_LOD_ACTOR; }
    oxString& GetTypeName(oxString& out) const override;
    bool IsClassCompatible(u32 id) const override
    {
        return id == ggEClassID_LOD_ACTOR || sgActor::IsClassCompatible(id);
    }

    // The scene-graph behaviour, then the listener: moved, attached (only while visible and
    // not hidden), detached; a hidden request equal to the current state changes and tells
    // nothing.
    void Invalidate() override;
    void OnAttached() override;
    void OnDetached() override;
    void SetHidden(bool hidden) override;

    // Builds the actor from its model root: the levels are the root's mesh children (FindLods);
    // the coarsest stays under the actor as its mesh child (with loadNow its mesh is the
    // preload), the others are kept aside; then the actor takes the root's hierarchy, shows the
    // coarsest level, takes its bounds and its render object, which the mesh child shares. A
    // null root is reported ("_pNode != 0"); a root without a level answers false.
    virtual bool Load(const sgNodePtr& root, sgGraphEngine& engine, bool loadNow);
    // The mesh child takes the mesh of the level (clamped to a present one): the preload for
    // the coarsest level, the mesh the model came with, the bank's, or else one asked of the
    // mesh loader, shown once it has arrived.
    bool ApplyLod(u32 level, bool clamp) override;
    // The mesh child loses its mesh and the level becomes none.
    virtual void UnloadLod();
    // The node that shows the current level.
    const sgMeshPtr& GetMeshChild() const { return m_pMeshChild; }

    // The mesh of a requested level has loaded (on the loader's pool): it is kept when it is
    // still the current level's and shown by the next cull on the main thread.
    virtual void OnLodLoaded(const mshMeshPtr& mesh, const oxString& levelName);
    // A level that arrived is shown; true when one was.
    bool TakeArrivedLod() override;
    // The cull step of the level-of-detail actors: the actor cull, then, for an actor it
    // draws, this frame's level (an actor left without a level is neither visible nor drawn);
    // an actor the view rejects shows its coarsest level and is not visited further.
    bool Cull(sgCullContext& context, const sgNodePtr* self = nullptr);
    static bool s_Cull(const sgNodePtr& node, void* param, sgAction& action);

    // The current level applied again: its mesh is taken from the preloaded one, the level's own or
    // the bank's, and asked for only when none holds it; the mesh shown stays until it has arrived.
    void ReloadLod();

    // Marked vehicles and characters are drawn again in the display's marked bucket.
    bool IsMarked() const { return m_bMarked; }
    void SetMarked(bool marked) { m_bMarked = marked; }

protected:
    // Starts the asynchronous load of the current level's mesh.
    void RequestLod();
    // The cull steps the far-drawn actors share (characters and vehicles): a kind switched off or
    // a hidden actor is not drawn; with the far cut-off, one beyond the far distance of `entry` is
    // hidden, queued far and loses its mesh (unless meshes load at once); then the level cull; an
    // actor whose level is still loading is hidden and, with `queueWhileLoading`, queued far
    // meanwhile. True when the cull ends there, with its result in `answer`.
    bool CullFarOrLoading(sgCullContext& context, const sgNodePtr* self, bool shown, bool cutOff, u32 entry,
                          bool loadNow, bool queueWhileLoading, bool& answer);
    // The bounds debug: shown while asked; otherwise cleared unless the tool mode keeps them.
    void ShowBoundings(bool asked, const ggManager* root);
    // Puts the actor on the traversal's far lists.
    virtual void QueueFar(sgCullContext& context) {}

private:
    void ShowLevelMesh(const mshMeshPtr& mesh);

    bool m_bMarked = false;
    sgMeshPtr m_pMeshChild;
    // The mesh each present level's node came with (null when the model left it to be loaded).
    mshMeshPtr m_apLevelMeshes[4];
    std::mutex m_ArrivedLock;
    mshMeshPtr m_pArrived;
    oxString m_sArrivedName;
};
typedef oxRefPtr<ggLodActor> ggLodActorPtr;

// The animated character of the city (pedestrians and other walkers): it finds its footsteps
// bone when loaded and switches its level each frame from its size on screen; beyond the
// pedestrian distance it drops its mesh and is queued as a far character, drawn as an icon quad.
class ggCharacter : public ggLodActor
{
public:
    // Flag bits: 0 the far cut-off, 1 set at construction, 2 also queued as a far extra icon.
    enum : u8
    {
        k_FlagFarCutOff = 1,
        k_FlagDefault = 2,
        k_FlagFarExtra = 4,
    };
    static constexpr const char* k_FootstepsName = "Bip01 Footsteps";

    ggCharacter();
    ~ggCharacter() override;

    u32 GetClassID() const override { return ggEClassID_CHARACTER; }
    oxString& GetTypeName(oxString& out) const override;
    bool IsClassCompatible(u32 id) const override
    {
        return id == ggEClassID_CHARACTER || ggLodActor::IsClassCompatible(id);
    }

    // Sets the kind's cull handler (Cull below) and its pick handler (PickVisit).
    static void s_RegisterHandlers(sgActionCtrl& controller);
    // The cull of a character: hidden (or characters switched off) clears the visible flag;
    // beyond the pedestrian distance it is queued as a far character and, unless the load-now
    // switch is on, loses its mesh; otherwise the level-of-detail actor's cull, then a drawn
    // character without its mesh yet is queued as far, one whose mesh casts no shadow is queued
    // for a shadow icon, and the boundings and actor debug flags follow their switches.
    bool Cull(sgCullContext& context, const sgNodePtr* self = nullptr);
    static bool s_Cull(const sgNodePtr& node, void* param, sgAction& action);
    // The pick step of the character: a hidden one answers true (the query goes on), otherwise
    // the mesh pick step on its mesh child.
    static bool s_PickVisit(const sgNodePtr& node, void* param, sgAction& action);

    // The footsteps bone of the root, then the level-of-detail load (load now also while the
    // graphics root's character load-now switch is on); with a footsteps bone the node is named
    // after the root with "_C".
    bool Load(const sgNodePtr& root, sgGraphEngine& engine, bool force) override;
    // The mesh child takes the character's bounds; the level of the character's size on screen
    // (or the manager's forced one) is applied. Without a manager: reported, the coarsest level.
    void UpdateLod(const sgCullContext& context) override;
    // The icon quad of the far character: centred half its height above its footsteps, half
    // sizes the factors times half its height, its colour with the alpha of its fade. Nothing
    // without a footsteps bone or when the renderer has no room.
    void WriteIconQuad(dgBillboardXYRenderer& renderer, const dgTexRect& rect, const P2f& factors);

    const sgNodePtr& GetFootstepsBone() const { return m_pFootstepsBone; }
    u8 GetFlags() const { return m_uFlags; }
    void SetFlags(u8 flags) { m_uFlags = flags; }
    const mgColor& GetQuadColor() const { return m_QuadColor; }
    void SetQuadColor(const mgColor& colour) { m_QuadColor = colour; }
    // The node whose motion the character follows (its display reads where it stands).
    const sgNodePtr& GetMotionNode() const { return m_pMotionNode; }
    void SetMotionNode(const sgNodePtr& node) { m_pMotionNode = node; }

private:
    // Queued as a far character (and far extra with flag bit 2) on the context's actor lists.
    void QueueFar(sgCullContext& context) override;

    sgNodePtr m_pFootstepsBone;
    sgNodePtr m_pMotionNode;
    u8 m_uFlags = k_FlagFarCutOff | k_FlagDefault;
    mgColor m_QuadColor;
    f32 m_fQuadScale = 0.05f;
    f32 m_fQuadRange = 2.f;
};
typedef oxRefPtr<ggCharacter> ggCharacterPtr;

// The alpha factor of a node's fade: fade x opacity while either is below 1, otherwise 1.
f32 ggAlphaFactorOf(const sgGraphic& node);
// The 8-bit alpha of an alpha factor: the factor limited to [0, 1] (a value that is not a number
// counts as 0) times 255, truncated.
u8 ggAlphaByte(f32 factor);
// The mesh pick step of the action (the scene graph's ray against the mesh) run on the node;
// true (the query goes on) without a node or a step.
bool ggRunMeshPick(const sgNodePtr& mesh, void* param, sgAction& action);

// Keeps the waiting actor and the node that shows the level alive until the mesh arrives; the
// mesh loader calls it through its listener interface with the filled indirection.
class ggLodActorLoadingObserver : public mshMeshLoadListener
{
public:
    static boost::shared_ptr<ggLodActorLoadingObserver> s_Create();
    ~ggLodActorLoadingObserver() override = default;

    // The node takes the owner's fade state.
    void SetTargets(const ggLodActorPtr& owner, const sgGraphicPtr& node);
    void SetLevelName(const oxString& name) { m_sLevelName = name; }
    const ggLodActorPtr& GetOwner() const { return m_pOwner; }
    const sgGraphicPtr& GetNode() const { return m_pNode; }
    // Downsampling first (its answer is not used), then the owner is told and the node made
    // visible; the mesh reference is dropped after.
    virtual void OnLoaded(mshMeshPtr mesh);
    void OnMeshLoaded(const mshMeshIndirectPtr& indirection) override;

private:
    ggLodActorPtr m_pOwner;
    sgGraphicPtr m_pNode;
    oxString m_sLevelName;
};
typedef boost::shared_ptr<ggLodActorLoadingObserver> ggLodActorLoadingObserverPtr;
