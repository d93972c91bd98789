#pragma once
// Owns the entity prototypes (cached by normalised design-file path) and makes
// entities from them. Lists the section pools and patterns the application made.
#include <string>
#include <unordered_map>

#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "oxString.h"
#include "oxVector.h"

class ceEntity;
class ceEntityPattern;
class ceEntityPrototype;
class cePrototypeSectionPool;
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
    bool HasEntity(const ceEntity* entity) const;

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

    // Folder the relative design-file paths are read from (the working folder when empty).
    void SetDataRoot(const char* root) { m_sDataRoot = root ? root : ""; }


protected:
    oxVector<ceEntityPattern*> m_vpEntityPattern;
    oxVector<cePrototypeSectionPool*> m_vpPrototypeSectionPool;
    oxVector<ceEntity*> m_vpListedEntity;

private:
    std::unordered_map<std::string, ceEntityPrototype*> m_mapPrototype;
    oxVector<std::string> m_vFailedPrototype;
    std::string m_sDataRoot;
};
