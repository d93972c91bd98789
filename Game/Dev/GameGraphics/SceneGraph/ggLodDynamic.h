#pragma once
// The level-of-detail part of the LOD kinds, their second base: a listener (the level-of-detail
// manager's registration of the node) told when the node enters or leaves the graph, is shown
// or hidden, or moves.
#include <atomic>

#include "ggLodRenderObject.h"
#include "mshMesh.h"
#include "mshMeshIndirect.h"
#include "oxString.h"
#include "sgAction.h"
#include "sgNode.h"

class ggDummy;
struct ggDummyServices;
class ggLodDynamic;
struct mmAABB;
class sgGraphic;
class sgCullContext;

class ggLodListener
{
public:
    virtual ~ggLodListener() = default;
    virtual void OnLodAttached(ggLodDynamic& node) = 0;
    virtual void OnLodDetached(ggLodDynamic& node) = 0;
    virtual void OnLodHidden(ggLodDynamic& node, bool hidden) = 0;
    virtual void OnLodMoved(ggLodDynamic& node) = 0;
    // The node's particle dummies are to stop (a building drawn into the display's layer target).
    virtual void OnLodParticlesHidden(ggLodDynamic& node) { (void)node; }
};

class ggLodDynamic
{
public:
    ggLodDynamic() = default;
    // Deletes the dummy list.
    virtual ~ggLodDynamic();
    ggLodDynamic(const ggLodDynamic&) = delete;
    ggLodDynamic& operator=(const ggLodDynamic&) = delete;

    // Not owned; null stops the notices.
    void SetListener(ggLodListener* listener) { m_pListener = listener; }
    ggLodListener* GetListener() const { return m_pListener; }

    // A coarse level (L2 or L3) of a model with an L1 shows its level-1 textures reduced: each
    // is halved once (furniture, character and vehicle models, named "f_", "c_" or "v_", while
    // the result stays at least 512 wide) and shared through the texture cache under its name
    // followed by "_doWnX4". A missing mesh is reported as an error and answers false; callers
    // go on either way.
    virtual bool DownsampleLODTextures(const mshMeshPtr& mesh, const void* observer);
    // The width a level-1 texture of that width is reduced to (itself below 512).
    static u32 s_ReducedWidth(u32 width, bool repeat);

    // Finds the levels of the source; with loadNow the coarsest one is loaded at once (the
    // preload), and its textures reduced when it is L2 or L3. False when no level was found or
    // the preload did not load.
    bool LoadLods(const sgNodePtr& source, bool loadNow);
    const mshMeshIndirectPtr& GetPreloaded() const { return m_pPreloaded; }

    // ---- Levels 0 (L1, finest) to 3 (L4, coarsest); 255 is none
    static constexpr u8 k_NoLevel = 255;
    // The level names from the source's mesh children: a single mesh child is level 0; among
    // several, names ending in _L1 to _L4 (reported otherwise). True when a level was found;
    // worst and best follow.
    bool FindLods(const sgNodePtr& source);
    // With clamp, the level is brought to the worst one (as unsigned numbers, so -1 gives the
    // worst) and then to the next present coarser one; true when the current level changed.
    virtual bool SetLod(u32 level, bool clamp);
    // The length, in viewport units, of the projected diameter of the node's bounding box
    // across the camera's right axis.
    static f32 ComputeScreenSize(const sgCullContext& context, sgNode& node, const mmAABB& localBox);
    // Makes the node show the level (SetLod first); true when it changed.
    virtual bool ApplyLod(u32 level, bool clamp) { return SetLod(level, clamp); }
    // Chooses and applies this frame's level; nothing for a kind without a choice of its own.
    virtual void UpdateLod(const sgCullContext& context) { (void)context; }
    // Shows the coarsest level.
    virtual void ShowWorstLod() { ApplyLod(m_uWorstLevel, true); }
    // A level that arrived from the loader is shown; true when one was (none by default).
    virtual bool TakeArrivedLod() { return false; }

    // The render object of the kind (a plain level-of-detail one here).
    virtual ggLodRenderObjectPtr CreateRenderObject() const;
    // A fresh render object becomes the node's display state, replacing the previous one; it
    // carries the current level from then on.
    void AttachRenderObject(sgGraphic& node);
    const ggLodRenderObjectPtr& GetRenderObject() const { return m_pRenderObject; }

    // ---- Dummies: one list, its head here
    // A dummy for each child of the source, and each child of its mesh children, whose name
    // makes one (ggDummy::Create), its local transform the node's matrix, appended to the list.
    // The count of dummies made.
    virtual u32 LoadDummies(const sgNodePtr& source, const ggDummyServices& services);
    // Appends a dummy made elsewhere (an attachment such as a trail); the list owns it from then on.
    void AttachDummy(ggDummy* dummy);
    ggDummy* GetDummies() const { return m_pDummies; }

    u8 GetCurrentLod() const { return m_uCurrentLevel; }
    u8 GetWorstLod() const { return m_uWorstLevel; }
    u8 GetBestLod() const { return m_uBestLevel; }
    const oxString& GetLodName(u32 level) const { return m_aLevelNames[level < 4 ? level : 0]; }
    bool HasLod(u32 level) const { return level < 4 && !m_aLevelNames[level].IsEmpty(); }

protected:
    // The cull of a node with levels: the node kind's own cull (when there is one) first; a
    // node it accepts and that is visible takes this frame's level, with arrived levels taken
    // before and after, and hides when it has no level; a hidden node shows its preloaded worst
    // level. The answer is whether the traversal goes on below the node.
    bool CullLevels(sgGraphic& node, sgActionHandler cull, sgCullContext& context, const sgNodePtr* self);
    void NotifyAttached();
    void NotifyDetached();
    void NotifyHidden(bool hidden);
    void NotifyMoved();
    void NotifyParticlesHidden();

    // Set by a kind when a level's mesh arrived for the next cull to show, cleared when it is
    // taken: a cull asks the kind to take one only while it is set.
    std::atomic<bool> m_bArrived{false};
    u8 m_uCurrentLevel = k_NoLevel;
    ggDummy* m_pDummies = nullptr;
    mshMeshIndirectPtr m_pPreloaded;
    ggLodRenderObjectPtr m_pRenderObject;

private:
    ggLodListener* m_pListener = nullptr;
    u8 m_uWorstLevel = 0;
    u8 m_uBestLevel = 0;
    oxString m_aLevelNames[4];
};
