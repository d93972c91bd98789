/*
 * Keeps the display state of the current level: its landscape component, the terraforming and
 * forest managers, the placed particle systems and the grid cells that were in use. Init creates
 * the two sub-managers, Ignite and Stop are handed on to them, and Exit or the destructor deletes
 * them. The component callbacks set and clear the landscape pointer, which the scene chunk also
 * carries as a reference. SceneSerialize gathers the used cells on a save but only stores them on
 * a load, so CreateSavedCells has to be called afterwards to build them in the grids.
 */
#include "dlvLevelManager.h"

#include <vector>

#include "cbSave.h"
#include "ceComponent.h"
#include "ceComponentPool.h"
#include "dlvCoLandscape.h"
#include "dlvForestManager.h"
#include "dlvTerraformingManager.h"
#include "dsSceneManager.h"
#include "gsSceneGrid.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamIO.h"
#include "psSystemInstance.h"
#include "sltLayoutController.h"
#include "sltLayoutManager.h"

namespace
{
gsSceneGrid* LevelSceneGrid()
{
    dsSceneManager* scenes = dsSceneManager::s_FindInstance();
    return scenes ? scenes->GetGameSceneGrid().Get() : nullptr;
}

sltLayoutController* LevelLayoutController()
{
    sltLayoutManager* layouts = sltLayoutManager::s_FindInstance();
    return layouts ? layouts->GetController() : nullptr;
}

// The static_cast in OnComponentAdded rests on this check. A null component, or one without a
// pool, is no landscape.
bool IsLandscapeComponent(const ceComponent* component)
{
    const ceComponentPool* pool = component ? component->GetPool() : nullptr;
    return pool && pool->GetTypeId() == dlvLevelManager::E_LANDSCAPE_TYPE;
}

void LevelCells(ggZoneManager& grid, oxVector<u16>& cells)
{
    std::vector<u16> used;
    grid.GetUsedCells(used);
    cells.assign(used.begin(), used.end());
}
} // namespace

dlvLevelManager::dlvLevelManager() { m_sName = "dlvLevelManager"; }

// Covers destruction without Exit; after Exit both pointers are null, so nothing is deleted twice.
dlvLevelManager::~dlvLevelManager()
{
    if (m_pForest)
        OX_DELETE(m_pForest);
    m_pForest = nullptr;
    if (m_pTerraforming)
        OX_DELETE(m_pTerraforming);
    m_pTerraforming = nullptr;
}

bool dlvLevelManager::Init()
{
    const bool result = ceComponentManager::Init();
    // Created only when missing, so a second Init keeps both existing sub-managers and initialises
    // them again.
    if (!m_pTerraforming)
        m_pTerraforming = CreateTerraformingManager();
    if (m_pTerraforming)
        m_pTerraforming->Init();
    if (!m_pForest)
        m_pForest = OX_NEW(2) dlvForestManager();
    m_pForest->Init();
    return result;
}

bool dlvLevelManager::Exit()
{
    const bool result = ceComponentManager::Exit();
    m_vParticleSystems.clear();
    if (m_pForest)
    {
        m_pForest->Exit();
        OX_DELETE(m_pForest);
        m_pForest = nullptr;
    }
    if (m_pTerraforming)
    {
        m_pTerraforming->Exit();
        OX_DELETE(m_pTerraforming);
        m_pTerraforming = nullptr;
    }
    return result;
}

bool dlvLevelManager::Ignite(const cmIgniteContext& context)
{
    bool result = ceComponentManager::Ignite(context);
    // The call stands to the left of &&, so a sub-manager is ignited even after an earlier step
    // answered false.
    if (m_pTerraforming)
        result = m_pTerraforming->Ignite(context) && result;
    if (m_pForest)
        result = m_pForest->Ignite(context) && result;
    return result;
}

bool dlvLevelManager::Stop()
{
    ceComponentManager::Stop();
    // Stopped into a variable first, so a false answer here cannot keep the terraforming display
    // from being stopped.
    const bool forest = !m_pForest || m_pForest->Stop();
    return (m_pTerraforming ? m_pTerraforming->Stop() : true) && forest;
}

bool dlvLevelManager::Register()
{
    const bool manager = cmBaseManager::Register();
    return ceComponentManager::Register() && manager;
}

bool dlvLevelManager::Unregister()
{
    const bool manager = cmBaseManager::Unregister();
    return ceComponentManager::Unregister() && manager;
}

bool dlvLevelManager::CanSave(s32 sceneType)
{
    // The forest display's answer is dropped; it cannot block the save.
    if (sceneType == 0 && m_pForest)
        m_pForest->CanSave(sceneType);
    return true;
}

bool dlvLevelManager::Reset(s32 sceneType)
{
    if (sceneType == 0)
    {
        if (m_pForest)
            m_pForest->Reset(sceneType);
        m_vFurnitureCells.clear();
        m_vTreeCells.clear();
        m_vParticleSystems.clear();
        m_pLandscape = nullptr;
    }
    return true;
}

void dlvLevelManager::OnComponentAdded(ceEntity*, ceComponent* component)
{
    if (IsLandscapeComponent(component))
        m_pLandscape = static_cast<dlvCoLandscape*>(component);
}

