#pragma once
// Base of the managers that run one gem district (ski resort, beach, bus and
// metro networks): the gem's name, its companies (one top-level company and
// the sub-companies of its company entities), its headquarters, a random
// generator of its own and the save of all of these. A derived manager names
// its gem and says which gem kinds it belongs to.
#include <memory>

#include "cmBaseManager.h"
#include "oxRandom.h"
#include "oxVector.h"

struct lua_State;
class ceComponent;
class sgmCoCompanyAgent;
class sgmCompany;
class smtSpawnRequest;
class stPath;
class stPathAttachment;
class stoActivity;
class stoCoParkEntrance;
class stoCoTourist;

class sgmGemManager : public cmBaseManager
{
public:
    // Gem kinds asked through IsGemType.
    enum : s32
    {
        E_GEM_TYPE_ANY = 0,
        E_GEM_TYPE_TOURISM = 1,
        E_GEM_TYPE_ROUTE = 2,
    };
    static constexpr u16 E_CHUNK_VERSION = 3;

    sgmGemManager();
    ~sgmGemManager() override;

    bool Init() override;
    // A loaded city's references are fixed (notification 14): references that
    // are not of their class are dropped.
    void OnNotify(s32 type, s32 param, void* data) override;
    // Chunk of version 3: generator state, companies, headquarters.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    // Destroys every company and forgets the headquarters.
    bool Reset(s32 arg) override;
    // The new-city hook (a scene is made): the gem gets its top-level company.
    bool CanSave(s32 arg) override;
    bool OnNewCity(s32 arg) { return CanSave(arg); }

    // True for the kinds this gem belongs to; the base belongs to "any gem" only.
    virtual bool IsGemType(s32 gemType);
    enum : s32
    {
        E_LOAD_FINISHED_NOTIFICATION = 14,
    };
    // With its account; null when NewCompany gives none.
    virtual sgmCompany* CreateCompany(bool topLevel);
    // Its members and component forget it, its account goes, then the company.
    virtual void DestroyCompany(sgmCompany* company);
    // Saved members, headquarters and components of another class are dropped.
    void DropForeignReferences();
    // A new company bound to this manager, and its release.
    virtual sgmCompany* NewCompany();
    virtual void DeleteCompany(sgmCompany* company);

    const oxFixedString& GetGemName() const { return m_GemName; }
    u32 GetCompanyCount() const { return (u32)m_vpCompanies.size(); }
    sgmCompany* GetCompanyAt(u32 index) const { return index < m_vpCompanies.size() ? m_vpCompanies[index] : nullptr; }
    sgmCompany* GetTopLevelCompany() const;

    void AddHeadquarter(sgmCoCompanyAgent* agent);
    void RemoveHeadquarter(sgmCoCompanyAgent* agent);
    // False without headquarters; true for null; else one of that sub-gem type.
    bool HasHeadquarter(const char* subGemType) const;
    sgmCoCompanyAgent* GetFirstHeadquarter() const;
    const oxVector<sgmCoCompanyAgent*>& GetHeadquarters() const { return m_vpHeadquarters; }
    // The gem's company buildings are its headquarters: true when there is one
    // (of that sub-gem type, when a name is given).
    bool HasCompanyBuilding(const char* subGemType) const { return HasHeadquarter(subGemType); }

    // 0..32767.
    u32 GetRandom() { return m_Random.Next15(); }
    // Uniform on [min, max]; min when max is not above it.
    u32 GetRandomInRange(u32 min, u32 max) { return max > min ? min + m_Random.GetInt(max - min) : min; }
    oxRandom& GetRandomGenerator() { return m_Random; }
    bool IsConfigLoaded() const { return m_bConfigLoaded; }

    // A new, empty context for a path, which then reads its own record; a
    // gem that keeps none on paths makes nothing. The attachment's maker
    // name is this manager's name.
    virtual std::shared_ptr<stPathAttachment> MakePathAttachment();

    // A tourist's booked activity at a gem domain, with its path component: the
    // gem's tourism rules check the route; the base does nothing and answers false.
    virtual bool CheckPath(stoActivity& activity, ceComponent* path, stoCoTourist* tourist);
    // A tourist's trip path is set up (message 6): the gem's entries in the
    // trip's variables; the base adds none.
    virtual void FillPathInfo(stoCoTourist* tourist, stPath* path, smtSpawnRequest* trip);
    // Whether the gem takes the building whose component a building connector
    // serves as connected, in place of the connector's own check; the base does.
    virtual bool AcceptEntity(ceComponent* component);
    // A park entrance's entries in the table at tableIndex; the base adds none.
    virtual void GetLuaInfo(lua_State* state, s32 tableIndex, stoCoParkEntrance* entrance);
    // The gem's entries in a domain's table at tableIndex; the base adds none and
    // answers false.
    virtual bool FillLuaInfo(lua_State* state, s32 tableIndex);

protected:
    oxFixedString m_GemName; // set by the derived constructor
    bool m_bConfigLoaded = false;

private:
    oxVector<sgmCoCompanyAgent*> m_vpHeadquarters;
    oxRandom m_Random{0u};
    oxVector<sgmCompany*> m_vpCompanies;
};
