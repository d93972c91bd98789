#include "srsResourceType.h"

#include <string>

#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"

MP_IMPLEMENT_PROPERTY_SET(srsResourceType)
MP_IMPLEMENT_PROPERTY_ACCESSORS(srsResourceType, GetProperties)

void srsResourceType::s_FillPropertySet(mpPropertySet<srsResourceType>& set)
{
    set.AddVariable("Name", &srsResourceType::m_Name, mpEFlag_READONLY);
    set.AddVariable("CityProductionCurrent", &srsResourceType::m_iCityProductionCurrent, 0);
    set.AddVariable("CityConsumptionCurrent", &srsResourceType::m_iCityConsumptionCurrent, 0);
    set.AddVariable("CityImport", &srsResourceType::m_iCityImport, 0);
    set.AddVariable("CityExport", &srsResourceType::m_iCityExport, 0);
}

oxFixedString srsResourceType::s_MakeName(const char* name)
{
    std::string lower = name ? name : "";
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    return oxFixedString(lower.c_str());
}

srsResourceType::srsResourceType() = default;
srsResourceType::srsResourceType(const char* name) : m_Name(s_MakeName(name)) {}
srsResourceType::~srsResourceType() = default;
