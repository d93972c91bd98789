#pragma once
// The landscape display component of the level entity (type 16): it turns the level's LANDSCAPE
// section into the ground of the game scene (material, environment, cube map and landscape file
// through the graphics root), keeps the landscape's root node, hands the landscape to the
// simulation's level, restores the player's terraforming on top of the loaded ground, keeps the
// particle systems placed on the ground, and saves all of that with the city.
#include <map>
#include <memory>
#include <string>

#include "ceComponent.h"
#include "oxRefCounted.h"
#include "oxString.h"
#include "oxVector.h"

class dbPsLandscape;
class lndFloatMap;
class lndOffsetMap;
class lndTerraformingManager;
class psSystemInstance;
class sgNode;

class dlvCoLandscape : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 16, // DLVCOLANDSCAPE
        // Broadcast once the landscape of a loaded city is ready.
        E_NOTIFY_LANDSCAPE_LOADED = 16,
    };
    enum : u16
    {
        // 0-1: nothing; 2: the float map; 3-4: the offset map (4: with the water); 5: the
        // offset map of restore mode 255; 6: the difference form; 7: with the particle systems.
        E_CHUNK_VERSION = 7,
    };
    // Edge and colour of the cube that marks a nonzero offset-map cell.
    static constexpr f32 k_fOffsetCubeEdge = 5.0f;
    static constexpr u8 k_aOffsetColour[4] = {255, 0, 255, 255};
    typedef oxVector<oxRefPtr<psSystemInstance>> ParticleList;
    typedef std::map<std::string, ParticleList> ParticleMap;

    dlvCoLandscape();
    // Releases the maps, the node and the particle map.
    ~dlvCoLandscape() override;

    // When the entity's components are activated: LoadLandscape.
    void OnPreEnable() override;
    // After a city load: LoadLandscape, the level manager's saved cells, one more percent of
    // the loading progress, then notification 16 to every receiver.
    void PostLoad(cbSave* save) override;
    // The float map and the offset map are made; true.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // UnloadLandscape; true.
    bool OnDestroy() override;
    // Disabling unloads; enabling loads nothing.
    void OnEnable(bool enable) override;
    // The chunk of version 7 (read: 0 to 7).
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    // Unloads, then (while "Render/LoadLandscape" is on and there is a landscape manager) loads
    // the section's material, environment, cube map and landscape file, restores the
    // terraforming, names this component as the landscape node's owner and gives the
    // simulation's level the landscape. A landscape file that is refused (outside the data folder,
    // missing or no landscape record) counts as a load failure.
    void LoadLandscape();
    // 1 when the last LoadLandscape refused the section's landscape file, else 0.
    u32 GetLoadFailures() const { return m_uLoadFailures; }
    // Nothing without a landscape node. Otherwise the landscape manager clears its landscape, the
    // node's owner record is freed, the node released, the level's landscape cleared and the
    // particle systems dropped.
    void UnloadLandscape();
    // The names in use written back into the LANDSCAPE section; true.
    bool UpdateLandscapeSection(oxStreamIO& stream, cbSave& save);
    // A magenta cube on the terraforming display for every nonzero offset-map cell.
    void DrawOffsetMap();

    // The instance joins the list of its system's name; RemoveParticleSystem takes that one
    // instance out; ClearParticleSystemName empties the list of the instance's name.
    void AddParticleSystem(psSystemInstance* instance);
    void RemoveParticleSystem(psSystemInstance* instance);
    void ClearParticleSystemName(psSystemInstance* instance);

    // The LANDSCAPE section of the entity's prototype, or the pool's default section.
    dbPsLandscape* GetSection() const;
    bool IsLoaded() const { return m_pNode.Get() != nullptr; }
    sgNode* GetNode() const { return m_pNode.Get(); }
    lndFloatMap* GetFloatMap() const { return m_pFloatMap.Get(); }
    lndOffsetMap* GetOffsetMap() const { return m_pOffsetMap.Get(); }
    bool HasPendingTerraforming() const { return m_pPending.Get() != nullptr; }
    const ParticleMap& GetParticleSystems() const { return m_mapParticles; }
    // The name a particle system instance is listed under ("" without a particle manager).
    static std::string s_ParticleName(const psSystemInstance* instance);

private:
    bool ReadTerraforming(oxStreamIO& stream, u16 version, lndTerraformingManager& terraforming);
    bool ReadParticles(oxStreamIO& stream, u32 bytesLeft);
    bool WriteParticles(oxStreamIO& stream);
    void RestoreTerraforming();
    void SetOwnerRecord(bool on);

    oxRefPtr<sgNode> m_pNode;
    oxRefPtr<lndFloatMap> m_pFloatMap;
    oxRefPtr<lndOffsetMap> m_pOffsetMap;
    // The difference form read from a save, applied at the next load; null when none.
    oxRefPtr<lndFloatMap> m_pPending;
    ParticleMap m_mapParticles;
    // The terraforming record read or written while there is no landscape.
    std::unique_ptr<lndTerraformingManager> m_pDetachedTerraforming;
    u32 m_uLoadFailures = 0;
};
