#pragma once
// Exchange point between the game and an attached editor window: while it has
// the window's handle, selections, camera changes and changes of editable
// entities reach that window as command messages (WM_COMMAND, the command in
// wParam, the object concerned in lParam).
#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "tfWin32Fwd.h"

class cmeMessage;

class amaEditorExchangeManager : public cmBaseManager, public cmManagerInstance<amaEditorExchangeManager>
{
public:
    static constexpr const char* s_szInstanceName = "amaEditorExchangeManager";
    static constexpr const char* s_szInstanceModule = "APPLI";

    amaEditorExchangeManager();
    ~amaEditorExchangeManager() override;

    bool Init() override;
    bool Exit() override;
    // Base Ignite; listens to the view messenger when there is one.
    bool Ignite(const cmIgniteContext& context) override;
    // Drops the view messenger connection, then the base Stop.
    bool Stop() override;
    // Nothing of the editor goes into a scene save.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    bool CanSave(s32 sceneId) override;
    bool Reset(s32 sceneId) override;

    // Commands of WM_COMMAND the editor window receives.
    enum : u32
    {
        E_COMMAND_SELECT = 30,
        E_COMMAND_DESELECT = 31,
        E_COMMAND_CAMERA = 32,
        E_COMMAND_LAYOUT_ADDED = 60,
        E_COMMAND_LAYOUT_REMOVED = 61,
        E_COMMAND_LAYOUT_CHANGED = 62,
        E_COMMAND_ENTITY_ADDED = 70,
        E_COMMAND_ENTITY_REMOVED = 71,
        E_COMMAND_ENTITY_CHANGED = 72,
    };

    // The editor side hands its window here; null detaches it.
    void SetEditorWindow(HWND window) { m_hEditorWindow = window; }
    HWND GetEditorWindow() const { return m_hEditorWindow; }

    // Forwards one view message to the editor window; nothing without a window. The
    // camera change is posted (the window sees it once its queue is pumped), the
    // others are sent and handled before this returns.
    void OnViewMessage(const cmeMessage& message);

private:
    struct Connection;

    void Disconnect();
    void Send(u32 command, const void* object) const;
    // The edited layout's command first (60..62), then the entity's (70..72).
    void SendEntityCommands(u32 layoutCommand, u32 entityCommand, const cmeMessage& message) const;

    Connection* m_pConnection = nullptr; // to the view messenger, while ignited
    HWND m_hEditorWindow = nullptr;
};
