#pragma once
// One list of conditions a building prototype must meet (its visible or its
// unlock conditions), read from the prototype file, checked against the live
// city, and remembering which condition failed.
#include <memory>

#include "oxFixedString.h"
#include "oxString.h"
#include "oxTypes.h"
#include "oxVector.h"

class ceEntityPrototype;
class ctTagSearch;
class oxStreamIO;
class oxXMLElement;
class splPsMenuCondition;

// One element of an entry list: a prototype or tag name, a number and a second tag.
class splConditionEntry
{
public:
    splConditionEntry();
    ~splConditionEntry();
    // The lookups made on first use are not copied; the copy makes its own.
    splConditionEntry(const splConditionEntry& other);
    splConditionEntry& operator=(const splConditionEntry& other);

    // Cache form: a chunk with Name2, Name and Number.
    bool Serialize(oxStreamIO& stream);

    // Placed entities of the prototypes carrying Name and Name2 (each when set); 0 with neither.
    u32 CountWithTags();
    // The prototype named by Name, looked up once.
    ceEntityPrototype* GetPrototype();

    oxFixedString m_Name;
    s32 m_iNumber = -1;
    oxFixedString m_Name2;

private:
    std::unique_ptr<ctTagSearch> m_pTagSearch;
    ceEntityPrototype* m_pPrototype = nullptr;
    bool m_bPrototypeLooked = false;
};

class splCondition
{
public:
    typedef oxVector<splConditionEntry> EntryList;

    // The entry lists, in the order of the file keys.
    enum EEntryList : u32
    {
        E_BUILDING_ON_MAP,
        E_MIN_BUILDING_ON_MAP_RELOCK,
        E_MAX_BUILDING_ON_MAP_RELOCK,
        E_MIN_TAGS,
        E_MAX_TAGS,
        E_MIN_TAGS_RELOCK,
        E_MAX_TAGS_RELOCK,
        E_RESOURCE_PROD,
        E_RESOURCE_CONSO,
        E_RESOURCE_PROD_WITH_IMPORT,
        E_RESOURCE_CONSO_WITH_EXPORT,
        E_RESOURCE_PROD_RELOCK,
        E_RESOURCE_CONSO_RELOCK,
        E_RESOURCE_PROD_WITH_IMPORT_RELOCK,
        E_RESOURCE_CONSO_WITH_EXPORT_RELOCK,
        E_MORE_THAN_THIS_RELOCK,
        E_MORE_THAN_THIS_BY_TAG_RELOCK,
        E_LESS_THAN_THIS_RELOCK,
        E_LESS_THAN_THIS_BY_TAG_RELOCK,
        E_ENTRY_LIST_COUNT
    };

