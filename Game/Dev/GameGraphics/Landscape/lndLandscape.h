#pragma once
// The terrain of the loaded city: its height maps (full resolution, working, base), the
// quadtree that draws the working map, and the two questions the game asks of the ground every
// frame: how high it is under a point, and where a ray meets it.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <boost/signals2/connection.hpp>
#include <functional>

#include "Texture.h"
#include "lndFloatMap.h"
#include "lndGeometryManager.h"
#include "lndHeightMap.h"
#include "mmPrimitives.h"
#include "oxString.h"

class lndBufferManager;
class lndDraftManager;
class lndEditableMaterial;
class lndEventManager;
class lndMaterial;
class lndRenderSettings;
class lndShader;
class lndTerraformingManager;
struct lndTerraformRect;
class lndTextureContainer;
class oxStreamIO;
class sgGraphEngine;
class sgNode;

class lndLandscape : public oxRefCounted
{
public:
    // The geometry manager and three fresh height maps.
    lndLandscape();
    ~lndLandscape() override;
    lndLandscape(const lndLandscape&) = delete;
    lndLandscape& operator=(const lndLandscape&) = delete;

    // Each argument is checked in order (a null one is an assertion on "CORE"); they are kept
    // and the geometry manager is wired over the working map.
    void Init(sgGraphEngine* graphEngine, sgNode* gameSceneRoot, lndBufferManager* bufferManager,
              lndRenderSettings* renderSettings, const f32* lodSettings, lndMaterial* material,
              lndEditableMaterial* editMaterial, lndEventManager* eventManager);
    void SetShader(lndShader* shader);
    // The event manager's landscape signal (connected by Init): the textures refreshed while
    // the container has no normal map of the heights yet; then the draft's root shown exactly
    // while the render settings' display flag is 0 and the terrain root exactly while it is 1.
    // Without a texture container an assertion, and only the switch.
    void OnEvent();

    // The working map's world width and depth (the default map's when there is none).
    P2f GetSize() const;
    const oxRefPtr<lndHeightMap>& GetHeightMap() const { return m_pWorkingMap; }
    const oxRefPtr<lndHeightMap>& GetFullMap() const { return m_pFullMap; }
    const oxRefPtr<lndHeightMap>& GetBaseMap() const { return m_pBaseMap; }
    const lndGeometryManagerPtr& GetGeometryManager() const { return m_pGeometryManager; }
    // The working map's box limits in metres (padded by 1); 0 without a working map.
    f32 GetMinimumHeight() const;
    f32 GetMaximumHeight() const;
    // The ground height in metres on the drawn mesh's triangles; 0 without a working map.
    // Inline: traffic, placement and the camera ask it many times a frame.
    f32 GetHeight(f32 x, f32 y) const;
    // True with the point where the ray first goes under the ground inside the terrain's box.
    // The ray's direction is the marching step. A zero direction is an assertion and false.
    bool Pick(const mmRay& ray, P3f& out) const;

    // The terraforming tool's change (world rectangles whose heights it wrote into the working
    // map): recorded, the terrain nodes it meets regenerated and, when a border node was among
    // them, the skirt rebuilt (then true).
    bool UpdateSkirt(const oxVector<lndTerraformRect>& change);

    // The working map becomes the full map taken every (W / 1024, at least 1) samples, and the
    // base map its copy.
    void RebuildWorkingMaps();
    // The working maps, then the tree, then the textures when a texture container exists.
    void OnHeightMapChanged();
    // The texture container's normal map made again from the full map while it is kept (the
    // working map otherwise: a full map not kept holds no heights); without a container an
    // assertion and nothing done.
    void RefreshTextures();
    // The underwater height map of the water at that height, made by the map generator from
    // the working map with the shader and both materials; without a shader or a texture
    // container an assertion each, and false with out left empty. A map the generator refuses
    // is reported once and refused quietly until the heights change, a load or a reset.
    bool GenerateMap(WrapperDx11::TexturePtr& out, f32 waterHeight);
    // The end of every load: the draft is to be rebuilt, the event manager's loaded signal is
    // raised, then the completion callback, when one is set, is called.
    void OnLoadFinished();
    // Test seam: tests hear the end of a load; the game hears the event manager's loaded signal.
    void SetCompletionCallback(std::function<void()> callback) { m_fnCompletion = std::move(callback); }
    // Buffers and tree cleared, the three maps fresh 32 x 32 maps; then the event manager's
    // reset signal.
    void Reset();
    // Everything released and unhooked.
    void Exit();

