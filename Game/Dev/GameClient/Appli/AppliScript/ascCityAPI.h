#pragma once
// The script tables City, CitizenMgr and TouristMgr, served by one object: the
// city as a whole (budget, loans, firms, buildings by category, level settings),
// its citizens, jobs and resources, and its tourists. Every name is registered
// with its Lua signature; a function whose body the game does not have yet
// raises the Lua error "not built" when called.
#include "ascScriptBaseAPI.h"
#include "oxFixedString.h"

class ctTagSearch;

class ascCityAPI : public ascScriptBaseAPI
{
public:
    // One slot per building category function (HasTownHall, the eight HasBuilding
    // ones, the thirteen CountBuildings ones), in registration order.
    static constexpr u32 kCategoryCount = 22;

    ascCityAPI();
    ~ascCityAPI() override;

    // The script manager's factory of this table's object.
    static ascScriptBaseAPI* s_Create();
    // The one instance, or null (asserted) when there is none.
    static ascCityAPI* s_GetInstance();
    // The one instance, or null, without a report.
    static ascCityAPI* s_FindInstance() { return ms_pInstance; }

    bool Register() override;
    // Forgets the category slots: the searches they point at belong to the Entity
    // table, which deletes them when it is unregistered.
    bool Unregister() override;

    // City:SetSavedLuaCodeTable(t): the saved code becomes t[1] .. t[N], N counting
    // every entry of t (named ones too); a number is kept as its text, any other
    // value (or a missing index) as an empty string.
    void SetSavedLuaCodeTable(LuaPlus::LuaObject table);

    // City:HasTownHall(): some town hall of the city exists, in any state.
    bool HasTownHall();

    const oxFixedString& GetFreightResourceName() const { return m_sFreightResource; }
    const oxFixedString& GetPassengerResourceName() const { return m_sPassengerResource; }
    // The category slot, null until its function has fetched its search.
    ctTagSearch* GetCategorySlot(u32 index) const { return index < kCategoryCount ? m_apCategory[index] : nullptr; }
    void SetCategorySlot(u32 index, ctTagSearch* search)
    {
        if (index < kCategoryCount)
            m_apCategory[index] = search;
    }
    // How many category slots hold a search.
    u32 CountFilledCategorySlots() const;

    // The body of every registered function the game does not serve yet: raises
    // "not built" in Lua, whatever the arguments.
    template <class R, class... A>
    R NotBuilt(A...)
    {
        RaiseNotBuilt();
    }

private:
    void ClearCategorySlots();
    // The search of a category slot, fetched from the Entity table's cache with the
    // category's tag on first use after a registration; null without that table.
    ctTagSearch* GetCategoryRequest(u32 slot, const char* tag);

    static ascCityAPI* ms_pInstance;
    oxFixedString m_sFreightResource;
    oxFixedString m_sPassengerResource;
    ctTagSearch* m_apCategory[kCategoryCount] = {};
};
