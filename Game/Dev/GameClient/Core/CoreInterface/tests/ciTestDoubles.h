/*
 * Each object sets up global state in its constructor, so a test creates them before running the
 * code that reaches the engine, commands or settings through those globals. The test steers the
 * doubles through their public fields, then reads the counters, statistics and posted commands
 * back from the same fields. The engine and the settings undo their set-up in their destructors,
 * so they must outlive the code that uses them.
 */
#pragma once
// Engine and command-manager doubles for the interface tests, and the settings
// and string table they need.
#include <fstream>
#include <string>
#include <vector>

#include "TestSupport/tfStringTable.h"
#include "TestSupport/tfTestSupport.h"
#include "cbGlobalSettings.h"
#include "ccmGameCommandLink.h"
#include "ciEngineLink.h"
#include "mpPropertyManager.h"
#include "tfD3D11.h"

// An engine with a real stand-in device and switches the test sets.
class ciTestEngine : public ciEngineLink
{
public:
    bool m_bAdvance = true;
    bool m_bRender = true;
    f32 m_fWidth = 800.0f;
    f32 m_fHeight = 600.0f;
    ID3D11Device* m_pDevice = nullptr;
    ID3D11DeviceContext* m_pContext = nullptr;
    // Locks minus unlocks: lock, lock, unlock leaves 1, and a balanced run ends at 0.
    int m_iLocks = 0;
    int m_iRestores = 0;
    u32 m_uTriangles = 0;
    u32 m_uPrimitives = 0;
    // Holds the last handler connected, which the test calls itself to play the event; calling it
    // while empty throws std::bad_function_call.
    std::function<void()> m_fnLost;
    std::function<void()> m_fnResize;

    ciTestEngine()
    {
        // Both pointers stay null if creation fails, hence the null tests in the destructor.
        D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION, &m_pDevice,
                          nullptr, &m_pContext);
        s_SetInstance(this);
    }
    ~ciTestEngine() override
    {
        // Cleared before the releases, so the link no longer leads to an engine whose device is
        // gone.
        s_SetInstance(nullptr);
        if (m_pContext)
            m_pContext->Release();
        if (m_pDevice)
            m_pDevice->Release();
    }
    bool CanAdvanceInterface() const override { return m_bAdvance; }
    bool CanRenderInterface() const override { return m_bRender; }
    void GetScreenSize(f32& width, f32& height) const override
    {
        width = m_fWidth;
        height = m_fHeight;
    }
    // Adds no reference: the engine keeps ownership and the caller must not release the result.
    ID3D11Device* GetDX11Device() const override { return m_pDevice; }
    void LockDeviceContext() override { ++m_iLocks; }
    void UnlockDeviceContext() override { --m_iLocks; }
    void RestoreRenderStates() override { ++m_iRestores; }
    void SetInterfaceStatistics(u32 triangles, u32 primitives) override
    {
        m_uTriangles = triangles;
        m_uPrimitives = primitives;
    }
    void ConnectOnLostDevice(const std::function<void()>& handler) override { m_fnLost = handler; }
    void ConnectOnWindowResize(const std::function<void()>& handler) override { m_fnResize = handler; }
};

// Records the commands the interface posts, standing in for the game command manager.
class ciTestCommands : public ccmGameCommandLink
{
public:
    struct Posted
    {
        std::string m_sType;
        std::string m_sA1;
        std::string m_sA2;
    };
    bool m_bFullRecord = true;
    bool m_bReplaying = false;
    std::vector<Posted> m_vPosted;

    ciTestCommands() { s_Register(this); }
    bool IsFullRecord() const override { return m_bFullRecord; }
    bool IsReplaying() const override { return m_bReplaying; }
    bool IsRecording() const override { return !m_bReplaying; }
    bool PostCommandByName(const char* typeName, const char* a1, const char* a2) override
    {
        // A std::string cannot be built from null, so null is recorded as "" and a test cannot
        // tell the two apart.
        m_vPosted.push_back(Posted{typeName ? typeName : "", a1 ? a1 : "", a2 ? a2 : ""});
        return true;
    }
};

// Settings made fresh for a test (with the property manager and string table they need).
class ciTestSettings
{
public:
    ciTestSettings()
    {
        tfEnsureStringTable();
        // Remembered so that the destructor leaves alone a property manager that was there before.
        m_bOwnProperties = mpPropertyManager::s_GetInstance() == nullptr;
        if (m_bOwnProperties)
            mpPropertyManager::Create(false);
        mpPropertyManager::s_GetInstance()->RegisterTypes();
        cbGlobalSettings::Create();
    }
    ~ciTestSettings()
    {
        // The settings go first because they were created on top of the property manager.
        cbGlobalSettings::Destroy();
        if (m_bOwnProperties)
            mpPropertyManager::Destroy();
    }
    cbGlobalSettings& Get() { return *cbGlobalSettings::s_GetInstance(); }

private:
    bool m_bOwnProperties = false;
};

// Relative, so the tests must run from the directory that holds Game.
inline const char* ciTestDataDir() { return "Game/Dev/GameClient/Core/CoreInterface/tests/data"; }
inline std::string ciTestData(const char* name) { return std::string(ciTestDataDir()) + "/" + name; }
