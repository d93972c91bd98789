#pragma once
// The city's consumption of every resource as a function of its number of
// citizens: the ranges of the consumption file and the table interpolated for
// the current count, with its four rate thresholds.
#include "oxFixedString.h"
#include "oxTypes.h"
#include "oxVector.h"
#include "srsResourceConsumption.h"

class mpIterator;
class mpProperty;
class oxXMLElement;
template <class Class>
class mpPropertySet;

class srsResourceParams
{
public:
    static constexpr const char* s_szFileName = "Data/Design/Resource/cityresourcesconsumption.xml";
    static constexpr u32 E_RANGE_VIEWS = 15;
    static constexpr u32 E_RESERVED_RANGES = 16;

    srsResourceParams();

    // "ResourceParams/Range1" to "ResourceParams/Range15": the ranges of those positions;
    // "CurrentResConsumption": the current table.
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    static mpPropertySet<srsResourceParams>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<srsResourceParams>& set);
    static mpPropertySet<srsResourceParams>* ms_pPropertySet;

    virtual ~srsResourceParams();
    // Reads the consumption file through the XML bank; true when its whole
    // "consumption" block was read. The next update recomputes in any case.
    virtual bool Ignite();
    // The same with the file at path.
    bool IgniteFile(const char* path);
    // Appends the ranges of a parsed document; false at the first bad range, those
    // read before it kept.
    bool ReadDocument(const oxXMLElement& document);

    // The current table for that citizen count; nothing when the count is unchanged
    // since the last call and no load happened in between.
    void UpdateConsumption(u32 citizenCount);
    // The current quantity of that resource (first entry of that interned name).
    bool GetCurrentConsumption(const oxFixedString& name, u32& value) const;

    const srsResourceConsumption& GetCurrentTable() const { return m_CurrentConsumption; }
    const oxVector<srsResourceConsumptionRange>& GetRanges() const { return m_vRanges; }
    u32 GetCitizenCount() const { return m_uCitizenCount; }
    f32 GetThresholdVeryHigh() const { return m_CurrentConsumption.m_fThresholdVeryHigh; }
    f32 GetThresholdHigh() const { return m_CurrentConsumption.m_fThresholdHigh; }
    f32 GetThresholdVeryLow() const { return m_CurrentConsumption.m_fThresholdVeryLow; }
    f32 GetThresholdLow() const { return m_CurrentConsumption.m_fThresholdLow; }

    // The two ranges around count n (both the same range at the ends); false without ranges.
    bool FindRanges(u32 n, u32& lower, u32& upper) const;

private:
    bool ReadRange(const oxXMLElement& element, srsResourceConsumptionRange& range) const;
    void Interpolate(u32 n, const srsResourceConsumptionRange& lower, const srsResourceConsumptionRange& upper);

    oxVector<srsResourceConsumptionRange> m_vRanges;
    u32 m_uCitizenCount = 0;
    srsResourceConsumption m_CurrentConsumption;
    bool m_bForceUpdate = true;
};
