#pragma once
// The terrain of the loaded city: its height maps (full resolution, working, base), the
// quadtree that draws the working map, and the two questions the game asks of the ground every
// frame: how high it is under a point, and where a ray meets it.
#include <functional>

#include "lndGeometryManager.h"
#include "lndHeightMap.h"
#include "mmPrimitives.h"
#include "oxString.h"

class lndBufferManager;
class lndEditableMaterial;
class lndEventManager;
class lndMaterial;
class lndRenderSettings;
class lndShader;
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
    f32 GetHeight(f32 x, f32 y) const;
    // True with the point where the ray first goes under the ground inside the terrain's box.
    // The ray's direction is the marching step. A zero direction is an assertion and false.
    bool Pick(const mmRay& ray, P3f& out) const;

    // The working map becomes the full map taken every (W / 1024, at least 1) samples, and the
    // base map its copy.
    void RebuildWorkingMaps();
    // The working maps, then the tree, then the textures when a texture container exists.
    void OnHeightMapChanged();
    // Buffers and tree cleared, the three maps fresh 32 x 32 maps.
    void Reset();
    // Everything released and unhooked.
    void Exit();

    // The ".land" file of the name below "Data/Gfx/Landscape/" read through Serialize; then the
    // working map's width, depth, scale and lowest box height go to the shader settings of the
    // render settings. A refused name, a file that cannot be opened or a record that does not
    // read is an Error and false, the landscape as it was.
    bool Load(const oxString& name);
    // The ".land" record, written at version 4 or read at versions 0 to 4 (see
    // lndLandscapeFile.cpp). A read takes the maps only when the whole record reads, then
    // rebuilds the tree and calls the completion callback; false (with an Error) otherwise.
    bool Serialize(oxStreamIO& stream);
    // The path of the last Load.
    const oxString& GetPath() const { return m_sPath; }
    // Called after every read of a landscape record.
    void SetLoadedCallback(std::function<void()> callback) { m_LoadedCallback = std::move(callback); }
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
    bool WriteRecord(oxStreamIO& stream);

    // What the height query derives from the map's size and the mesh spacing, kept while
    // they stay (main thread only, as every landscape query).
    struct HeightFrame
    {
        f32 m_fWidth = 0.0f;
        f32 m_fDepth = 0.0f;
        f32 m_fSpacing = 0.0f;
        u32 m_uWidth = 0;
        u32 m_uHeight = 0;
        f32 m_fInvWidth = 0.0f;
        f32 m_fInvDepth = 0.0f;
        f32 m_fSamplesPerStep = 1.0f;
        f32 m_fStepsPerSample = 1.0f;
    };

    mutable HeightFrame m_HeightFrame;
    oxRefPtr<sgGraphEngine> m_pGraphEngine;
    oxRefPtr<sgNode> m_pGameSceneRoot;
    lndBufferManager* m_pBufferManager = nullptr;
    lndGeometryManagerPtr m_pGeometryManager;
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
    bool m_bKeepFullMap = false;
    oxString m_sPath;
    std::function<void()> m_LoadedCallback;
    f32* m_pDistanceOffset = nullptr;
};
typedef oxRefPtr<lndLandscape> lndLandscapePtr;
