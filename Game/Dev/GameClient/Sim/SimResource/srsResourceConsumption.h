#pragma once
// The records of the city's consumption table: a quantity per resource, the
// lists of them, a table with its four rate thresholds, and a range of citizen
// counts with the table that holds for its first count.
#include <cfloat>

#include "oxFixedString.h"
#include "oxTypes.h"
#include "oxVector.h"

class mpIterator;
class mpProperty;
template <class Class>
class mpPropertySet;

// The quantity of one resource that the whole population consumes in one resource step.
class srsResourceEntry
{
public:
    srsResourceEntry() = default;
    srsResourceEntry(const oxFixedString& name, u32 value) : m_uValue(value), m_Name(name) {}
    virtual ~srsResourceEntry() = default;
    srsResourceEntry(const srsResourceEntry&) = default;
    srsResourceEntry& operator=(const srsResourceEntry&) = default;

    // "Value", "Name".
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    static mpPropertySet<srsResourceEntry>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<srsResourceEntry>& set);
    static mpPropertySet<srsResourceEntry>* ms_pPropertySet;

    u32 m_uValue = 0;
    oxFixedString m_Name; // lower case
};

class srsResourceEntryList
{
public:
    static constexpr u32 E_ENTRY_VIEWS = 50;
    static constexpr u32 E_RESERVED = 16;

    srsResourceEntryList() = default;
    virtual ~srsResourceEntryList() = default;
    srsResourceEntryList(const srsResourceEntryList&) = default;
    srsResourceEntryList& operator=(const srsResourceEntryList&) = default;

    // "resource01" to "resource50": the entries of those positions.
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    static mpPropertySet<srsResourceEntryList>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<srsResourceEntryList>& set);
    static mpPropertySet<srsResourceEntryList>* ms_pPropertySet;

    oxVector<srsResourceEntry> m_vEntries;
};

// A consumption table; FLT_MAX marks a threshold that was not given.
class srsResourceConsumption
{
public:
    srsResourceConsumption() = default;
    virtual ~srsResourceConsumption() = default;
    srsResourceConsumption(const srsResourceConsumption&) = default;
    srsResourceConsumption& operator=(const srsResourceConsumption&) = default;

    // "Resource": the entry list. The thresholds have no property.
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    static mpPropertySet<srsResourceConsumption>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<srsResourceConsumption>& set);
    static mpPropertySet<srsResourceConsumption>* ms_pPropertySet;

    srsResourceEntryList m_Resources;
    f32 m_fThresholdVeryHigh = FLT_MAX;
    f32 m_fThresholdHigh = FLT_MAX;
    f32 m_fThresholdVeryLow = FLT_MAX;
    f32 m_fThresholdLow = FLT_MAX;
};

// One "citizenrange" of the consumption file.
class srsResourceConsumptionRange
{
public:
    srsResourceConsumptionRange() = default;
    virtual ~srsResourceConsumptionRange() = default;
    srsResourceConsumptionRange(const srsResourceConsumptionRange&) = default;
    srsResourceConsumptionRange& operator=(const srsResourceConsumptionRange&) = default;

    // "Min", "Max", and the table's properties at the range's own level.
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    static mpPropertySet<srsResourceConsumptionRange>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<srsResourceConsumptionRange>& set);
    static mpPropertySet<srsResourceConsumptionRange>* ms_pPropertySet;

    u32 m_uMin = 0;
    u32 m_uMax = 0;
    srsResourceConsumption m_Consumption; // for a population of exactly m_uMin
};
