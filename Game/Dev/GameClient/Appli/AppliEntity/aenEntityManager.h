#pragma once
// The game's entity manager: the built-in section pools and patterns, the
// entity part of a city save, deferred destruction of destroyed buildings and
// the notices to the domain controller when entities are enabled or disabled.
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <boost/signals2/connection.hpp>

#include "ceEntityManager.h"

struct cbSettingTable;

class aenComponentFactory;
class cbSave;
class ceEntity;
class ceEntityPrototype;
struct sbScenePlacement;
class sbSceneCreationSettings;
class cmeMessage;
template <class T>
class oxStringBasic;
typedef oxStringBasic<char> oxString;

class aenEntityManager : public ceEntityManager
{
public:
    // The settings this class reads, with their defaults.
    static cbSettingTable s_GetSettings();
    enum : u32
    {
        E_SECTION_POOL_COUNT = 35, // sbEPrototypeSection_COUNT
        E_PATTERN_COUNT = 37,      // aenEEntity_COUNT
    };
    using NameList = std::vector<std::string>;
    // Where an entity's company name comes from; without a source no entity has one.
    using CompanyNameSource = std::function<std::string(ceEntity*)>;

    aenEntityManager();
    ~aenEntityManager() override;

    static aenEntityManager* s_GetAppliInstance();

    // Base Init, then the component factory is made and initialised.
    bool Init() override;
    bool Exit() override;
    // The factory's pools exist before the built-in patterns bind to them.
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    bool Reset(s32 scene) override;
    // Scene creation (slot 12): the entities of that scene's creation settings,
    // created and enabled.
    bool CanSave(s32 scene) override;
    void EnableEntity(ceEntity* entity) override;
    void DisableEntity(ceEntity* entity) override;
    void Update(const cglTimeDesc& time) override;
    // An entity announced destroyed (message 0) is left to the deferred destruction
    // the announcement asks for; any other goes at once.
    void ReleaseEntity(ceEntity* entity) override;
    // Drops the entity's handle, then destroys it.
    void DestroyEntity(ceEntity* entity, bool disable) override;

    // After a city's managers have read their scene data: the components read
    // enabled, the loaded entities told, old junctions rebuilt.
    bool PostLoad(cbSave& save);
    // Junctions disabled in order and enabled again from the last, other entities
    // rebound to their own prototype.
    void FixOldJunctions(const std::vector<ceEntity*>& entities);
    // Rank of an entity in the old-save order: junctions first, transport lines last.
    static s32 s_GetPositionRank(const ceEntity* entity);
    aenComponentFactory* GetComponentFactory() const { return m_pComponentFactory; }
    bool IsWatchingClassFiles() const { return m_FileWatchConnection.connected(); }
    // Handler of the design-file watch.
    void OnClassFileChanged(const oxString& path);

    // On notification 11 (every manager ignited): the prototype database is brought
    // up to date.
    void OnNotify(s32 type, s32 param, void* data) override;
    // With the settings "Entity/PrototypesDB/Mode", "Entity/PrototypesDB/File" and
    // "Sim/SubFolder".
    void UpdatePrototypesDB();
    // Reads the unchanged prototypes from the database, parses the class files under
    // "Data/Design/Buildings/" + subFolder that it cannot serve, and rewrites it when
    // anything was parsed or it could not be read. True when it was written.
    bool UpdatePrototypesDB(const char* fileName, s32 mode, const char* subFolder);
    // Reads the database's prototypes whose class file is unchanged (digests by
    // normalised path, removed from the map when served) and lists in toParse the class
    // files to parse. False when the file could not be read.
    bool LoadPrototypesDB(const char* fileName, s32 mode, std::unordered_map<std::string, std::string>& digests,
                          std::vector<std::string>& toParse);
    // Where the database lives: a relative name without ".." is taken in the per-user local
    // application-data folder (the install folder may be read-only); any other name gives "".
    static std::string s_GetPrototypesDBPath(const char* fileName);
    // Upper-case SHA-1 of a file's content; empty when it cannot be read.
    static std::string s_GetFileDigest(const std::string& diskPath);
    u32 GetPrototypesReadFromDB() const { return m_uPrototypesReadFromDB; }
    // The entities of the last scene creation that could not be made.
    u32 GetCreationFailures() const { return m_uCreationFailures; }

