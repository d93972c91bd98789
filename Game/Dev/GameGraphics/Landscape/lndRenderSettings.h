#pragma once
// What the terrain shows and how: the technique the terrain shader draws with (by render mode),
// whether the quadtree terrain (display flag 1) or the draft landscape (0) is shown, the draft's
// two colours, and the shader settings and event manager the terrain reaches through it.
#include "mpColor.h"
#include "oxTypes.h"

class ggShaderSettings;
class lndEventManager;

class lndRenderSettings
{
public:
    lndRenderSettings();
    virtual ~lndRenderSettings();
    lndRenderSettings(const lndRenderSettings&) = delete;
    lndRenderSettings& operator=(const lndRenderSettings&) = delete;

    // A null manager is an assertion on "CORE"; it is stored anyway.
    virtual void SetEventManager(lndEventManager* eventManager);
    // Render mode 0 "t0", 1 "tWireframe", 2 "tSimInfosTextureLandscapeEditor", 3 "tMaterialEdit",
    // any other "t0".
    virtual const char* GetTechniqueName() const;

    void SetShaderSettings(ggShaderSettings* settings) { m_pShaderSettings = settings; }
    ggShaderSettings* GetShaderSettings() const { return m_pShaderSettings; }
    lndEventManager* GetEventManager() const { return m_pEventManager; }
    const mgColor& GetTopColor() const { return m_TopColor; }
    const mgColor& GetBottomColor() const { return m_BottomColor; }
    s32 GetDisplayFlag() const { return m_iDisplayFlag; }
    // A changed flag raises the event manager's landscape signal, so that the landscape switches
    // between its draft and its terrain (lndLandscape::OnEvent).
    void SetDisplayFlag(s32 flag);
    s32 GetRenderMode() const { return m_iRenderMode; }
    void SetRenderMode(s32 mode) { m_iRenderMode = mode; }
    u8 GetByte() const { return m_uByte; }
    // The editor's grid overlay over the terrain, off at start.
    bool m_bGridVisible = false;

private:
    u8 m_uByte = 0;
    mgColor m_TopColor{191, 235, 251, 255};
    mgColor m_BottomColor{57, 87, 98, 255};
    ggShaderSettings* m_pShaderSettings = nullptr;
    lndEventManager* m_pEventManager = nullptr;
    s32 m_iDisplayFlag = 1;
    s32 m_iRenderMode = 0;
};
