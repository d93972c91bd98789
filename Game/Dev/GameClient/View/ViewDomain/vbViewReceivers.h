#pragma once
// The view commands' receivers in the program: the state manager answers the
// state questions, the cursor manager the cursor and selection ones, the display
// cursor the ray, the editable data the building editor's, and the placement
// manager the placement ones (each as the base answers while its manager does not
// exist).
#include "vcmViewReceivers.h"

class vbStateManager;
class vplPlacementManager;

class vbViewReceivers : public vcmViewReceivers
{
public:
    explicit vbViewReceivers(vbStateManager* states) : m_pStates(states) {}

    // --- view states
    s32 FindState(const char* name) const override;
    void SetStateScreen(s32 state, const char* screen) override;
    void SendStateMessage(s32 state, s32 index, const char* text) override;
    // The cursor type the state uses: the landscape state's chosen cursor (its first, or
    // PARTICLES); -1 for a state that names none, or no state of that id.
    s32 GetStateCursorKind(s32 state) const override;

    // --- display cursor: its current mouse ray
    void GetCursorRay(P3f& origin, P3f& direction) const override;

    // --- cursors, by cursor type
    bool HasCursor(s32 kind) const override;
    s32 GetCurrentCursorKind() const override;
    void SetCursor(s32 kind) override;
    void SetCursorActive(s32 kind, bool active) override;
    void SetPlacementCursorClass(const oxString& placementClass, const oxString& options) override;
    ceEntity* GetFirstSelected(s32 kind) const override;
    bool IsSelected(s32 kind, ceEntity* entity) const override;
    // The cursor selects only that entity (null: nothing), through the view messages.
    void SetSelection(s32 kind, ceEntity* entity) override;

    // --- picking: the display's pick along the ray, each hit's owner found up the node's
    // parents; the actor zones' switch; the game scene
    void Pick(const P3f& origin, const P3f& direction, std::vector<vcmPickHit>& hits) override;
    void SetActorPicking(bool on) override;
    bool IsGameSceneCurrent() const override;

    // --- placement
    f32 GetHeightOffset() const override;
    f32 GetRotationAngle() const override;
    void SetHeightOffset(f32 value) override;
    void SetRotationAngle(f32 value) override;
    // The height layer's map, centred on the origin.
    bool GetLevelArea(f32& minX, f32& minY, f32& maxX, f32& maxY) const override;
    void PlacementMouseDownLeft(const P3f& origin, const P3f& direction) override;
    void PlacementMouseUpLeft(const P3f& origin, const P3f& direction) override;
    void PlacementMouseDownRight(const P3f& origin, const P3f& direction) override;
    bool IsPlacementActive() const override;
    bool SetPlacementMode(s32 tool, const oxString& mode) override;
    void SetPlacementOptions(const oxString& options) override;
    void DestroyEntity(ceEntity* entity, bool charge) override;
    void UpgradeEntity(ceEntity* entity, const oxString& prototype) override;
    // The delete event's Lua function of the placement rules, when it is a plain name.
    const char* GetDestroyConfirmationHook() const override;
    // The placement rules' delete event with the handle.
    void AskDestroyConfirmation(u32 handle) override;
    // The entity's construction state asks before it is destroyed.
    bool NeedsDestroyConfirmation(ceEntity* entity) const override;
    bool IsEnabled(ceEntity* entity) const override;
    // The script handles of the application entity manager (through the links records).
    bool HasEntity(u32 handle) const override;
    ceEntity* GetEntity(u32 handle) const override;
    u32 GetEntityHandle(ceEntity* entity) const override;
    // False while recorded commands replay: the click guard is off then.
    void SetReplayFlag(bool guarded) override;

    // --- layer display: the simulation's layers shown through the layer display manager
    bool FindLayer(const char* name, vcmLayerInfo& out) const override;
    // The grid or picture of the layer becomes the texture the texture display shows.
    void PrepareLayerTexture(const char* name) override;
    // Every layer display hidden.
    void HideLayer() override;
    // The display of that mode shown or hidden for the layer of that name (none: nothing).
    void ShowLayer(const char* name, const char* mode, bool visible) override;
    void SetLayerGradient(f32 gradient) override;
    void SetLayerRichness(s32 richness) override;

    // --- edited prototype of the building editor
    ceEntity* GetParentElement(ceEntity* element) const override;

private:
    static vplPlacementManager* Placement();

    vbStateManager* m_pStates;
};
