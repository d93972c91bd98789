#pragma once
// The cursor of placement (type PLACEMENT): while it is the active cursor a tool of
// the placement manager is open. Becoming active opens the placement for the
// cursor's design class; mouse moves hand the display cursor's ray to the tool
// (with Shift held they raise and turn the preview instead); the buttons and
// Escape post CursorPlacement commands, which the command system runs at the next
// fixed step. Another cursor taking over closes the placement it opened.
#include "oxString.h"
#include "v3Cursor.h"

class dbCursorManager;
class vplPlacementManager;

class v3CursorPlacement : public v3Cursor
{
public:
    v3CursorPlacement();
    ~v3CursorPlacement() override;

    // The v3Cursor set plus "PlacementClass" (read-only).
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;

    // Hands the cursor's view context to the view commands.
    bool Init() override;
    // Empties the view commands' context when it is still the cursor's.
    bool Exit() override;
    // Takes the placement manager: the live one (not owned).
    bool Ignite() override;
    bool Stop() override;
    // While open: the placement manager's frame update.
    void Update(const cglTimeDesc& time) override;
    // True: opens the placement for the class (see the source); false: closes the
    // placement this cursor opened, and nothing else.
    void Activate(bool active) override;
    bool OnCursorArrow(const camEvent& event) override; // false: the cursor camera moves
    void OnCursorSuppr(const camEvent& event) override;
    // While open: posts "MouseDownRight", as a right click does.
    bool OnCursorEsc(const camEvent& event) override;
    void OnMouseMove(const camEvent& event) override;
    void OnMouseDownLeft(const camEvent& event) override;
    void OnMouseUpLeft(const camEvent& event) override;
    void OnMouseDownRight(const camEvent& event) override;

    // Each copies the text unless it is the member itself.
    void SetPlacementClass(const oxString& text);
    void SetPlacementOptions(const oxString& text);
    const oxString& GetPlacementClass() const { return m_strPlacementClass; }
    const oxString& GetPlacementOptions() const { return m_strPlacementOptions; }
    bool IsOpen() const { return m_bOpen; }
    vplPlacementManager* GetPlacementManager() const { return m_pPlacementManager; }
    // The placement manager a test gives instead of the live one.
    void SetPlacementManager(vplPlacementManager* manager) { m_pPlacementManager = manager; }

    // Whether a class names a file below Data/Design: relative, no drive or "..",
    // and starting with that folder (any case).
    static bool s_IsDesignClass(const char* path);

    static mpPropertySet<v3CursorPlacement>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<v3CursorPlacement>& set);
    static mpPropertySet<v3CursorPlacement>* ms_pPropertySet;

private:
    // The CursorPlacement command (flag 1) with that text and no second argument.
    void Post(const char* text) const;
    dbCursorManager* GetDisplayCursor() const;

    oxString m_strPlacementClass;
    bool m_bOpen = false;
    oxString m_strPlacementOptions;
    vplPlacementManager* m_pPlacementManager = nullptr;
};
