#pragma once
// Creates, wires and tears down what the terrain needs: the landscape, its buffer pools, the
// landscape render settings, the distance offset the terrain's level of detail reads, the
// terrain material, the texture container and the terrain shader (made by CreateShader). It
// publishes "DistanceOffset" and the geometry's "Granularity" to a property tree (the render
// settings') and registers the terrain root's visibility test with the scene graph.
#include <memory>

#include <boost/signals2/connection.hpp>

#include "lndLandscape.h"
#include "oxRefCounted.h"
#include "oxString.h"

class ggShaderSettings;
class lndEditableMaterial;
class lndEventManager;
class lndMaterial;
class lndPassRenderer;
class lndRenderSettings;
class lndShader;
class lndTextureContainer;
class mpPropertyTree;
class sgGraphEngine;
class sgNode;

class lndManager : public oxRefCounted
{
public:
    // The landscape, the buffer manager, the distance offset (0) and the material.
    lndManager();
    // Exit, then the rest released.
    ~lndManager() override;
    lndManager(const lndManager&) = delete;
    lndManager& operator=(const lndManager&) = delete;

    // The pass object that draws the terrain nodes (made only when there is none), wired to the
    // shader, the landscape and every terrain node.
    virtual void CreatePassRenderer();
    // Each argument is checked in order (a null one is an assertion on "CORE"); render settings
    // are made only when there are none; the root's visibility test is registered for class 22;
    // the material makes its resources; the landscape is initialised over the buffers, settings,
    // distance offset and material; a texture container is made when there is none. False when
    // an argument is missing (the rest still runs where it can).
    virtual bool Init(sgGraphEngine* _pGraphEngine, sgNode* _pGameSceneRoot, ggShaderSettings* _pShaderSettings,
                      lndEventManager* _pEventManager);
    // Makes the terrain shader ("Landscape"), gives it the texture container, the working map
    // and the distance offset, initialises it with the material and render settings, adopts it.
    virtual void CreateShader();
    // Render settings, distance offset, buffers and landscape released, then the material's
    // resources, the shader and the texture container; safe on a manager that never ran Init
    // and when called twice.
    virtual void Exit();
    // Between cities: the landscape reset, the material cleared, the container's textures back
    // to their solid colours.
    virtual void Reset();
    // The event manager's landscape-area signal (connected at Init, cells of the height map):
    // the draft landscape refills that area while a landscape exists.
    void OnLandscapeArea(s32 x, s32 y, s32 width, s32 height);

    // The draft landscape rebuilt when it is due and shown (lndDraftManager::Refresh) while a
    // landscape exists.
    void RefreshDraft();

    // The landscape and the manager take the shader; the previous one is released after.
    void AdoptShader(std::unique_ptr<lndShader> shader);
    lndShader* GetShader() const { return m_pShader.get(); }
    // Null before CreatePassRenderer and after Exit.
    lndPassRenderer* GetPassRenderer() const { return m_pPassRenderer.get(); }
    lndBufferManager* GetBufferManager() const { return m_pBufferManager; }
    // Asserts that there are render settings (none before Init or after Exit).
    lndRenderSettings* GetRenderSettings() const;
    bool HasLandscape() const { return m_pLandscape.Get() != nullptr; }
    lndLandscape* GetLandscape() const { return m_pLandscape.Get(); }
    // Creates the shader first when there is none, then loads the landscape of the name; a
    // landscape that loaded raises the event manager's landscape signal.
    bool LoadLandscape(const oxString& name);
    // The terraforming tool's change passed to the landscape (false without one); true when
    // the skirt was rebuilt.
    bool UpdateSkirt(const oxVector<lndTerraformRect>& change)
    {
        return m_pLandscape && m_pLandscape->UpdateSkirt(change);
    }
    // path + "DistanceOffset" (f32) and path + "Granularity" (u32), read and written through
    // to the distance offset and the geometry manager's granularity. The set must outlive the
    // manager's Exit, which takes the two keys out of it again.
    void RegisterProperties(mpPropertyTree& set, const char* path);
    // 1 - clamp01(normal.z - threshold) x factor at the point of the working map; 1 without a
    // landscape.
    f32 GetSlopeWeight(f32 x, f32 y, f32 threshold, f32 factor) const;
    // The forest tool's landscape test: its slope threshold p1 and the width p2 over which the
    // test rises, the material's rock slope and rock blending, so that trees give way where the
    // rock is drawn; false without a landscape and its material.
    bool GetForestTestParameters(f32& p1, f32& p2) const;
    // The material of a confined name ("Data/Gfx/Landscape/Materials/" + name + ".xml") loaded;
    // a refused name is an Error, loads nothing and keeps the previous file.
    void SetMaterialFile(const oxString& name);
    // The landscape and the manager take the container (owned by the manager from now on).
    void SetTexContainer(std::unique_ptr<lndTextureContainer> container);
    lndTextureContainer* GetTexContainer() const { return m_pTexContainer.get(); }
    lndMaterial* GetMaterial() const { return m_pMaterial.Get(); }
    lndEditableMaterial* GetEditableMaterial() const;
    // The container's quality brought to its target for the landscape as it was loaded.
    void ApplyTextureQuality();
    const oxString& GetMaterialFile() const { return m_sMaterialFile; }
    f32 GetDistanceOffset() const { return m_pDistanceOffset ? *m_pDistanceOffset : 0.0f; }
    // The distance added to the terrain's level-of-detail distances ("DistanceOffset").
    void SetDistanceOffset(f32 offset)
    {
        if (m_pDistanceOffset)
            *m_pDistanceOffset = offset;
    }
    bool IsInitialised() const { return m_pGraphEngine.Get() != nullptr; }

protected:
    // The pass object taken and wired; the game's manager installs its own before the base
    // operation runs.
    void InstallPassRenderer(std::unique_ptr<lndPassRenderer> renderer);
    // The derived managers install their own render settings before the base Init.
    void SetRenderSettings(std::unique_ptr<lndRenderSettings> settings);
    // The shader given the container, the working map and the distance offset, initialised
    // with the material and the render settings, then adopted.
    void InstallShader(std::unique_ptr<lndShader> shader);

private:
    oxRefPtr<sgGraphEngine> m_pGraphEngine;
    oxRefPtr<sgNode> m_pGameSceneRoot;
    std::unique_ptr<lndPassRenderer> m_pPassRenderer;
    lndEventManager* m_pEventManager = nullptr;
    boost::signals2::connection m_AreaConnection;
    lndLandscapePtr m_pLandscape;
    lndBufferManager* m_pBufferManager = nullptr;
    f32* m_pDistanceOffset = nullptr;
    std::unique_ptr<lndRenderSettings> m_pRenderSettings;
    oxRefPtr<lndMaterial> m_pMaterial;
    std::unique_ptr<lndShader> m_pShader;
    std::unique_ptr<lndTextureContainer> m_pTexContainer;
    oxString m_sMaterialFile;
    mpPropertyTree* m_pPropertySet = nullptr;
    oxString m_sOffsetPath;
    oxString m_sGranularityPath;
};
typedef oxRefPtr<lndManager> lndManagerPtr;
