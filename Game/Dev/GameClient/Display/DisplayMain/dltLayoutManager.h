#pragma once
// The layout display manager: each tick it turns the buildings and surfaces that the last drawn
// traversal found visible into candidates (the entity's layouts component and its squared
// distance from the camera), hands the components to the layout controller as this frame's
// visible layouts and the candidates to the layout visibility manager, which it owns and to
// which it forwards its notifications, Ignite, Stop, CanSave, Reset and scene chunk. Named for
// DisplayLayout, it stands beside the display manager, whose traversal, camera and scene it reads
// each tick and which creates and updates it.
#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "dltLayoutVisibilityTypes.h"
#include "mmPnt.h"
#include "oxVector.h"
#include "sgNode.h"

class cglTimeDesc;
class dltLayoutVisibilityManager;
class dsDisplayTraversal;
class sltCoLayouts;

class dltLayoutManager : public cmBaseManager, public cmManagerInstance<dltLayoutManager>
{
public:
    static constexpr const char* s_szInstanceName = "dltLayoutManager";
    static constexpr const char* s_szInstanceModule = "DISPLAY";
    static constexpr s32 k_iLayoutsComponent = 18; // SLTCOLAYOUTS
    // How far before its position a node without bounding sphere counts.
    static constexpr f32 k_fPositionReach = 30.0f;

    dltLayoutManager();
    ~dltLayoutManager() override;

    void OnNotify(s32 type, s32 param, void* data) override;
    // The base's, then the visibility manager made and initialised: the AND of both.
    bool Init() override;
    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    // A chunk of version 0 holding the visibility manager's; an empty one reads as nothing.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    bool CanSave(s32 arg) override;
    bool Reset(s32 arg) override;

    // The tick: the pass over the display manager's current scene type, last drawn traversal
    // and display camera.
    virtual void Update(const cglTimeDesc& time);
    // The pass over given inputs: outside the game scene the controller's visible list is
    // emptied and nothing else happens; else the traversal's buildings, roads and object list
    // give the candidates, and the object list is emptied.
    void UpdateFrom(const cglTimeDesc& time, s32 sceneType, dsDisplayTraversal* traversal, const P3f& camera,
                    const P3f& direction);

    // The candidate of one visible node: its owner's entity's layouts component (none without
    // owner, valid entity or layouts component) and the squared distance from the camera to the
    // node's world sphere's point nearest along the view (c - r x D), or, for a node that is not
    // a graphic, to the entity's position less 30 x D (no candidate without position).
    static dltLayoutVisibilityCandidate s_MakeCandidate(const sgNodePtr& node, const P3f& camera, const P3f& direction);

    dltLayoutVisibilityManager* GetVisibilityManager() const { return m_pVisibility; }

    CM_DECLARE_MANAGER_PROPERTIES(dltLayoutManager)

private:
    void AddCandidate(const sgNodePtr& node, const P3f& camera, const P3f& direction,
                      oxVector<sltCoLayouts*>& components, oxVector<dltLayoutVisibilityCandidate>& candidates);

    dltLayoutVisibilityManager* m_pVisibility = nullptr;
    // The pass's lists when the container bank is not there.
    oxVector<sltCoLayouts*> m_vOwnComponents;
    oxVector<dltLayoutVisibilityCandidate> m_vOwnCandidates;
};