    void RegisterPrototypeSectionPools();
    // The waiting section kinds the last registration left out (the start-up names them).
    const std::vector<std::string>& GetMissingWaitingSections() const { return m_vMissingWaitingSections; }
    void CreateEntityPatterns();
    void ReadConversionTable();
    // The same from any reader of settings texts (empty when absent).
    void ReadConversionTable(const std::function<std::string(const char*)>& read);
    // The first pair whose From occurs in the path renames that occurrence.
    std::string ConvertPath(const std::string& path) const;
    // The prototype of that path is cached, or its class file is on disk.
    bool HasPrototypeFile(const char* path) const;
    const std::vector<std::pair<std::string, std::string>>& GetConversions() const { return m_vConversions; }

    bool AddEntityPattern(const char* name, const NameList& mandatory, const NameList& optional);
    bool ExtendEntityPattern(const char* name, const NameList& mandatory, const NameList& optional);
    bool ReduceEntityPattern(const char* name, const NameList& mandatory, const NameList& optional);
    bool RemoveEntityPattern(const char* name);
    bool AddPrototypeSectionPool(cePrototypeSectionPool* pool, const char* name);
    bool RemovePrototypeSectionPool(cePrototypeSectionPool* pool);
    ceEntityPattern* FindEntityPattern(const char* name) const;

    // Handler of every simulation message: marks destroyed entities and calls the
    // script hook for the enabled ones.
    void OnBuildingDestroyed(const cmeMessage& message);
    // Test seam: tests name the companies; the game has no company names yet (empty).
    void SetCompanyNameSource(const CompanyNameSource& source) { m_fnCompanyName = source; }
    // The company (zone) name the scripts are given; "" without a source.
    std::string GetCompanyName(ceEntity* entity) const
    {
        return m_fnCompanyName ? m_fnCompanyName(entity) : std::string();
    }
    // A 32-bit handle standing for the entity in scripts, given on first request
    // and never given again to another entity; 0 for a null entity.
    u32 GetEntityHandle(ceEntity* entity);
    ceEntity* FindEntityByHandle(u32 handle) const;

    // The entity part of a city save with body version B.
    bool SerializeEntities(oxStreamIO& stream, cbSave& save, u32 bodyVersion);
    const oxVector<ceEntity*>& GetLoadedEntities() const { return m_vLoadedEntities; }

private:
    // The road pieces of a scene entry between each two of its points: the first on
    // the entity made for the entry, the others on new ones; answers the pieces that
    // could not be placed (each logged and its entity destroyed).
    u32 PlaceSceneRoad(ceEntityPrototype& prototype, ceEntity* first, const sbScenePlacement& placement,
                       const oxString& name);
    // The stops of each scene line entry, given the entities made for the entries (null
    // for one not made and for roads): each stop building's stop goes onto the line in the entry's
    // order, through the route manager; answers the lines that could not take their
    // stops (each logged).
    // A scene entity whose COMPANY section names a gem joins that gem's top-level
    // company, as the placement tools' choice, before it is enabled.
    static void JoinSceneCompany(ceEntity* entity);
    u32 LinkSceneStops(const sbSceneCreationSettings& settings, const std::vector<ceEntity*>& made);
    void DeletePatternsAndPools();

    s32 m_iDestroyBuffer = 0;
    oxVector<ceEntity*> m_vDestroyedEntities[2];
    oxVector<ceEntity*> m_vLoadedEntities;
    std::vector<std::pair<std::string, std::string>> m_vConversions;
    std::vector<cePrototypeSectionPool*> m_vpOwnedPools;
    CompanyNameSource m_fnCompanyName;
    std::unordered_map<u32, ceEntity*> m_mapHandleEntity;
    std::unordered_map<const ceEntity*, u32> m_mapEntityHandle;
    u32 m_uNextHandle = 1;
    boost::signals2::connection m_FileWatchConnection;
    aenComponentFactory* m_pComponentFactory = nullptr;
    u32 m_uPrototypesReadFromDB = 0;
    u32 m_uCreationFailures = 0;
    std::vector<std::string> m_vMissingWaitingSections;
};
