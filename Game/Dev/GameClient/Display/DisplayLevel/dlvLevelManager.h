#pragma once
// The display level manager: the display side of the current level. It knows the level's
// landscape display component (type 16), owns the terraforming level display and the forest
// display manager (made at Init, deleted at Exit), and saves with the city which cells of the
// game scene's furniture and tree grids were in use, so that a loaded city rebuilds them before
// its trees and furniture arrive.
#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "oxRefCounted.h"
#include "oxVector.h"

class dlvCoLandscape;
class dlvForestManager;
class dlvTerraformingManager;
class psSystemInstance;

class dlvLevelManager : public ceComponentManager, public cmManagerInstance<dlvLevelManager>
{
public:
    static constexpr const char* s_szInstanceName = "dlvLevelManager";
    static constexpr const char* s_szInstanceModule = "UNKNOWN";

    enum : u16
    {
        // 1: the landscape component; 2: the forest display's chunk; 4: the cell lists.
        E_CHUNK_VERSION = 4,
        E_HEADER_CHUNK_VERSION = 0,
    };
    enum : s32
    {
        E_LANDSCAPE_TYPE = 16, // DLVCOLANDSCAPE
    };

    dlvLevelManager();
    ~dlvLevelManager() override;

    // The base's answer; the terraforming display and the forest display are made and
    // initialised (their answers unused).
    bool Init() override;
    // The base Exit, then the forest display's and the terraforming display's Exit and deletion.
    bool Exit() override;
    // The AND of the base's, the terraforming display's and the forest display's.
    bool Ignite(const cmIgniteContext& context) override;
    // The base Stop, then the forest display's and the terraforming display's; their AND.
    bool Stop() override;
    // Found by name both as a manager and as the manager of the landscape component's pool.
    bool Register() override;
    bool Unregister() override;
    // The save header's part: an empty chunk of version 0; the landscape component writes its
    // names back into its LANDSCAPE section. True without a component, else its answer.
    bool Serialize(oxStreamIO& stream, cbSave& save) override;
    // The scene chunk (version 4): the landscape component's reference, the furniture and tree
    // cells in use and the forest display's chunk, each from the version that added it.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    // Flag 0: the forest display's CanSave; true.
    bool CanSave(s32 sceneType) override;
    // Flag 0: the forest display's Reset, both cell lists emptied, the landscape component
    // forgotten; true.
    bool Reset(s32 sceneType) override;
    // A landscape display component becomes the level's; when it is removed it is forgotten.
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;

    // The furniture grid creates the saved furniture cells, the tree grid the saved tree cells.
    void CreateSavedCells();

    dlvCoLandscape* GetLandscapeComponent() const { return m_pLandscape; }
    dlvTerraformingManager* GetTerraformingManager() const { return m_pTerraforming; }
    dlvForestManager* GetForestManager() const { return m_pForest; }
    const oxVector<u16>& GetFurnitureCells() const { return m_vFurnitureCells; }
    const oxVector<u16>& GetTreeCells() const { return m_vTreeCells; }
    bool IsLayoutProcessingHeld() const { return m_bLayoutProcessingHeld; }
    // The particle systems placed in the level, kept once each until Exit or the game scene's
    // Reset; null is ignored.
    void RegisterParticleSystem(const oxRefPtr<psSystemInstance>& system);
    const oxVector<oxRefPtr<psSystemInstance>>& GetParticleSystems() const { return m_vParticleSystems; }

protected:
    virtual dlvTerraformingManager* CreateTerraformingManager();

private:
    oxVector<u16> m_vFurnitureCells;
    oxVector<u16> m_vTreeCells;
    oxVector<oxRefPtr<psSystemInstance>> m_vParticleSystems;
    dlvCoLandscape* m_pLandscape = nullptr;
    dlvTerraformingManager* m_pTerraforming = nullptr;
    dlvForestManager* m_pForest = nullptr;
    // Set when an old save switched the layout controller's processing off.
    bool m_bLayoutProcessingHeld = false;
};