void dlvLevelManager::OnComponentRemoved(ceEntity*, ceComponent* component)
{
    // Compares addresses, not types: if A is added, then B, removing A leaves B as the level's
    // landscape.
    if (component && component == static_cast<ceComponent*>(m_pLandscape))
        m_pLandscape = nullptr;
}

void dlvLevelManager::CreateSavedCells()
{
    gsSceneGrid* grid = LevelSceneGrid();
    if (!grid)
        return;
    grid->GetFurnitureGrid().CreateCells(std::vector<u16>(m_vFurnitureCells.begin(), m_vFurnitureCells.end()));
    grid->GetTreeGrid().CreateCells(std::vector<u16>(m_vTreeCells.begin(), m_vTreeCells.end()));
}

bool dlvLevelManager::Serialize(oxStreamIO& stream, cbSave& save)
{
    // Opened before the landscape test, so the chunk is in the stream with or without a component.
    cbSerializeTag tag(stream, E_HEADER_CHUNK_VERSION);
    if (!m_pLandscape)
        return true;
    return m_pLandscape->UpdateLandscapeSection(stream, save);
}

bool dlvLevelManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    const bool loading = stream.IsLoading();
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
    {
        OX_ERROR("DISPLAY", "dlvLevelManager: the level display chunk is broken");
        return false;
    }
    const u16 version = tag.GetVersion();
    // The layout of a newer chunk is unknown, so it is skipped whole and the stream stands behind
    // it for the next reader.
    if (loading && version > E_CHUNK_VERSION)
    {
        OX_ERROR("DISPLAY", "dlvLevelManager: chunk version %u is newer than %u, not read", (u32)version,
                 (u32)E_CHUNK_VERSION);
        tag.Skip();
        return false;
    }
    // Other header ids carry no level display data: a save leaves the chunk empty, a load skips
    // its content, and both count as success.
    if (save.GetHeaderId() != 0)
    {
        if (loading)
            tag.Skip();
        return true;
    }
    dlvCoLandscape* const before = m_pLandscape;
    // A chunk that does not read whole keeps the component known before it.
    auto refuse = [&]() {
        if (loading)
        {
            // Without the cancel, the reference still waiting to be resolved could later overwrite
            // the pointer restored below.
            save.CancelPendingRange(&m_pLandscape, sizeof(m_pLandscape));
            m_pLandscape = before;
            tag.Skip();
        }
        return false;
    };
    if (version >= 1)
    {
        // Returns directly instead of through refuse, because the landscape pointer has not been
        // touched yet.
        if (loading && tag.GetBytesLeft() < 4)
        {
            OX_ERROR("DISPLAY", "dlvLevelManager: the landscape component's reference is cut short");
            tag.Skip();
            return false;
        }
        save.SerializePointer(m_pLandscape, (u32)E_LANDSCAPE_TYPE);
    }
    sltLayoutController* layouts = LevelLayoutController();
    if (version >= 4)
    {
        // Switches processing back on only when this manager held it; processing that was already
        // off for another reason stays off.
        if (m_bLayoutProcessingHeld && layouts)
            layouts->SetProcessingEnabled(true);
        m_bLayoutProcessingHeld = false;
        if (!loading)
        {
            if (gsSceneGrid* grid = LevelSceneGrid())
            {
                LevelCells(grid->GetFurnitureGrid(), m_vFurnitureCells);
                LevelCells(grid->GetTreeGrid(), m_vTreeCells);
            }
            else
            {
                // Without a grid the lists are emptied, so that cells from an earlier load are not
                // written as current ones.
                m_vFurnitureCells.clear();
                m_vTreeCells.clear();
            }
        }
        // Each list's count is checked against the bytes left before room is taken for it.
        oxVector<u16> furniture = m_vFurnitureCells, trees = m_vTreeCells;
        // Works on copies: if the second list fails to read, both members still hold their old
        // cells.
        if (!furniture.Serialize(stream) || !trees.Serialize(stream))
        {
            OX_ERROR("DISPLAY", "dlvLevelManager: the saved furniture and tree cells run past the chunk");
            return refuse();
        }
        if (loading)
        {
            m_vFurnitureCells.swap(furniture);
            m_vTreeCells.swap(trees);
        }
    }
    else if (loading && layouts && layouts->IsProcessingEnabled())
    {
        // Chunks before version 4 have no cell lists. Loading version 3 with processing on sets
        // the flag and switches it off; the next version 4 chunk, loaded or saved, undoes that.
        m_bLayoutProcessingHeld = true;
        layouts->SetProcessingEnabled(false);
    }
    if (version >= 2 && m_pForest && !m_pForest->SceneSerialize(stream, save))
        return refuse();
    return true;
}

dlvTerraformingManager* dlvLevelManager::CreateTerraformingManager() { return OX_NEW(2) dlvTerraformingManager(); }

void dlvLevelManager::RegisterParticleSystem(const oxRefPtr<psSystemInstance>& system)
{
    if (!system)
        return;
    // Duplicates are found by address, so registering the same system twice keeps one reference.
    for (const oxRefPtr<psSystemInstance>& held : m_vParticleSystems)
        if (held.Get() == system.Get())
            return;
    m_vParticleSystems.push_back(system);
}