    // Borrowed; null while the landscape has none.
    void SetTexContainer(lndTextureContainer* container) { m_pTexContainer = container; }
    lndTextureContainer* GetTexContainer() const { return m_pTexContainer; }
    lndDraftManager* GetDraftManager() const { return m_pDraftManager; }
    // The draft landscape's refresh (rebuilt when due, while the display flag is 0).
    void RefreshDraft();
    lndTerraformingManager* GetTerraformingManager() const { return m_pTerraformingManager; }
    const oxString& GetPath() const { return m_sPath; }
    // The ".land" file of the name below "Data/Gfx/Landscape/" read through Serialize; then the
    // working map's width, depth, scale and lowest box height go to the shader settings of the
    // render settings. A refused name, a file that cannot be opened or a record that does not
    // read is an Error and false, the landscape as it was.
    bool Load(const oxString& name);
    // The ".land" record, written at version 4 or read at versions 0 to 4 (see
    // lndLandscapeFile.cpp). A read takes the maps only when the whole record reads, then
    // rebuilds the tree and calls the completion callback; false (with an Error) otherwise.
    bool Serialize(oxStreamIO& stream);
    // Where a version 0 or 1 file's stored distance offset goes (the landscape manager's).
    void SetDistanceOffset(f32* offset) { m_pDistanceOffset = offset; }

    // Kept as a plain flag until the graphics manager configures it.
    void SetKeepFullMap(bool keep) { m_bKeepFullMap = keep; }
    bool GetKeepFullMap() const { return m_bKeepFullMap; }

private:
    // The working map becomes the full map taken every (W / 1024, at least 1) samples, and the
    // base map its copy; false (maps unchanged) when a map refuses the size.
    static bool BuildWorkingMaps(const lndHeightMap& full, lndHeightMap& working, lndHeightMap& base);
    bool ReadRecord(oxStreamIO& stream);
    // Through the texture container when there is one, else three empty textures written and
    // the stored ones skipped.
    bool SerializeTextureBlock(oxStreamIO& stream);
    bool WriteRecord(oxStreamIO& stream);

    // What the height query derives from the map's size, its sample counts and the mesh spacing,
    // kept while they stay (main thread only, as every landscape query). The key is the bits
    // of the three as they lie in their objects (the spacing as the geometry manager keeps it),
    // so that the check is three integer comparisons.
    struct HeightFrame
    {
        u64 m_uSizeBits = 0;
        u64 m_uSampleCounts = 0;
        // No kept spacing has these bits (a spacing not computed yet is never the key).
        u32 m_uSpacingBits = 0xFFFFFFFFu;
        f32 m_fInvWidth = 0.0f;
        f32 m_fInvDepth = 0.0f;
        f32 m_fSamplesPerStep = 1.0f;
        f32 m_fStepsPerSample = 1.0f;
        // The sample counts as floats and the last column and row.
        f32 m_fWidthSamples = 0.0f;
        f32 m_fDepthSamples = 0.0f;
        s32 m_iLastX = -1;
        s32 m_iLastY = -1;
        // m_fSamplesPerStep when it is a whole number up to 2^16, else 0.
        s32 m_iSamplesPerStep = 0;
    };

    oxRefPtr<sgGraphEngine> m_pGraphEngine;
    oxRefPtr<sgNode> m_pGameSceneRoot;
    lndBufferManager* m_pBufferManager = nullptr;
    // The draft preview (one counted reference held) and the terraforming manager (owned):
    // made with the landscape, initialised by Init and exited by Exit.
    lndDraftManager* m_pDraftManager = nullptr;
    lndGeometryManagerPtr m_pGeometryManager;
    lndTerraformingManager* m_pTerraformingManager = nullptr;
    oxString m_sPath;
    oxRefPtr<lndHeightMap> m_pFullMap;
    oxRefPtr<lndHeightMap> m_pWorkingMap;
    oxRefPtr<lndHeightMap> m_pBaseMap;
    lndRenderSettings* m_pRenderSettings = nullptr;
    const f32* m_pLodSettings = nullptr;
    lndTextureContainer* m_pTexContainer = nullptr;
    lndMaterial* m_pMaterial = nullptr;
    lndEditableMaterial* m_pEditMaterial = nullptr;
    lndShader* m_pShader = nullptr;
    lndEventManager* m_pEventManager = nullptr;
    boost::signals2::connection m_EventConnection;
    std::function<void()> m_fnCompletion;
    bool m_bKeepFullMap = false;
    // The working map was refused by the map generator (not square) since it last changed.
    bool m_bMapRefused = false;
    mutable HeightFrame m_HeightFrame;

    // The height frame for the map and mesh as they now are: the kept one while nothing it
    // derives from changed, else made again (cold: only when the map or the mesh changes).
    const HeightFrame& CurrentHeightFrame(const lndHeightMap& map, const lndFloatMap& samples) const;
    [[gnu::cold]] const HeightFrame& RefreshHeightFrame(const lndHeightMap& map, const lndFloatMap& samples) const;
    // The frame's key for the map and the spacing the geometry manager keeps now.
    static u64 HeightFrameSizeBits(const lndHeightMap& map);
    static u64 HeightFrameSampleCounts(const lndFloatMap& samples);
    u32 HeightFrameSpacingBits() const;
    f32* m_pDistanceOffset = nullptr;
};
typedef oxRefPtr<lndLandscape> lndLandscapePtr;

inline u64 lndLandscape::HeightFrameSizeBits(const lndHeightMap& map)
{
    const P2f size = map.GetSize();
    u64 bits;
    std::memcpy(&bits, &size, sizeof(bits));
    return bits;
}

