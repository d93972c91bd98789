#pragma once
// The terrain of the loaded city: its height maps (full resolution, working, base), the
// quadtree that draws the working map, and the two questions the game asks of the ground every
// frame: how high it is under a point, and where a ray meets it.
#include <boost/signals2/connection.hpp>
#include <functional>

#include "Texture.h"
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
class lndTextureContainer;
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
    // The texture container's normal map made again from the full map; without a container
    // an assertion and nothing done.
    void RefreshTextures();
    // The underwater height map of the water at that height, made by the map generator from
    // the working map with the shader and both materials; without a shader or a texture
    // container an assertion each, and false with out left empty.
    bool GenerateMap(WrapperDx11::TexturePtr& out, f32 waterHeight);
    // The end of every load: the completion callback, when one is set, is called.
    void OnLoadFinished();
    void SetCompletionCallback(std::function<void()> callback) { m_fnCompletion = std::move(callback); }
    // Buffers and tree cleared, the three maps fresh 32 x 32 maps.
    void Reset();
    // Everything released and unhooked.
    void Exit();

    // Borrowed; null while the landscape has none.
    void SetTexContainer(lndTextureContainer* container) { m_pTexContainer = container; }
    lndTextureContainer* GetTexContainer() const { return m_pTexContainer; }
    lndDraftManager* GetDraftManager() const { return m_pDraftManager; }
    lndTerraformingManager* GetTerraformingManager() const { return m_pTerraformingManager; }
    const oxString& GetPath() const { return m_sPath; }

    // Kept as a plain flag until the graphics manager configures it.
    void SetKeepFullMap(bool keep) { m_bKeepFullMap = keep; }
    bool GetKeepFullMap() const { return m_bKeepFullMap; }

private:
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

    oxRefPtr<sgGraphEngine> m_pGraphEngine;
    oxRefPtr<sgNode> m_pGameSceneRoot;
    lndBufferManager* m_pBufferManager = nullptr;
    // The draft preview and the terraforming manager: made by their own code; null while the
    // game has none, and every call to them is then skipped.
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
    mutable HeightFrame m_HeightFrame;
};
typedef oxRefPtr<lndLandscape> lndLandscapePtr;