    // Failure codes: the kinds of condition.
    enum EFailure : s32
    {
        E_FAIL_NONE = 0,
        E_FAIL_CONDITION_TAG = 1,
        E_FAIL_MIN_TAGS_RELOCK = 2,
        E_FAIL_MAX_TAGS_RELOCK = 3,
        E_FAIL_MIN_BUILDING_RELOCK = 4,
        E_FAIL_MAX_BUILDING_RELOCK = 5,
        E_FAIL_LAYER_EXIST = 6,
        E_FAIL_LAYER_NOT_EXIST = 7,
        E_FAIL_RESOURCE_PROD_RELOCK = 8,
        E_FAIL_RESOURCE_PROD_WITH_IMPORT_RELOCK = 9,
        E_FAIL_RESOURCE_CONSO_RELOCK = 10,
        E_FAIL_RESOURCE_CONSO_WITH_EXPORT_RELOCK = 11,
        E_FAIL_MORE_THAN_THIS_RELOCK = 12,
        E_FAIL_MORE_THAN_THIS_BY_TAG_RELOCK = 13,
        E_FAIL_LESS_THAN_THIS_RELOCK = 14,
        E_FAIL_LESS_THAN_THIS_BY_TAG_RELOCK = 15,
        E_FAIL_NB_CITIZEN = 16,
        E_FAIL_CITY_MONEY = 17,
        E_FAIL_MIN_TAGS = 18,
        E_FAIL_MAX_TAGS = 19,
        E_FAIL_RESOURCE_PROD = 20,
        E_FAIL_RESOURCE_PROD_WITH_IMPORT = 21,
        E_FAIL_RESOURCE_CONSO = 22,
        E_FAIL_RESOURCE_CONSO_WITH_EXPORT = 23,
        E_FAIL_CITY_MONTH_INCOME = 24,
        E_FAIL_GEM_MONEY = 25,
        E_FAIL_GEM_MONTH_INCOME = 26,
        E_FAIL_NB_GEM_TOURIST = 27,
        E_FAIL_PERCENT_GEM_TOURIST = 28,
        E_FAIL_PERCENT_CITIZEN = 29,
        E_FAIL_BUILDING_VISIBLE = 30,
        E_FAIL_BUILDING_UNLOCKED = 31,
        E_FAIL_BUILDING_ON_MAP = 32,
        E_FAIL_ALWAYS_FALSE = 33,
    };
    enum : u16
    {
        E_CHUNK_VERSION = 7,
        E_ENTRY_CHUNK_VERSION = 2,
    };

    splCondition();
    ~splCondition();

    // The file key of an entry list (numbered keys add the number).
    static const char* s_GetEntryKey(u32 list);

    // Fills the list from the children of element; path names the prototype file in reports.
    void Read(const oxXMLElement* element, const char* path);
    // The whole list for the prototype owning section; with record, the failure is kept.
    bool Check(splPsMenuCondition* section, bool record);
    // The latched part alone.
    bool CheckCondition(splPsMenuCondition* section, bool record);
    // The re-evaluated part alone.
    bool CheckRelock(splPsMenuCondition* section, bool record);
    // Prototype cache form; counts that cannot fit in the stream are refused.
    bool Serialize(oxStreamIO& stream);

    s32 GetFailureCode() const { return m_iFailureCode; }
    s32 GetFailureIndex() const { return m_iFailureIndex; }
    void ClearFailure()
    {
        m_iFailureCode = 0;
        m_iFailureIndex = 0;
    }
    bool IsChecked() const { return m_bChecked; }
    void SetChecked(bool checked) { m_bChecked = checked; }
    bool IsLatched() const { return m_bLatch; }
    void SetLatch(bool latch) { m_bLatch = latch; }
    bool IsEmpty() const;

    s32 m_iAlwaysFalse = -1;
    oxVector<oxFixedString> m_vConditionTags;
    f64 m_dCityMoney = -1.0;
    f64 m_dCityMonthIncome = -1.0;
    f64 m_dGemMoney = -1.0;
    f64 m_dGemMonthIncome = -1.0;
    s32 m_iNbCitizen = -1;
    s32 m_iNbGemTourist = -1;
    oxVector<f32> m_vPercentCitizen;
    oxVector<f32> m_vPercentGemTourist;
    oxVector<oxFixedString> m_vBuildingVisible;
    oxVector<oxFixedString> m_vBuildingUnlocked;
    EntryList m_aEntries[E_ENTRY_LIST_COUNT];
    oxVector<oxFixedString> m_vLayerExist;
    oxVector<oxFixedString> m_vLayerNotExist;

private:
    bool Fail(bool record, s32 code, s32 index);
    void ReadEntries(const oxXMLElement* element, u32 list, const char* path);

    bool m_bChecked = false;
    bool m_bLatch = false;
    s32 m_iFailureCode = 0;
    s32 m_iFailureIndex = 0;
};

// Fixed-string lists in stored form (count, then each text); a count that
// cannot fit in what the stream still holds is refused.
bool splSerializeNameList(oxStreamIO& stream, oxVector<oxFixedString>& list);
