#pragma once
// The planet view's scene node (class 45): what it draws of the planet manager's state. The
// main pass draws the sea, the beaches and continents (or the quick map), then the selection and
// hover highlights of the display mode; the pass after the scene draws the atmosphere, whose
// "EyeDistance" follows the camera's distance from the planet centre. The sun point follows
// the camera sideways and behind it.
#include <boost/shared_ptr.hpp>

#include "Texture.h"
#include "ggNodeKinds.h"
#include "mmPnt.h"
#include "oxString.h"
#include "oxTypes.h"
#include "oxVector.h"

class ggPlanetManager;
class ggPlanetContinent;
class mgEngineDx;
class sgRenderContext;
namespace WrapperDx11
{
class Effect;
class VertexBuffer;
class IndexBuffer;
class VertexDeclaration;
} // namespace WrapperDx11

class ggPlanet : public ggTGraphicKind<ggEClassID_PLANET, true>
{
public:
    static constexpr f32 kSunSide = 15.0f;
    static constexpr f32 kSunBack = -5.0f;
    static constexpr f32 kSunHeight = 2.0f;
    static constexpr const char* kEffectPath = "Data/Shader/Planet.fx";
    static constexpr const char* kNoisePath = "Data/Gfx/Planet/Mask/Planet_Noise_Tile01.png";
    static constexpr const char* kBeachPath = "Data/Gfx/Planet/Textures/Planet_Beach_Tile01.png";
    static constexpr const char* kCloudsPath = "Data/Gfx/Planet/Earth_Clouds.tga";
    // The sphere's rings from pole to pole and segments around.
    static constexpr u32 kRings = 24;
    static constexpr u32 kSegments = 48;

    ggPlanet();
    ~ggPlanet() override;

    // One draw of the main pass: the technique and the continent (-1: the whole sphere).
    struct Step
    {
        const char* m_pTechnique;
        s32 m_iContinent;
        bool operator==(const Step& o) const;
    };
    // What the main pass draws from the planet's state.
    struct State
    {
        // Per continent, its group (0: none).
        oxVector<u32> m_vGroups;
        s32 m_iSelected = -1;
        s32 m_iHovered = -1;
        s32 m_iDisplayMode = 0;
        bool m_bQuick = false;
        bool m_bBeaches = true;
    };

    oxString& GetTypeName(oxString& out) const override
    {
        out = "ggPlanet";
        return out;
    }

    // The main pass's draws in order: "tSea"; then either "tQuick" (quick mode in display mode
    // 0) or "tBeach" for every continent when the beaches are on and "tContinent" for every
    // continent; then mode 1: the selected continent with "tContinentSelected"; mode 2: every
    // continent of the selected one's group (none when ungrouped) with
    // "tContinentGroupSelected"; modes 1 and 2: the hovered continent with "tContinentHovered".
    // An index outside the continents draws nothing.
    static void s_PlanMainPass(const State& state, oxVector<Step>& out);
    // The main pass's state read from the planet manager (hovered: the picked continent).
    static void s_ReadState(const ggPlanetManager& planet, s32 displayMode, State& out);
    // (clamp(d, 1.2, 1.5) - 1.2) / 0.3, capped at 1.
    static f32 s_EyeDistance(f32 distance);
    // The sun's target from the camera position and its horizontal direction: the position plus
    // 15 times the direction turned a quarter turn, minus 5 times the direction.
    static P2f s_SunTarget(const P2f& cameraPosition, const P2f& cameraDirection);

    // The sun point moves a tenth (times min(1, blend)) of the way towards the target, keeping
    // the target's length; it starts at the first target. The answer is "SunPos".
    P3f StepSun(const P2f& cameraPosition, const P2f& cameraDirection, f32 blend);

