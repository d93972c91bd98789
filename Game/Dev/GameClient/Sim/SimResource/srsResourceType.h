#pragma once
// One kind of resource and its city totals of the current turn.
#include "oxFixedString.h"

class mpIterator;
class mpProperty;
template <class Class>
class mpPropertySet;

class srsResourceType
{
public:
    srsResourceType();
    // The name is interned in lower case.
    explicit srsResourceType(const char* name);
    virtual ~srsResourceType();

    // "Name" (read-only), "CityProductionCurrent", "CityConsumptionCurrent", "CityImport", "CityExport".
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* name);
    static mpPropertySet<srsResourceType>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<srsResourceType>& set);
    static mpPropertySet<srsResourceType>* ms_pPropertySet;

    static oxFixedString s_MakeName(const char* name);

    const oxFixedString& GetName() const { return m_Name; }
    s32 GetCityProductionCurrent() const { return m_iCityProductionCurrent; }
    s32 GetCityConsumptionCurrent() const { return m_iCityConsumptionCurrent; }
    s32 GetCityImport() const { return m_iCityImport; }
    s32 GetCityExport() const { return m_iCityExport; }
    void SetCityFigures(s32 production, s32 consumption, s32 imported, s32 exported)
    {
        m_iCityProductionCurrent = production;
        m_iCityConsumptionCurrent = consumption;
        m_iCityImport = imported;
        m_iCityExport = exported;
    }

private:
    oxFixedString m_Name;
    s32 m_iCityProductionCurrent = 0;
    s32 m_iCityConsumptionCurrent = 0;
    s32 m_iCityImport = 0;
    s32 m_iCityExport = 0;
};
