#pragma once
// The cursor of the building editor: keeps a selection of layout elements shown by
// the display highlight, places new elements from prototypes or layout entries, and
// moves (left drag) or turns (right drag) the selected ones through the placement
// manager's editor element tool. Selection changes and edit steps go out as view
// commands (CursorBuildingEditor, CursorBEPlacement) and edition commands; the
// CursorBEPlacement command calls back the edit operations below.
#include "oxString.h"
#include "v3Cursor.h"

class dbCursorSelectionDisplay;
class vplPlacementEditorElement;
class vplPlacementManager;
struct vplPlacementRay;

class v3CursorBuildingEditor : public v3Cursor
{
public:
    enum : s32
    {
        E_MODE_PLACING = 0,
        E_MODE_IDLE = 1,
        E_MODE_MOVING = 2,
        E_MODE_TURNING = 3,
    };
    enum : u32
    {
        E_MODIFIER_CTRL = 0x1000000,
        E_MODIFIER_SHIFT = 0x4000000,
    };
    // A move or turn becomes a drag once it lasted longer than this (game seconds).
    static constexpr f32 s_fDragThreshold = 0.1f;

    v3CursorBuildingEditor();
    ~v3CursorBuildingEditor() override;

    // The placement manager of the view manager; idle mode. The editor element tool
    // follows this cursor.
    bool Init() override;
    bool Exit() override;
    // The display's selection highlight (and the placement manager when Init had none).
    bool Ignite() override;
    bool Stop() override;
    void Update(const cglTimeDesc& time) override;
    void Activate(bool active) override;
    void OnSelect(ceEntity* entity) override;
    void OnDeselect(ceEntity* entity) override;
    void OnDeselectAll() override;
    bool OnCursorArrow(const camEvent& event) override; // false: the cursor camera moves
    // Posts EditionPlaceEntity "REMOVE", whatever is selected.
    void OnCursorSuppr(const camEvent& event) override;
    void OnMouseMove(const camEvent& event) override;
    void OnMouseDownLeft(const camEvent& event) override;
    void OnMouseUpLeft(const camEvent& event) override;
    void OnMouseDownRight(const camEvent& event) override;
    bool OnMouseUpRight(const camEvent& event) override;

    // The edit operations of the CursorBEPlacement command.
    bool OpenPrototype(const char* path);
    bool StartEdit(ceEntity* entity, bool turn, const vplPlacementRay* ray);
    bool OpenEntry(const char* name);
    bool Validate(const vplPlacementRay* ray);
    void CancelEdit();

    s32 GetMode() const { return m_iMode; }
    // 0 Ctrl, 1 Shift, 2 both buttons, as last sent to the placement.
    bool GetModifier(u32 index) const;
    const oxString& GetPrototypePath() const { return m_sPrototypePath; }
    f32 GetDragTimer() const { return m_fDragTimer; }
    bool IsDragStarted() const { return m_bDragStarted; }
    // The placement manager the cursor works through (Init takes the view's).
    void SetPlacementManager(vplPlacementManager* manager);
    vplPlacementManager* GetPlacementManager() const { return m_pPlacementManager; }
    // The element tool goes with its placement manager: the cursor forgets both, so that its
    // Exit after the manager's reads neither.
    void OnToolDestroyed() { m_pPlacementManager = nullptr; }

private:
    void UpdateModifiers(const camEvent& event);
    void PostPlacement(const char* action);
    void PostSelection(const char* option);
    vplPlacementEditorElement* Tool() const;

    f32 m_fDragTimer = 0.f;
    bool m_bLeftPending = false;
    bool m_bDragStarted = false;
    bool m_bRightPending = false;
    bool m_bLastCtrl = false;
    bool m_bLastShift = false;
    bool m_bLastBoth = false;
    bool m_bCtrl = false;
    bool m_bShift = false;
    bool m_bBoth = false;
    bool m_bLeftDown = false;
    bool m_bRightDown = false;
    vplPlacementManager* m_pPlacementManager = nullptr;
    s32 m_iMode = E_MODE_PLACING;
    dbCursorSelectionDisplay* m_pHighlight = nullptr;
    oxString m_sPrototypePath;
};
