#pragma once
// The actor kinds with levels of detail: the LOD actor itself, characters and vehicles, and
// the observer that shows a level's node once its mesh has loaded.
#include <atomic>
#include <mutex>

#include <boost/shared_ptr.hpp>

#include "ggLodDynamic.h"
#include "ggNodeKinds.h"
#include "mpColor.h"
#include "sgActor.h"
#include "sgMesh.h"

class ggLodActorLoadingObserver;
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

    // Marked vehicles and characters are drawn again in the display's marked bucket.
    bool IsMarked() const { return m_bMarked; }
    void SetMarked(bool marked) { m_bMarked = marked; }

protected:
    // Starts the asynchronous load of the current level's mesh.
    void RequestLod();

private:
    void ShowLevelMesh(const mshMeshPtr& mesh);

    bool m_bMarked = false;
    sgMeshPtr m_pMeshChild;
    // The mesh each present level's node came with (null when the model left it to be loaded).
    mshMeshPtr m_apLevelMeshes[4];
    std::atomic<bool> m_bArrived{false};
    std::mutex m_ArrivedLock;
    mshMeshPtr m_pArrived;
    oxString m_sArrivedName;
};
typedef oxRefPtr<ggLodActor> ggLodActorPtr;

// The animated character of the city (pedestrians and other walkers): it finds its footsteps
// bone when loaded and switches its level each frame from its size on screen.
class ggCharacter : public ggLodActor
{
public:
    // Flag bits: 0 and 1 written by the pedestrian display, 2 the marking flag.
    enum : u8
    {
        k_FlagShown = 1,
        k_FlagWalking = 2,
        k_FlagMarked = 4,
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

    // The cull step of the kind: the actor's, then, for a visible character of the main pass,
    // its level update. Called after the kind inherited the actor's handlers.
    static void s_RegisterHandlers(sgActionCtrl& controller);

    // The footsteps bone of the root, then the level-of-detail load; with a footsteps bone the
    // node is named after the root with "_C".
    bool Load(const sgNodePtr& root, sgGraphEngine& engine, bool force) override;
    // The mesh child takes the character's bounds; the level of the character's size on screen
    // (or the manager's forced one) is applied. Without a manager: reported, the coarsest level.
    void UpdateLod(const sgCullContext& context) override;

    const sgNodePtr& GetFootstepsBone() const { return m_pFootstepsBone; }
    u8 GetFlags() const { return m_uFlags; }
    void SetFlags(u8 flags) { m_uFlags = flags; }
    const mgColor& GetQuadColor() const { return m_QuadColor; }
    void SetQuadColor(const mgColor& colour) { m_QuadColor = colour; }

private:
    sgNodePtr m_pFootstepsBone;
    u8 m_uFlags = k_FlagShown | k_FlagWalking;
    mgColor m_QuadColor;
    f32 m_fQuadScale = 0.05f;
    f32 m_fQuadRange = 2.f;
};
typedef oxRefPtr<ggCharacter> ggCharacterPtr;

class ggVehicle : public ggLodActor
{
public:
    u32 GetClassID() const override { return ggEClassID_VEHICLE; }
    oxString& GetTypeName(oxString& out) const override;
    bool IsClassCompatible(u32 id) const override
    {
        return id == ggEClassID_VEHICLE || ggLodActor::IsClassCompatible(id);
    }
    // The brake lights: every car red light of the dummies switched when on differs from the
    // state set last (off at creation).
    void SetBrakeLights(bool on);
    bool GetBrakeState() const { return m_bBrake; }

private:
    bool m_bBrake = false;
};
typedef oxRefPtr<ggVehicle> ggVehiclePtr;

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
