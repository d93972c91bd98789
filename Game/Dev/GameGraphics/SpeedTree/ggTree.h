#pragma once
// The scene node of one tree: it holds one tree instance and keeps the instance's place, scale
// and heading in step with the node's world transform. The node draws nothing itself: the tree
// instances are drawn together by model.
#include "ggNodeKinds.h"
#include "stBaseTree.h"

class sgActionCtrl;
class sgAction;
class stTreeInstance;

class ggTree : public ggTGraphicKind<ggEClassID_TREE, true>
{
public:
    ggTree();
    ~ggTree() override;
    oxString& GetTypeName(oxString& out) const override;

    // Takes the instance of a loaded model: the node gets the model's bounding sphere and box
    // and the model's path as its name, and is invalidated. A null instance leaves the node
    // without one (and its bounds as they are).
    void SetInstance(const oxRefPtr<stTreeInstance>& instance);
    const oxRefPtr<stTreeInstance>& GetInstance() const { return m_pInstance; }
    // A new instance of the model from the tree manager (SetInstance); false, and no instance,
    // without a manager or when the model does not load.
    bool LoadModel(const oxString& path);
    // Gives the instance another model (it moves to that model's instances), and the node that
    // model's bounds; the forest holding the node files it under the new model. Nothing without
    // an instance or with a null model.
    void SetModel(const stBaseTreePtr& model);
    // The shadow pass (8): the instance takes the split being rendered; other passes change
    // nothing.
    void OnPass(u32 pass);

    // The cull handler of the tree kind: a tree without instance, with the trees switched off,
    // or a city tree while city trees are hidden is not visible; any other is handed to the
    // tree manager, one outside the frustum with its instance's flag bit 6 set.
    static bool s_OnVisibility(const sgNodePtr& node, void* param, sgAction& action);
    static void s_RegisterHandlers(sgActionCtrl& controller);

    // The world update of the graphic node; when it ran, the instance takes the new world
    // transform.
    void UpdateWorldMatrix() override;

private:
    oxRefPtr<stTreeInstance> m_pInstance;
};
typedef oxRefPtr<ggTree> ggTreePtr;
