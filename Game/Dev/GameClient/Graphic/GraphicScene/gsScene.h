#pragma once
// One display scene: a named root node under the scene-graph engine's root, and the extent
// of its culling tree. The tree's edits are guarded by the scene's own lock; until the game
// has a culling tree the scene keeps its extent and how often it was built.
#include <mutex>

#include "oxRefCounted.h"
#include "oxString.h"
#include "sbScene.h"
#include "sgNode.h"

class gsScene : public oxRefCounted
{
public:
    gsScene() = default;
    ~gsScene() override;
    gsScene(const gsScene&) = delete;
    gsScene& operator=(const gsScene&) = delete;

    void SetName(const char* name);
    const oxString& GetName() const { return m_sName; }

    // A new root node named after the scene; false when it has one already.
    bool CreateRoot();
    void RemoveRoot();
    const sgNodePtr& GetRoot() const { return m_pRoot; }

    // Builds the culling tree for that extent (in place of any previous one).
    bool CreateCullingTree(const sbSceneDimension& dimension);
    void RemoveCullingTree();
    // Empties the tree, under the tree's lock.
    void ResetCullingTree();
    // The tree's per-tick step.
    virtual void UpdateCullingTree();

    bool HasCullingTree() const { return m_bHasTree; }
    const sbSceneDimension& GetTreeDimension() const { return m_TreeDimension; }
    u32 GetTreeBuildCount() const { return m_uTreeBuilds; }
    u32 GetTreeResetCount() const { return m_uTreeResets; }
    u32 GetTreeUpdateCount() const { return m_uTreeUpdates; }

private:
    oxString m_sName;
    sgNodePtr m_pRoot;
    mutable std::mutex m_TreeLock;
    bool m_bHasTree = false;
    sbSceneDimension m_TreeDimension;
    u32 m_uTreeBuilds = 0;
    u32 m_uTreeResets = 0;
    u32 m_uTreeUpdates = 0;
};
typedef oxRefPtr<gsScene> gsScenePtr;
