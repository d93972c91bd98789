#pragma once
// A gem domain: a named group of park entrances and activities, and the tourists
// inside it. Tourists enter in turn through its entrances; the domain gathers its
// members' cash flow, counts what its activity's alerts read and gives the
// scripts its "GemDomain" table.
#include "ceComponent.h"
#include "oxFixedString.h"
#include "oxVector.h"

struct lua_State;
class mpIterator;
class mpProperty;
template <class Class>
class mpPropertySet;
class stoActivity;
class stoCoGemCompany;
class stoCoGemTourismJobProvider;
class stoCoParkEntrance;
class stoCoTourist;
class stoCoTouristActivity;
class stoPsGemDomain;
class stTimeSlot;

// The money figures of one month of a domain's table.
struct stoDomainBusinessFigures
{
    f32 m_fParkEntranceIncomes = 0.0f;
    f32 m_fActivityIncomes = 0.0f;
    f32 m_fTotalIncomes = 0.0f;
    f32 m_fSalaries = 0.0f;
    f32 m_fParkEntranceUpkeep = 0.0f;
    f32 m_fActivityUpkeep = 0.0f;
    f32 m_fTotalExpenses = 0.0f;
    f32 m_fCashflow = 0.0f;
    f32 m_fCash = 0.0f;
};

// Tourists per richness, workers per worker type and expenditure per richness.
struct stoDomainTouristFigures
{
    u32 m_auTourists[4] = {0, 0, 0, 0};
    u32 m_auCurrentWorkers[4] = {0, 0, 0, 0};
    u32 m_auMaxWorkers[4] = {0, 0, 0, 0};
    f32 m_afExpenditure[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

class stoCoGemDomain : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 68, // STOCOGEMDOMAIN
        E_ACTIVITY_PATHS = 100,
        E_PARK_ENTRANCE_PATHS = 10,
    };
    static constexpr u16 E_CHUNK_VERSION = 1;

    stoCoGemDomain();
    ~stoCoGemDomain() override;

    // "GemDomain/Activity001".."100", "GemDomain/ParkEntrance01".."10" and the
    // section's paths below "GemDomain".
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    static mpPropertySet<stoCoGemDomain>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<stoCoGemDomain>& set);
    static mpPropertySet<stoCoGemDomain>* ms_pPropertySet;

    // Binds the GEMDOMAIN section and reserves the lists.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // A domain still listed by a tourism set leaves it.
    bool OnDestroy() override;
    void PostLoad(cbSave* save) override;
    // Null entries go, matching members join, the dynamic parameters are shared.
    void Refresh();
    // Type 3: built, the parameters are shared; type 13: the "GemDomain" table.
    void OnMessage(s32 code, const cmeMessage& message) override;
    // One chunk of version 1: tourists, activities, park entrances. False for a
    // damaged chunk.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    // The section's name (empty without a section, or set by SetName).
    const oxFixedString& GetName() const;
    void SetName(const oxFixedString& name) { m_strName = name; }
    stoPsGemDomain* GetPrototype() const { return m_pProto; }

    // Membership. A park entrance or activity joins when its section names this
    // domain or its parent domain is this one; a tourist enters once.
    void OnChildAdded(ceEntity* entity, ceComponent* component, const stTimeSlot* slot);
    void OnChildRemoved(ceEntity* entity, ceComponent* component);
    void RegisterMatchingChildren();
    // Every member forgets its parent domain; the lists stay.
    void DetachChildren();
    // A park entrance or activity of the lists.
    bool HasMember(const ceComponent* member) const;

    // Tourists.
    void OnTouristEnter(stoCoTourist* tourist, const stTimeSlot* slot);
    void OnTouristExit(stoCoTourist* tourist);
    void ProcessTouristActivity(stoCoTourist* tourist, stoActivity& activity);
    static bool IsSelectableParkEntrance(const stoCoParkEntrance* entrance);
    bool HasActiveParkEntrance(u32 hour) const;

    // Cash flow, counters and the dynamic parameters.
    void UpdateChildrenCashFlow();
    void UpdateTrackCounters();
    void UpdateStaffCounters();
    void ShareDynamicParameters();
    u32 GetUnavailableTrackCount() const { return m_uUnavailableTrackCount; }
    u32 GetUnstaffedActivityCount() const { return m_uUnstaffedActivityCount; }
    f32 GetTotalTrackLength() const { return m_fTotalTrackLength; }

    const oxVector<stoCoTouristActivity*>& GetActivities() const { return m_vpActivities; }
    const oxVector<stoCoTourist*>& GetTourists() const { return m_vpTourists; }
    const oxVector<stoCoParkEntrance*>& GetParkEntrances() const { return m_vpParkEntrances; }
    u32 GetParkEntranceCursor() const { return m_uParkEntranceCursor; }
    void SetParkEntranceCursor(u32 cursor) { m_uParkEntranceCursor = cursor; }

    // The domain's table for the scripts, filled into the table at tableIndex.
    bool GetLuaInfo(lua_State* state, s32 tableIndex) const;
    // The entry table[index] of a park entrance.
    void AddToParkEntranceLuaTable(lua_State* state, s32 tableIndex, s32 index, stoCoParkEntrance* entrance,
                                   bool withoutActivity) const;
    // An activity's entry: table[index], or the sub-table "Activity" when index is 0.
    static void FillActivityLuaTable(lua_State* state, s32 tableIndex, s32 index, const stoCoTouristActivity* activity,
                                     const stoCoGemTourismJobProvider* jobs, const stoCoGemCompany* company);

private:
    bool MatchesName(const oxFixedString& name) const;
    bool JoinParkEntrance(stoCoParkEntrance* entrance);
    bool JoinActivity(stoCoTouristActivity* activity);
    bool TryParkEntrance(stoCoParkEntrance* entrance, stoCoTourist* tourist, const stTimeSlot& slot);

    u32 m_uUnavailableTrackCount = 0;
    u32 m_uUnstaffedActivityCount = 0;
    f32 m_fTotalTrackLength = 0.0f;
    stoPsGemDomain* m_pProto = nullptr;
    oxVector<stoCoTouristActivity*> m_vpActivities;
    oxVector<stoCoTourist*> m_vpTourists;
    oxVector<stoCoParkEntrance*> m_vpParkEntrances;
    u32 m_uParkEntranceCursor = 0;
    oxFixedString m_strName;
};
