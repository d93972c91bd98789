#pragma once
// The satisfaction gauges measured at one booked activity, in percent.
#include "oxTypes.h"

class mpIterator;
class mpProperty;
class oxStreamIO;
template <class Class>
class mpPropertySet;

class stoActivitySatisfaction
{
public:
    static constexpr u16 E_CHUNK_VERSION = 1;
    static constexpr f32 s_fInitialGauge = 100.0f;

    stoActivitySatisfaction() = default;
    stoActivitySatisfaction(const stoActivitySatisfaction&) = default;
    stoActivitySatisfaction& operator=(const stoActivitySatisfaction&) = default;
    virtual ~stoActivitySatisfaction() = default;

    // The eight gauges by their names, all READONLY.
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    // One chunk: Security and Money (from version 1) first, then the six others; a
    // gauge an older chunk lacks keeps its value. False for a damaged chunk.
    virtual bool Serialize(oxStreamIO& stream);

    static mpPropertySet<stoActivitySatisfaction>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<stoActivitySatisfaction>& set);
    static mpPropertySet<stoActivitySatisfaction>* ms_pPropertySet;

    f32 m_fGlobalActivity = s_fInitialGauge;
    f32 m_fFun = s_fInitialGauge;
    f32 m_fWC = s_fInitialGauge;
    f32 m_fTemperatureComfort = s_fInitialGauge;
    f32 m_fSatiety = s_fInitialGauge;
    f32 m_fEnergy = s_fInitialGauge;
    f32 m_fSecurity = s_fInitialGauge;
    f32 m_fMoney = s_fInitialGauge;
};
