#pragma once
// The script manager the main controller creates: creates the script-table
// objects and drives their life cycle, runs the script folders at ignition, the
// start script named by "LuaRun" and its per-frame "_Process_", the network
// script every frame, and turns the framework's notifications into calls of the
// Lua tables SCENESERIALIZE and STATEMANAGER.
#include <vector>

#include "csScriptManager.h"
#include "oxString.h"

struct cbSettingTable;

class ascScriptBaseAPI;

class ascScriptManager : public csScriptManager
{
public:
    // The settings this class reads, with their defaults.
    static cbSettingTable s_GetSettings();
    // Number of script-table objects the manager creates, in their order.
    static constexpr u32 s_uApiSlots = 26;

    ascScriptManager(); // manager name "ascScriptManager"
    ~ascScriptManager() override;

    // Notification types turned into Lua calls. The path notifications (13, 21,
    // 22, 24) carry the path as a const char*; 15 carries the scene archive (cbSave).
    void OnNotify(s32 type, s32 param, void* data) override;
    bool Init() override;
    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    // The per-frame work: pending work, the network script, "_Process_".
    bool ProcessPending() override;
    bool Update() { return ProcessPending(); }

    void LoadingProgress(f32 percent);
    void LoadingSubProgress(f32 percent);

    // Runs every *.lua below the folder but those under its Exclude.xml entries.
    void RunScriptFolder(const oxString& folder);

    // An extra object created after the built-in ones (the test table); owned
    // and freed with OX_DELETE, so made with OX_NEW.
    // Only before Init.
    void AppendScriptApi(ascScriptBaseAPI* api);
    const std::vector<ascScriptBaseAPI*>& GetScriptApis() const { return m_vScriptApis; }
    bool IsProcessEnabled() const { return m_bProcessEnabled; }

    // Reports "NULL pointer!" when there is none.
    static ascScriptManager* s_GetInstance();

    // Seams filled by the layers that own the services: a loading frame drawn
    // outside the message loop (display), the current landscape name (display
    // level manager) and the view state manager's flag read after a load.
    static void (*s_pRenderLoadingFrame)();
    static const char* (*s_pLandscapeName)();
    static bool (*s_pViewStateFlag)();

private:
    void RunPendingLevelScript();
    void RunLoadingText(const char* method, const char* signature, ...);

    bool m_bProcessEnabled = false;
    oxString m_sPendingLevelScript;
    bool m_bPendingLevelScript = false;
    std::vector<ascScriptBaseAPI*> m_vScriptApis; // owned, in creation order
    ascScriptBaseAPI* m_pInterfaceApi = nullptr;
    std::vector<ascScriptBaseAPI*> m_vExtraApis; // waiting for Init
};
