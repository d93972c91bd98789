#pragma once
// The display body of one building: its model (or placeholder) wrapped in a building node, an
// actor when the model does not suit a building, or an empty graphic "EmptyBuilding" when nothing
// loads; placed in the game scene, moved, hidden, highlighted, cut while it rises, and led back
// to its owner through the node's owner record.
#include "doObject.h"

class dsNodeUserData;

class doBuilding : public doObject
{
public:
    doBuilding() = default;
    ~doBuilding() override;

    // Leaves the game scene's records and its parent, then STAGE2 to STAGE1.
    bool Shutdown() override;
    // Frees the owner record and lets the node go, then STAGE1 to INSTANCE.
    bool Destroy() override;
    // Loads and wraps the node and hands it to the game scene (unculled while not enabled).
    // True also when nothing could be loaded.
    bool Setup(const doObjectDesc& desc) override;
    void SetTransform(const mmTransform& transform) override;
    // The node's "Hidden" property; the object's visible flag is left as it is.
    void SetVisible(bool visible) override;
    void SetHighlight(bool on, const mgColor* colour) override;
    bool IsHighlighted() const override;
    sgNodePtr GetNodePtr() const override { return m_ptrNode; }

    // Whether Setup loaded the model or placeholder (not the empty stand-in).
    bool IsModelLoaded() const { return m_bModelLoaded; }
    // The z extent of the node's local box times its z scale.
    f32 GetHeight() const;
    // False draws the whole building again; true keeps the current cut.
    void EnableConstructionClip(bool on);
    void SetConstructionHeight(f32 height);
    // The cut of a building node; 0 for any other node.
    f32 GetConstructionHeight() const;
    // The display of a construction ratio (0 to 1): whole near 1, else cut at that share of the
    // height.
    void SetConstructionRatio(f32 ratio);
    // True hands the node to the game scene again with culling.
    void SetEnabled(bool on);
    bool IsEnabled() const { return m_bEnabled; }
    // Makes or reuses the node's owner record (kind 0) for that owner; nothing without a node
    // or an owner.
    void SetOwner(void* owner);

private:
    // Whether the node is there; reported (channel "DISPLAY") when not.
    bool CheckNode(const char* condition) const;
    dsNodeUserData* OwnerRecord() const;

    sgNodePtr m_ptrNode;
    bool m_bEnabled = false;
    bool m_bModelLoaded = false;
};
