#pragma once
// Node controllers: timed changes of a scene node's drawing, grouped by kind and started on a
// node by one call. The kind of a building being destroyed (ggENodeControllerKind_DESTRUCTION)
// greys the building with the dust of its demolition. The graphics root keeps the running
// controllers and steps them once a frame; each holds a counted reference to its node, so a
// controller never draws from freed memory, and one whose node has left the scene is refused.
#include <memory>
#include <vector>

#include "oxTypes.h"
#include "sgNode.h"

enum ggENodeControllerKind : u32
{
    ggENodeControllerKind_CONSTRUCTION = 1,
    ggENodeControllerKind_DESTRUCTION = 2,
    ggENodeControllerKind_COUNT = 3,
};

class ggNodeController
{
public:
    ggNodeController(const sgNodePtr& node, u32 kind) : m_pNode(node), m_uKind(kind) {}
    virtual ~ggNodeController() = default;
    ggNodeController(const ggNodeController&) = delete;
    ggNodeController& operator=(const ggNodeController&) = delete;

    // One step of dt seconds; false once the controller is done (its last look stays).
    virtual bool Update(f32 dt) = 0;
    // The node's drawing given back as it was before the controller started.
    virtual void Stop() {}
    u32 GetKind() const { return m_uKind; }
    const sgNodePtr& GetNode() const { return m_pNode; }

protected:
    sgNodePtr m_pNode;
    u32 m_uKind;
};

// A building's demolition dust: its dirt switched on and its intensity brought from the value
// it had up to 1 over k_fDuration seconds.
class ggBuildingDestructionController : public ggNodeController
{
public:
    static constexpr f32 k_fDuration = 2.f;
    explicit ggBuildingDestructionController(const sgNodePtr& building);
    bool Update(f32 dt) override;
    void Stop() override;

private:
    bool m_bDirtBefore = false;
    f32 m_fIntensityBefore = 0.f;
    f32 m_fTime = 0.f;
};

class ggNodeControllers
{
public:
    // The node's controllers of the kind started (a building node, class 32, has the dust of
    // its destruction kind); the count started, 0 for a node without controllers of the kind.
    // A null node, a node that is in no scene any more (no parent) or a kind outside the table
    // is refused with an Error and starts nothing. A node's running controllers of the kind are
    // not started twice.
    u32 Start(const sgNodePtr& node, u32 kind);
    // The running controllers of the node and kind stopped, each giving the node back as it
    // was; the count stopped.
    u32 Stop(const sgNodePtr& node, u32 kind);
    // Every running controller stepped; a finished one is dropped. One whose node has left the
    // scene is refused with an Error and dropped without touching the node again.
    void Update(f32 dt);
    u32 GetRunningCount() const { return (u32)m_vRunning.size(); }
    u32 CountRunning(const sgNode* node, u32 kind) const;
    // Every running controller dropped as it stands (between cities).
    void Clear() { m_vRunning.clear(); }

private:
    std::vector<std::unique_ptr<ggNodeController>> m_vRunning;
};
