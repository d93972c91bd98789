#pragma once
// The cursor manager: owns one cursor of each v3ECursorType and one cursor camera
// of each v3ECursorCameraType (index = value), keeps which of each is active, and
// is the one way the input actions, the frame update and the view's selection
// messages reach them. The view manager makes it with its view context and
// initialises it at once. Its scene chunk holds the active cursor camera: the
// index as 4 bytes, then that camera's transform.
#include <boost/signals2/connection.hpp>

#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "oxVector.h"
#include "v3CursorTypes.h"

class cglTimeDesc;
class cmeMessage;
class v3Cursor;
class v3CursorCamera;
struct camEvent;
struct cbSettingTable;
struct vcmViewContext;

class v3CursorManager : public cmBaseManager, public cmManagerInstance<v3CursorManager>
{
public:
    static constexpr const char* s_szInstanceName = "v3CursorManager";
    static constexpr const char* s_szInstanceModule = "CURSORMANAGER";
    // The version of the scene chunk this manager writes and reads.
    static constexpr u16 k_uChunkVersion = 0;
    // The settings this class reads, with their defaults.
    static cbSettingTable s_GetSettings();

    // The context stays the view manager's: it is read when used, so what the view
    // manager fills in later (its messenger) is seen. Hands it to the cursors and
    // cursor cameras.
    explicit v3CursorManager(const vcmViewContext* context = nullptr);
    ~v3CursorManager() override;

    CM_DECLARE_MANAGER_PROPERTIES(v3CursorManager)

    // Base Init, then the nine cursors (made in the order 0 to 6, 8, 7) and the six
    // cursor cameras, each named by its value, numbered and initialised.
    bool Init() override;
    // Base Exit; every cursor and cursor camera exited and deleted.
    bool Exit() override;
    // PLAY and GAME become active (without Activate), the eight input actions are
    // declared in the GAME map and bound, the cursors and cameras ignited, the
    // crash flag read, and the view messages followed.
    bool Ignite(const cmIgniteContext& context) override;
    // Every cursor and camera stopped; no active ones.
    bool Stop() override;
    // Version 0 only. Load: a chunk too short for the index, or an index out of
    // range, is reported, the active camera stays and the load fails.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    // Every cursor's Reset with the value; true.
    bool Reset(s32 value) override;

    // An index not below the list's size is reported ("Cursor index out of range")
    // and changes nothing. Otherwise the old active cursor gets Activate(false), the
    // new one Activate(true), and the display cursor is told the type.
    void SetCursor(s32 index);
    // The same check; the camera of that index becomes active, nobody is told.
    void SetCursorCamera(s32 index);
    // The value name (or a number) of the enumeration; a text that does not parse
    // is reported (ErrorBuild) and changes nothing. False then.
    bool SetCursorByName(const char* name);
    bool SetCursorCameraByName(const char* name);

    // Null for an index out of range.
    v3Cursor* GetCursorByIndex(s32 index) const;
    v3CursorCamera* GetCursorCameraByIndex(s32 index) const;
    u32 GetCursorCount() const { return (u32)m_vpCursor.size(); }
    u32 GetCursorCameraCount() const { return (u32)m_vpCursorCamera.size(); }
    // The active ones; null before Ignite and after Stop.
    v3Cursor* GetCursorState() const { return m_pActiveCursor; }
    v3CursorCamera* GetCursorCamera() const { return m_pActiveCursorCamera; }
    bool IsCrashOnDelete() const { return m_bCrashOnDelete; }

    // Once a frame: the cursor requests and the removed entities of the previous
    // frame's messages, then the active cursor's and camera's updates.
    void Update(const cglTimeDesc& time);

    // The input actions (connected by Ignite); nothing without an active cursor.
    bool OnCursorSuppr(const camEvent& event);
    bool OnCursorEsc(const camEvent& event);
    bool OnCursorArrow(const camEvent& event);
    bool OnMouseMove(const camEvent& event);
    bool OnMouseDownLeft(const camEvent& event);
    bool OnMouseUpLeft(const camEvent& event);
    bool OnMouseDownRight(const camEvent& event);
    bool OnMouseUpRight(const camEvent& event);
    // Every view message at once: ONSELECT, ONDESELECT, ONDESELECTALL.
    void OnMessage(const cmeMessage& message);

protected:
    // The concrete cursor and cursor camera of a type (null past the list).
    virtual v3Cursor* CreateCursor(s32 type);
    virtual v3CursorCamera* CreateCursorCamera(s32 type);

private:
    void DeleteCursors();
    bool ReadScene(oxStreamIO& stream);
    bool WriteScene(oxStreamIO& stream);

    bool m_bCrashOnDelete = false;
    oxVector<v3Cursor*> m_vpCursor;
    v3Cursor* m_pActiveCursor = nullptr;
    const vcmViewContext* m_pViewContext = nullptr;
    oxVector<v3CursorCamera*> m_vpCursorCamera;
    v3CursorCamera* m_pActiveCursorCamera = nullptr;
    boost::signals2::connection m_MessageConnection;
};
