#pragma once
// The terrain shader: binds the terrain effect ("Landscape"; the game's shader loads
// "LandscapeGame") and feeds it every value the terrain needs each frame (the texture
// container's map textures, the material's layers, rock, detail and noise, the level-of-detail
// factor and the placement rectangle of each patch). The terrain nodes ask it, per patch drawn,
// which of their meshes to draw and where that mesh lies.
#include <boost/shared_ptr.hpp>

#include "mmPntFwd.h"
#include "oxFixedString.h"
#include "oxString.h"
#include "oxTypes.h"

struct mmAABB;

class lndEditableMaterial;
class lndHeightMap;
class lndMaterial;
class lndRenderSettings;
class lndTextureContainer;
namespace ShaderDx11
{
class Shader;
}
namespace WrapperDx11
{
class Effect;
}

class lndShader
{
public:
    // The statistics name "Landscape" interned; no engine shader yet.
    lndShader();
    virtual ~lndShader();
    lndShader(const lndShader&) = delete;
    lndShader& operator=(const lndShader&) = delete;

    // The engine shader, the render settings and the texture container are all set.
    virtual bool IsValid() const;
    // The technique the render settings name for their mode ("t0" when they name none).
    virtual void SelectTechnique();
    // Every per-frame parameter, in the order the effect expects them (see lndShader.cpp).
    virtual void Commit();
    // Each argument is asserted ("_pMaterial", "_pEditableMaterial", "_pRenderSettings") and
    // stored; the engine shader is made from the effect "Landscape".
    virtual void Init(lndMaterial* _pMaterial, lndEditableMaterial* _pEditableMaterial,
                      lndRenderSettings* _pRenderSettings);
    virtual void Release();

    // What a terrain node asks when it draws: the mesh index for a node of that world box
    // holding geometryCount meshes (ComputeLod with the box's centre), the drawn mesh's
    // rectangle normalised to the map, the effect its draw commits, and the drop of per-node
    // state when the tree is cleared.
    virtual u32 SelectLevel(const mmAABB& worldBox, u32 geometryCount);
    virtual void SetPlacementRect(const f32 rect[4]);
    virtual WrapperDx11::Effect* GetEffect();
    virtual void ClearNodeState() {}

    const boost::shared_ptr<ShaderDx11::Shader>& GetEngineShader() const { return m_pShader; }
    // The level to draw for the node, with "LodFactor" set; the flag tells a level clamped to
    // the node's range.
    u32 ComputeLod(const mmAABB& box, const P3f& centre, u32 count, bool& clamped);
    // "NormTex", "DiffTex" and "DetailMaskTex" from the container, each only when it exists.
    void SetMapTextures();
    // In material-editing mode the editable material is updated first; the four atlases are
    // set once atlas 0 has a texture.
    void SetAtlasTextures();
    // The camera's z less the terrain's mid height; the camera's z without a height map.
    f32 GetCameraAltitude() const;
    // The raw heights (the height stream's) of the patches the next draws cover. Commit then
    // marks the layers no such height can reach, their weight being 0 on every pixel, so the
    // effect skips their samples; until a range is given every layer is drawn.
    void SetDrawnHeights(f32 lowest, f32 highest);
    void ClearDrawnHeights() { m_bDrawnHeights = false; }
    // False when the layer's weight is 0 for every raw height in [lowest, highest] whatever the
    // noise (each bound widened by a margin against rounding); true otherwise, also for any
    // value that is not finite.
    static bool s_LayerReaches(f32 start, f32 end, f32 transition, f32 perturbation, f32 lowest, f32 highest);

    void SetTexContainer(lndTextureContainer* container) { m_pTexContainer = container; }
    void SetHeightMap(lndHeightMap* map) { m_pHeightMap = map; }
    void SetLodSettings(const f32* distanceOffset) { m_pLodSettings = distanceOffset; }
    lndTextureContainer* GetTexContainer() const { return m_pTexContainer; }
    lndRenderSettings* GetRenderSettings() const { return m_pRenderSettings; }
    const f32* GetPlacementRect() const { return m_afPlacementRect; }
    const f32* GetLodFactor() const { return m_afLodFactor; }
    f32 GetLastNodeSize() const { return m_fLastNodeSize; }
    const oxFixedString& GetStatisticsName() const { return m_StatisticsName; }

protected:
    // Stores the three (each asserted with its file's line) and makes the engine shader.
    void InitShader(lndMaterial* material, lndEditableMaterial* editable, lndRenderSettings* settings,
                    const char* effectName);
    bool SelectTechniqueByName(const char* name);

    boost::shared_ptr<ShaderDx11::Shader> m_pShader;
    lndMaterial* m_pMaterial = nullptr;
    lndEditableMaterial* m_pEditableMaterial = nullptr;
    lndRenderSettings* m_pRenderSettings = nullptr;
    lndTextureContainer* m_pTexContainer = nullptr;
    lndHeightMap* m_pHeightMap = nullptr;
    const f32* m_pLodSettings = nullptr;
    f32 m_afPlacementRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    f32 m_afLodFactor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    oxFixedString m_StatisticsName;
    oxString m_sNameBuffer;
    f32 m_fLastNodeSize = 0.0f;
    bool m_bDrawnHeights = false;
    f32 m_fDrawnLowest = 0.0f;
    f32 m_fDrawnHighest = 0.0f;
    // The engine shader's effect, taken once at Init (asking the shader for it resets its pass).
    WrapperDx11::Effect* m_pEffect = nullptr;
};