inline u64 lndLandscape::HeightFrameSampleCounts(const lndFloatMap& samples)
{
    return (u64)samples.GetWidth() | ((u64)samples.GetHeight() << 32);
}

inline u32 lndLandscape::HeightFrameSpacingBits() const
{
    const f32 kept = m_pGeometryManager ? m_pGeometryManager->GetKeptGranularity() : 0.0f;
    u32 bits;
    std::memcpy(&bits, &kept, sizeof(bits));
    return bits;
}

[[gnu::always_inline]] inline const lndLandscape::HeightFrame& lndLandscape::CurrentHeightFrame(
    const lndHeightMap& map, const lndFloatMap& samples) const
{
    const HeightFrame& f = m_HeightFrame;
    if (((HeightFrameSizeBits(map) ^ f.m_uSizeBits) | (HeightFrameSampleCounts(samples) ^ f.m_uSampleCounts) |
         (HeightFrameSpacingBits() ^ f.m_uSpacingBits)) != 0) [[unlikely]]
        return RefreshHeightFrame(map, samples);
    return f;
}

[[gnu::always_inline]] inline f32 lndLandscape::GetHeight(f32 x, f32 y) const
{
    if (!m_pWorkingMap) [[unlikely]]
        return 0.0f;
    const lndHeightMap& map = *m_pWorkingMap;
    const lndFloatMap& samples = map.GetFloatMap();
    const HeightFrame& f = CurrentHeightFrame(map, samples);
    const f32 S = f.m_fSamplesPerStep;
    // The grid position as lndHeightMap::WorldToGrid gives it, limited to the map: never
    // negative, so truncation is floor and no index falls below 0.
    const f32 gx = std::min(std::max(x * f.m_fInvWidth + 0.5f, 0.0f), 1.0f) * f.m_fWidthSamples;
    const f32 gy = std::min(std::max(y * f.m_fInvDepth + 0.5f, 0.0f), 1.0f) * f.m_fDepthSamples;
    const f32 u = gx * f.m_fStepsPerSample, v = gy * f.m_fStepsPerSample;
    // Not below 0 even for a point that is not a number (whose height is then not one).
    const s32 iu = std::max((s32)u, 0), iv = std::max((s32)v, 0);
    const f32 fu = (f32)iu, fv = (f32)iv;
    // The far corner one step on. On a step already (a or b 0) its samples weigh nothing.
    // The reads are clamped to the last column and row, as the map's own reads clamp them.
    // A whole number of samples a step (the usual case) steps in integers, which gives the
    // same indices as the products.
    const s32 lastX = f.m_iLastX, lastY = f.m_iLastY;
    const u32 W = (u32)(f.m_uSampleCounts & 0xFFFFFFFFu);
    s32 x0, x1, y0, y1;
    if (const s32 n = f.m_iSamplesPerStep) [[likely]]
    {
        x0 = iu * n;
        y0 = iv * n;
        x1 = x0 + n;
        y1 = y0 + n;
    }
    else
    {
        x0 = (s32)(fu * S);
        y0 = (s32)(fv * S);
        x1 = (s32)((fu + 1.0f) * S);
        y1 = (s32)((fv + 1.0f) * S);
    }
    x0 = std::min(x0, lastX);
    x1 = std::min(x1, lastX);
    y0 = std::min(y0, lastY);
    y1 = std::min(y1, lastY);
    const f32 a = u - fu, b = v - fv;
    const f32 scale = map.GetScale();
    const f32* row0 = samples.GetData() + (size_t)y0 * W;
    const f32* row1 = samples.GetData() + (size_t)y1 * W;
    const f32 h00 = row0[x0] * scale, h10 = row0[x1] * scale;
    const f32 h01 = row1[x0] * scale, h11 = row1[x1] * scale;
    // The plane of the mesh's triangle under the point, chosen without a jump (the points
    // asked about fall on either side of a diagonal at random). With A and D the slopes from
    // (x0, y0) along x and y and k the cell's twist (h11 - h10 - h01 + h00), every triangle's
    // plane is h00 + a A + b D + w k:
    // - even cell, diagonal (x0, y0) - (x1, y1): w = min(a, b) (b < a: the triangle (x0,y0),
    //   (x1,y0), (x1,y1); otherwise (x0,y0), (x0,y1), (x1,y1));
    // - odd cell, diagonal (x0, y1) - (x1, y0): w = max(a + b - 1, 0) (0 on the triangle
    //   (x0,y0), (x1,y0), (x0,y1) before it; past it (x1,y0), (x0,y1), (x1,y1)).
    // The parity weighs the two by 0 and 1, which picks one exactly.
    // max(t, 0) as (t + |t|) / 2, exact and without a jump.
    const f32 odd = (f32)((iu + iv) & 1), t = a + b - 1.0f;
    const f32 w = std::min(a, b) * (1.0f - odd) + (t + std::fabs(t)) * 0.5f * odd;
    const f32 k = (h11 - h10) - (h01 - h00);
    return h00 + a * (h10 - h00) + b * (h01 - h00) + w * k;
}
