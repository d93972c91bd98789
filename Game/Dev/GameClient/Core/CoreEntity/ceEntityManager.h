#pragma once
// Owns the entity prototypes (cached by normalised design-file path) and makes
// entities from them. Lists the section pools and patterns the application made.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "oxString.h"
#include "oxVector.h"

class ceEntity;
class ceEntityPattern;
class ceEntityPrototype;
class cePrototypeSectionPool;
class ctTagSearch;
class cglTimeDesc;
class oxXML;
class oxStreamIO;

class ceEntityManager : public cmBaseManager, public cmManagerInstance<ceEntityManager>
{
public:
    static constexpr const char* s_szInstanceName = "ceEntityManager";
    static constexpr const char* s_szInstanceModule = "CoreEntity";

    ceEntityManager();
    ~ceEntityManager() override;

    bool Init() override;
    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    // Deletes every prototype and forgets the failed paths and finished searches.
    bool Stop() override;

    virtual ceEntity* CreateEntity(ceEntityPrototype* prototype, bool listed);
    virtual ceEntity* CreateEntity(const char* path, bool listed);
    virtual void EnableEntity(ceEntity* entity);
    virtual void DisableEntity(ceEntity* entity);
    virtual bool ChangePrototype(ceEntity* entity, ceEntityPrototype* prototype);
    virtual bool ChangePrototype(ceEntity* entity, const char* path);
    virtual void Update(const cglTimeDesc& time);
    virtual void ReleaseEntity(ceEntity* entity);
    virtual void DestroyEntity(ceEntity* entity, bool disable);
    virtual void DestroyAllEntities();
    // Whether the entity is in the list; never reads through the pointer.
    bool HasEntity(const ceEntity* entity) const;
    const oxVector<ceEntity*>& GetListedEntities() const { return m_vpListedEntity; }

    // The prototype of a design file, loaded on first use; null for an empty,
    // unsafe or failed path.
    ceEntityPrototype* GetPrototype(const char* path);
    ceEntityPrototype* FindPrototype(const char* key) const;
    ceEntityPrototype* CreatePrototypeFromXML(const char* name, oxXML* document);
    ceEntityPrototype* ReadPrototype(const char* name, oxStreamIO& stream);
    u32 GetPrototypeCount() const { return (u32)m_mapPrototype.size(); }
    bool IsFailedPrototype(const char* key) const;
    const std::unordered_map<std::string, ceEntityPrototype*>& GetPrototypes() const { return m_mapPrototype; }

    // Lower case, '/' separators, cut at the first "/install/data/"; empty when
    // the result leaves the data tree (absolute, drive, "..").
    static std::string s_NormalisePath(const char* path, bool* unsafe = nullptr);

    cePrototypeSectionPool* GetPrototypeSectionPool(u32 id) const;
    cePrototypeSectionPool* GetPrototypeSectionPool(const char* elementName) const;
    ceEntityPattern* GetPattern(const char* name) const;
    void AddPrototypeSectionPool(cePrototypeSectionPool* pool) { m_vpPrototypeSectionPool.push_back(pool); }
    void AddEntityPattern(ceEntityPattern* pattern) { m_vpEntityPattern.push_back(pattern); }
    const oxVector<cePrototypeSectionPool*>& GetPrototypeSectionPools() const { return m_vpPrototypeSectionPool; }
    const oxVector<ceEntityPattern*>& GetEntityPatterns() const { return m_vpEntityPattern; }

    // Runs the search over the cached prototypes (once per search object; a repeated
    // search text takes the finished copy); true when it found prototypes.
    bool SearchPrototypeVector(ctTagSearch& search);
    // A "TagSearch" XML text run as a fresh search; its results are copied out.
    bool SearchPrototypeVectorFromTagRequest(const char* text, oxVector<ceEntityPrototype*>& out);
    // The enabled entities of the prototypes found, prototype by prototype.
    void GetEntitiesFromSearch(oxVector<ceEntity*>& out, ctTagSearch& search);
    u32 CountEntitiesWithTags(ctTagSearch& search);
    // One non-exact Include request per non-empty name; 0 when all are empty.
    u32 CountEntitiesWithTags(const char* first, const char* second = nullptr, const char* third = nullptr);
    u32 GetTagSearchCacheSize() const { return (u32)m_mapTagSearch.size(); }
    // The cached prototypes in key order.
    std::vector<ceEntityPrototype*> GetPrototypesInOrder() const;

    // Folder the relative design-file paths are read from (the working folder when empty).
    void SetDataRoot(const char* root) { m_sDataRoot = root ? root : ""; }
    const std::string& GetDataRoot() const { return m_sDataRoot; }
    // The file on disk of a normalised key (letter case resolved against the disk).
    std::string GetDiskPath(const std::string& key) const;

protected:
    oxVector<ceEntityPattern*> m_vpEntityPattern;
    oxVector<cePrototypeSectionPool*> m_vpPrototypeSectionPool;
    oxVector<ceEntity*> m_vpListedEntity;
    // The same entities, for membership tests; kept with the list by these two.
    std::unordered_set<const ceEntity*> m_setListedEntity;
    void ListEntity(ceEntity* entity);
    void UnlistEntity(const ceEntity* entity) { m_setListedEntity.erase(entity); }

private:
    std::unordered_map<std::string, ceEntityPrototype*> m_mapPrototype;
    oxVector<std::string> m_vFailedPrototype;
    std::map<std::string, std::unique_ptr<ctTagSearch>> m_mapTagSearch;
    std::string m_sDataRoot;
};
