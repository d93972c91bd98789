#pragma once
// The script tables Placement and PlacingZone, served by one object. Placement
// reads the placement manager's current tool, cost, click count and feedback
// texts, and the categories of the zone entity being placed; PlacingZone asks the
// same of a zone prototype named by its design file and copies all its categories
// into a table at once. The result lists of the zones are cached by the zone
// prototype's file name and dropped whenever a placement has closed since they
// were built, so a list never outlives the placement it served.
#include <map>
#include <string>

#include "LuaPlus.h"
#include "ascScriptBaseAPI.h"
#include "oxTypes.h"
#include "vplzResultList.h"

class ceEntityPrototype;
class vplPsPlacingZone;

class ascPlacementAPI : public ascScriptBaseAPI
{
public:
    ascPlacementAPI();
    ~ascPlacementAPI() override;

    // The script manager's factory of this table's object.
    static ascScriptBaseAPI* s_Create();
    // The one instance while it lives, else null.
    static ascPlacementAPI* s_GetInstance() { return ms_pInstance; }

    bool Register() override;
    // The cached result lists go with the tables.
    bool Unregister() override;

    // Placement: the zone is an entity.
    u32 GetCategoriesCount(void* zone);
    const char* GetCategoryName(void* zone, s32 index);
    void GetPrototypeFilesOfCategory(LuaPlus::LuaObject list, void* zone, const char* category);
    // PlacingZone: the zone is a prototype file, loaded when it is not yet.
    u32 ZoneGetCategoriesCount(const char* zone);
    const char* ZoneGetCategoryName(const char* zone, s32 index);
    void ZoneGetPrototypeFilesOfCategory(LuaPlus::LuaObject list, const char* zone, const char* category);
    bool FillInfo(const char* zone, LuaPlus::LuaObject info);

    // The current placement.
    u32 GetCurrentFullCost();
    // Nil while nothing is placed (or without a prototype or a tool).
    const char* GetCurrentPrototypeName();
    const char* GetCurrentPlacementName();
    u32 GetCurrentClickCount();
    const char16_t* GetCurrentText();
    const char16_t* GetCurrentFullText();
    const char* GetCurrentPlacementState();
    const char* GetCurrentLocKey();
    const char* GetCurrentShortText();

    // The result list of a zone prototype's section, built on first use: every
    // category in order, a name found again from the second entry on joining that
    // entry, its tag-search matches and then its explicit prototypes, each once.
    vplzResultList& GetResultList(const ceEntityPrototype& zone, vplPsPlacingZone& section);
    // The cached lists, those of a closed placement dropped first.
    u32 CountCachedLists()
    {
        ForgetClosedPlacements();
        return (u32)m_mResultLists.size();
    }

private:
    static vplPsPlacingZone* SectionOf(const ceEntityPrototype* prototype);
    static const ceEntityPrototype* EntityZone(void* entity);
    static const ceEntityPrototype* FileZone(const char* file);
    static u32 CountOf(const ceEntityPrototype* zone);
    const char* NameOf(const ceEntityPrototype* zone, s32 index);
    void AppendFiles(LuaPlus::LuaObject& list, const ceEntityPrototype* zone, const char* category);
    // Drops the lists when a placement closed since they were built.
    void ForgetClosedPlacements();

    static ascPlacementAPI* ms_pInstance;
    std::map<std::string, vplzResultList> m_mResultLists;
    u32 m_uClosedCount = 0;
};
