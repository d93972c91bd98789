#pragma once
// ViewCommand's receivers, kept in ViewBase: the cursors below the commands and the
// view manager above them reach and fill them.
// What the view commands ask of the view's cursors, states, placement tools,
// picking, layer display and edited prototype. Those managers plug in their
// own receiver when they exist; this base answers as when nothing exists or
// is active: no ray, no state, empty selection, no active placement, no hit.
#include <vector>

#include "mmPnt.h"
#include "oxTypes.h"

class ceEntity;
template <class T>
class oxStringBasic;
typedef oxStringBasic<char> oxString;

// The cursor types the commands name.
enum vcmECursorKind : s32
{
    vcmECursorKind_PLAY = 0,
    vcmECursorKind_PLACEMENT = 1,
    vcmECursorKind_BUILDINGEDITOR = 2,
    vcmECursorKind_VISIT = 7,
};

// One hit of a pick along a ray, in distance order, as its display link gives it.
struct vcmPickHit
{
    enum : s32
    {
        E_KIND_NONE = -1,     // no node up the parents carries a link, or it holds nothing
        E_KIND_COMPONENT = 0, // a display component (its entity and component type)
        E_KIND_ENTITY = 1,
        E_KIND_OBJECT = 2, // another displayed object
    };
    s32 m_iKind = E_KIND_NONE;
    ceEntity* m_pEntity = nullptr;
    s32 m_iComponentType = -1;
    void* m_pObject = nullptr;
    bool m_bOwnerAlive = false; // for objects: the weak reference to the owner still locks
};

// What a data layer tells the information command.
struct vcmLayerInfo
{
    enum : s32
    {
        E_TYPE_ARRAY = 0,
        E_TYPE_TRANSPORT = 5,
        E_TYPE_TRANSPORTDIFFUSION = 6,
        E_TYPE_BITMAP = 7,
    };
    s32 m_iType = -1;
    f32 m_fGradient = 0.0f;
};

class vcmViewReceivers
{
public:
    virtual ~vcmViewReceivers() = default;

    // --- display cursor and picking
    virtual void GetCursorRay(P3f& origin, P3f& direction) const;
    virtual void Pick(const P3f& origin, const P3f& direction, std::vector<vcmPickHit>& hits);
    // The render passes' MetroRendering switch.
    virtual bool IsMetroRendering() const;
    // Whether an entity found under metro rendering may be picked (its layout's tags).
    virtual bool IsMetroPickable(ceEntity*) const { return false; }
    virtual bool IsGameSceneCurrent() const { return false; }
    virtual void SetInstancePicking(bool) {}
    // The actor zones' picking switch (their vehicles and characters answer picks while on).
    virtual void SetActorPicking(bool) {}

    // --- cursors
    virtual bool HasCursor(s32 /*kind*/) const { return false; }
    virtual s32 GetCurrentCursorKind() const { return -1; }
    virtual void SetCursor(s32 /*kind*/) {}
    virtual void SetCursorActive(s32 /*kind*/, bool /*active*/) {}
    virtual void SetPlacementCursorClass(const oxString&, const oxString&) {}
    virtual ceEntity* GetFirstSelected(s32 /*kind*/) const { return nullptr; }
    virtual bool IsSelected(s32 /*kind*/, ceEntity*) const { return false; }
    virtual void SetSelection(s32 /*kind*/, ceEntity*) {}

    // --- view states: -1 when no state has that exact name
    virtual s32 FindState(const char* /*name*/) const { return -1; }
    virtual void SetStateScreen(s32 /*state*/, const char* /*screen*/) {}
    virtual void SendStateMessage(s32 /*state*/, s32 /*index*/, const char* /*text*/) {}
    virtual s32 GetStateCursorKind(s32 /*state*/) const { return -1; }

    // --- placement
    virtual f32 GetHeightOffset() const { return 0.0f; }
    virtual f32 GetRotationAngle() const { return 0.0f; }
    virtual void SetHeightOffset(f32) {}
    virtual void SetRotationAngle(f32) {}
    // The level's ground as a rectangle of x and y; false when no level is loaded.
    virtual bool GetLevelArea(f32& /*minX*/, f32& /*minY*/, f32& /*maxX*/, f32& /*maxY*/) const { return false; }
    virtual void PlacementMouseDownLeft(const P3f&, const P3f&) {}
    virtual void PlacementMouseUpLeft(const P3f&, const P3f&) {}
    virtual void PlacementMouseDownRight(const P3f&, const P3f&) {}
    virtual bool IsPlacementActive() const { return false; }
    // The mode text to the tool of that index; true when it took it.
    virtual bool SetPlacementMode(s32 /*tool*/, const oxString&) { return false; }
    virtual void SetPlacementOptions(const oxString&) {}
    virtual void DestroyEntity(ceEntity*, bool /*charge*/) {}
    virtual void UpgradeEntity(ceEntity*, const oxString&) {}
    // Whether demolishing asks the player first; the hook's Lua function name (empty: none).
    virtual bool NeedsDestroyConfirmation(ceEntity*) const { return false; }
    virtual const char* GetDestroyConfirmationHook() const { return ""; }
    // Calls the hook with the entity's handle as its one argument.
    virtual void AskDestroyConfirmation(u32 /*handle*/) {}
    // The building that stands for a gem company member (itself when none).
    virtual ceEntity* GetCompanyBuilding(ceEntity* entity) const { return entity; }
    virtual bool HasEntity(u32 /*handle*/) const { return false; }
    virtual ceEntity* GetEntity(u32 /*handle*/) const { return nullptr; }
    virtual u32 GetEntityHandle(ceEntity*) const { return 0; }
    // Set false while a command file replays, true after.
    virtual void SetReplayFlag(bool) {}

    // --- layer display
    virtual bool FindLayer(const char* /*name*/, vcmLayerInfo&) const { return false; }
    virtual void PrepareLayerTexture(const char* /*name*/) {}
    virtual void HideLayer() {}
    virtual void ShowLayer(const char* /*name*/, const char* /*mode*/, bool /*visible*/) {}
    virtual void SetLayerGradient(f32) {}
    virtual void SetLayerRichness(s32) {}

    // --- edited prototype of the building editor
    // The element's parent element entity, null at the top (under the edited root).
    virtual ceEntity* GetParentElement(ceEntity*) const { return nullptr; }
    virtual ceEntity* GetEditedRoot() { return nullptr; }
    virtual bool IsEnabled(ceEntity*) const { return false; }
};