    // The planet drawn (the manager's state), the display mode (0 to 3).
    void SetPlanet(ggPlanetManager* planet);
    ggPlanetManager* GetPlanet() const { return m_pPlanet.Get(); }
    void SetDisplayMode(s32 mode) { m_iDisplayMode = mode; }
    s32 GetDisplayMode() const { return m_iDisplayMode; }
    // The model hung under the node: it must hold exactly one mesh (else the "DISPLAY" assertion
    // "There should be one mesh...") and that mesh exactly one shader (else "There should be one
    // shader..."); the first of each is kept. False when there is no mesh or no shader.
    bool SetModel(const sgNodePtr& model);
    const sgNodePtr& GetModelMesh() const { return m_pModelMesh; }
    // The effect, the unit sphere's buffers and the noise, beach and clouds textures of the
    // files that exist; false without an engine or when the effect or the buffers are not made.
    bool InitResources();
    // The main pass: the plan of s_PlanMainPass drawn step by step on the sphere, each continent
    // with "ContinentTex", "ContinentProj", "fScale", "ProjPos" and its fill textures bound. In
    // quick mode with display mode 0 the planet's map (read once from the planet's texture path,
    // which is then cleared) is bound as "UnwrapTex" and the cube of the last RenderCubeMap as
    // "CubeTex"; otherwise that cube is dropped.
    // A continent facing away from the camera (its direction against the camera's position from
    // the centre) is skipped. The answer is the number of steps drawn.
    u32 RenderMainPass(const P3f& cameraPosition, const P2f& cameraDirection);
    // The pass after the scene: the overlay in display modes 0 and 3, the transport lines, then
    // the atmosphere with "CloudsTex", "fTime" and "EyeDistance" when the clouds exist.
    void RenderAfterScene(const P3f& cameraPosition);
    // The draw handler: the pass of mask 1 draws the main pass, the pass of mask 2 the pass after
    // the scene, both from the engine's camera; other passes draw nothing. A save of the planet's
    // maps asked of the planet manager is done first, in the pass of mask 1.
    void Render(sgRenderContext& context) override;
    // The continents drawn from the centre into the six faces of a cube texture of that side with
    // "tUnwrapCubeDiff" and "CubeFactor" (each face's columns: its right, up and outward axes),
    // then saved to the file as a DDS cube, and kept for the quick mode. The bound target and
    // viewport are restored. False when the cube, a face or the save fails.
    bool RenderCubeMap(const oxString& file, u32 size = kCubeSize);
    static constexpr u32 kCubeSize = 1024;
    // The continents flattened into the bound target: "tClear" once, then every continent, facing
    // or not: during a full save (the planet's full save name set) with "tUnwrapDiff" and its
    // fill textures, otherwise with "tUnwrap" and "fRegionID" = its draw order / 255, the region
    // value the map-only save writes. The answer is the number of draws.
    u32 RenderUnwrapped();

private:
    void DrawSphere();
    void BindQuickTextures(mgEngineDx& engine);
    // With regionId, "fRegionID" is bound instead of the fill textures.
    void BindContinent(const ggPlanetContinent& continent, bool regionId = false);

    oxRefPtr<ggPlanetManager> m_pPlanet;
    sgNodePtr m_pModelMesh;
    s32 m_iDisplayMode = 0;
    boost::shared_ptr<WrapperDx11::Effect> m_pEffect;
    boost::shared_ptr<WrapperDx11::VertexBuffer> m_pVertices;
    boost::shared_ptr<WrapperDx11::IndexBuffer> m_pIndices;
    oxRefPtr<WrapperDx11::VertexDeclaration> m_pDeclaration;
    WrapperDx11::TexturePtr m_pNoise;
    WrapperDx11::TexturePtr m_pBeach;
    WrapperDx11::TexturePtr m_pClouds;
    WrapperDx11::TexturePtr m_pUnwrap;
    WrapperDx11::TexturePtr m_pCube;
    P2f m_Sun = P2f(0.0f, 0.0f);
    bool m_bSunPlaced = false;
};
typedef oxRefPtr<ggPlanet> ggPlanetPtr;
