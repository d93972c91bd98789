#pragma once
// The terrain shader: binds the terrain effect ("Landscape"; the game's shader loads
// "LandscapeGame") and feeds it every value the terrain needs each frame (the texture
// container's map textures, the material's layers, rock, detail and noise, the level-of-detail
// factor and the placement rectangle of each patch). The terrain nodes ask it, per patch drawn,
// which of their meshes to draw and where that mesh lies.
#include <boost/shared_ptr.hpp>

#include "lndNormalTilt.h"
#include "mmPntFwd.h"
#include "oxFixedString.h"
#include "oxString.h"
#include "oxTypes.h"

struct mmAABB;

class ID3DX11EffectTechnique;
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

    // "t0" and its variants, each leaving out terms of the terrain's colour that weigh 0 on
    // every pixel of a draw: variant = (no layer reached ? 6 : 0) + (rock left out ? 3 : 0) +
    // detail (0 both fades, 1 the far fade's alone, 2 none). A variant draws the pixels "t0"
    // draws wherever it is picked.
    enum : u32
    {
        E_VARIANT_NO_LAYERS = 6,
        E_VARIANT_NO_ROCK = 3,
        E_VARIANT_FAR_DETAIL = 1,
        E_VARIANT_NO_DETAIL = 2,
        E_VARIANT_COUNT = 12,
    };
    static const char* s_VariantTechnique(u32 variant);
    // The variants' techniques looked up in the effect; true when the current technique is
    // "t0" with one pass, every variant is valid and variants are enabled (the terrain's pass
    // renderer then picks one per draw). False, and nothing picked, otherwise.
    bool PrepareVariants();
    // On by default; off, every node is drawn with "t0" itself (the frame passes bench times
    // both).
    void SetVariantsEnabled(bool enabled) { m_bVariants = enabled; }
    bool GetVariantsEnabled() const { return m_bVariants; }
    ID3DX11EffectTechnique* GetVariantTechnique(u32 variant) const
    {
        return variant < E_VARIANT_COUNT ? m_apVariants[variant] : nullptr;
    }
    // The variant for a node of that local box (map coordinates in x and y, raw heights in z),
    // seen from the eye, with the effect's WorldSize: the layers left out when the box's heights
    // reach none (CountReachedLayers), the rock left out when the normal texture
    // nowhere under the box tilts enough for it (lndNormalTilt); the near fade's detail left out
    // when every point of the box lies at or beyond its distance, both fades' when beyond the
    // far one too. Reads what the last Commit gave the effect.
    u32 SelectVariant(const mmAABB& localBox, const P3f& eye, const f32 worldSize[4]) const;
    // 1 past the last layer the raw heights [lowest, highest] can reach (see s_LayerReaches).
    u32 CountReachedLayers(f32 lowest, f32 highest) const;
    // True when saturate(1 - d * factor) is 0 for every distance d of at least nearest, with a
    // margin against rounding; false for any value that is not finite.
    static bool s_FadeIsZero(f64 nearest, f32 factor);
    // The distance from the point to the nearest point of the box (0 inside it).
    static f64 s_NearestDistance(const f64 p0[3], const f64 p1[3], const P3f& point);
    const lndNormalTilt& GetNormalTilt() const { return m_NormalTilt; }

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
    // What the last Commit gave the effect for the variants' choice.
    f32 m_afDetailDistance[2] = {0.0f, 0.0f};
    f32 m_afSlope[2] = {0.0f, 0.0f};
    lndNormalTilt m_NormalTilt;
    ID3DX11EffectTechnique* m_apVariants[E_VARIANT_COUNT] = {};
    bool m_bVariants = true;
    // The engine shader's effect, taken once at Init (asking the shader for it resets its pass).
    WrapperDx11::Effect* m_pEffect = nullptr;
};
