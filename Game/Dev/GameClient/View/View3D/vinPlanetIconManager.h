#pragma once
// ViewInterface's planet icons, declared in View3D: the earth-view cursor hovers and
// clicks them.
// Clickable icons on the planet of the planet view, placed by the Lua panels
// through the script table "PlanetMgr": every frame the icon nearest the mouse
// (among those facing the camera) is hovered, and the panels' handlers hear of
// roll-over, roll-out, press and release. The icons come from the atlas
// "Data/Interface/Panels/Planet/PlanetIconsAtlas.xml", loaded with the first one.
#include <memory>

#include <boost/shared_ptr.hpp>

#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "csScriptTarget.h"
#include "mmPnt.h"
#include "oxString.h"

class mgCamera;
class mgRenderContext;
class mgViewport;
class diIconRenderer;
class taNamedAtlas;
class vinIconRendererFactory;
class vinPlanetIconTable;
namespace ShaderDx11
{
class Shader;
}
namespace WrapperDx11
{
class Texture;
}

class vinPlanetIconManager : public cmBaseManager, public cmManagerInstance<vinPlanetIconManager>, public csScriptTarget
{
public:
    static constexpr const char* s_szInstanceName = "vinPlanetIconManager";
    static constexpr const char* s_szInstanceModule = "INTERFACE";
    static constexpr const char* s_szScriptTable = "PlanetMgr";
    static constexpr const char* s_szAtlas = "Data/Interface/Panels/Planet/PlanetIconsAtlas.xml";
    static constexpr const char* s_szAtlasTexture = "Data/Interface/Panels/Planet/PlanetIconsAtlas.tga";
    static constexpr const char* s_szShader = "PlanetIcon";

    vinPlanetIconManager();
    ~vinPlanetIconManager() override;

    // The icon table and the cameras' planet-icon scale, then the base's.
    bool Init() override;
    // The table, the icon renderer and the atlas go, then the base's.
    bool Exit() override;
    // "PlanetMgr" and the properties "IconSize" and "IconSizeRollOver", then the base's.
    bool Ignite(const cmIgniteContext& context) override;

    // The frame's picking: only in the planet scene, once the atlas is there and
    // while no button is held, with the mouse and the active camera.
    void Update();
    // Picking with that camera, viewport and mouse position (client pixels).
    void Pick(const mgCamera& camera, const mgViewport& viewport, const P2f& mouse);
    // The icons drawn by their renderer with the "PlanetIcon" shader, the engine's
    // view-projection and viewport size and the shader settings' planet-icon scale; nothing
    // before the first icon brought the renderer.
    void Render(const mgRenderContext* context);
    // The display's planet-scene pass (dbDisplayLinks): the instance's Render, when there is one.
    static void s_LinkRender(const mgRenderContext* context);
    // Forwarded by the earth-view cursor.
    void OnMouseDown();
    void OnMouseUp();

    // The script table's functions.
    s32 CreateIcon(const char* texture, f32 x, f32 y, f32 z);
    void DestroyIcon(s32 id);
    void SetIconTexture(s32 id, const char* texture);
    void SetIconVisible(s32 id, bool visible);
    void SetIconSize(s32 id, f32 size);
    // Every icon goes; none is hovered any more (no roll-out is called).
    void ClearAllIcons();
    void SetOnRollOver(const char* function) { m_sOnRollOver = function ? function : ""; }
    void SetOnRollOut(const char* function) { m_sOnRollOut = function ? function : ""; }
    void SetOnClickDown(const char* function) { m_sOnClickDown = function ? function : ""; }
    void SetOnClickUp(const char* function) { m_sOnClickUp = function ? function : ""; }
    // The region of the earth-view area display under the mouse (0 to 255); 0 while there is
    // no such display.
    s32 GetRegionUnderMouse() const;
    // A name other than the entered one is kept and marks the planet changed.
    void EnterPlanet(const char* name);

    // For the earth-view area display: the planet to show, and whether it
    // changed since the last look (the look clears it).
    const oxString& GetEnteredPlanet() const { return m_sEnteredPlanet; }
    bool TakePlanetChanged();

    s32 GetHoveredIcon() const { return m_iHoveredIcon; }
    bool IsButtonHeld() const { return m_bButtonHeld; }
    f32 GetIconSize() const { return m_fIconSize; }
    f32 GetIconSizeRollOver() const { return m_fIconSizeRollOver; }
    vinPlanetIconTable* GetTable() const { return m_pTable.get(); }
    // The renderer of the icons' billboards; null until the first icon brought the atlas.
    diIconRenderer* GetIconRenderer() const { return m_pRenderer.get(); }
    // True once the first icon brought the atlas.
    bool HasRenderer() const { return m_pAtlas != nullptr; }

private:
    void RegisterScript();
    bool SetUpRenderer();
    void RollOver(s32 id);
    void RollOut(s32 id);
    // The Lua global function of that name with the id; an empty name does nothing.
    void CallHandler(const oxString& function, s32 id);

    oxString m_sOnClickDown;
    oxString m_sOnClickUp;
    oxString m_sOnRollOver;
    oxString m_sOnRollOut;
    s32 m_iHoveredIcon = -1;
    f32 m_fIconSize = 128.0f;
    f32 m_fIconSizeRollOver = 192.0f;
    bool m_bButtonHeld = false;
    oxString m_sEnteredPlanet;
    bool m_bPlanetChanged = false;
    std::unique_ptr<taNamedAtlas> m_pAtlas;
    std::unique_ptr<diIconRenderer> m_pRenderer;
    boost::shared_ptr<ShaderDx11::Shader> m_pShader;
    boost::shared_ptr<WrapperDx11::Texture> m_pTexture;
    std::unique_ptr<vinIconRendererFactory> m_pFactory;
    // Declared last: its icons leave the renderer's batch before the renderer goes.
    std::unique_ptr<vinPlanetIconTable> m_pTable;
};
