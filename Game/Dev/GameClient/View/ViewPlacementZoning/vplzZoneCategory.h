#pragma once
// A category of a zone's candidate prototypes: its name, how many of it a zone
// wants (Min, Max, -1 for none), its priority, whether options aggregate their
// tag searches into it, and the candidates found for it.
#include "mmPnt.h"
#include "oxString.h"
#include "oxTypes.h"
#include "oxVector.h"

class ceEntityPrototype;
class oxRandom;
class oxStreamIO;
class oxXMLElement;

class vplzZoneCategory
{
public:
    static constexpr u16 E_CHUNK_VERSION = 1;

    // Empty name, no limits, no candidates.
    void Reset();
    // Resets, then takes an element named exactly "Category": its text as name and
    // the attributes "Min", "Max", "Priority" and "AggregateTags" (Max raised to Min
    // when lower and Min is set). True without an element, false for another name.
    bool ReadXML(const oxXMLElement* element);
    // Chunk of version 1: Min, Max, AggregateTags, the name, Priority.
    bool Serialize(oxStreamIO& stream);
    // Max raised to Min when both are set and Max is lower.
    void FixLimits();

    // A negative limit is no limit.
    bool HasMin() const { return m_iMin >= 0; }
    bool HasMax() const { return m_iMax >= 0; }
    // As many placed as the maximum allows; never without a maximum.
    bool IsFull() const { return HasMax() && m_uPlaced >= (u32)m_iMax; }
    // Buildings still missing to the minimum; -1 without a minimum.
    s32 GetRemaining() const
    {
        if (!HasMin())
            return -1;
        return m_uPlaced < (u32)m_iMin ? (s32)((u32)m_iMin - m_uPlaced) : 0;
    }
    void CountPlaced() { ++m_uPlaced; }
    void ClearCandidates() { m_viCandidates.clear(); }
    // Candidates were chosen and every one has been handed out.
    bool IsExhausted() const;
    // The next candidate for a plot: the deepest prototypes that fit it (within 0.01), chosen
    // at the first pick after ClearCandidates and handed out once each, at random with a
    // source, in list order without. Null when full, when nothing fits or none is left.
    ceEntityPrototype* PickPrototype(const P2f& plot, oxRandom* random);

    oxString m_sName;
    s32 m_iMin = -1;
    s32 m_iMax = -1;
    u32 m_uPlaced = 0;
    bool m_bAggregateTags = true;
    s32 m_iPriority = 0;
    oxVector<ceEntityPrototype*> m_vpPrototypes;
    oxVector<u32> m_vuValues;
    // Indices into m_vpPrototypes of the current plot's candidates; -1 once handed out.
    oxVector<s32> m_viCandidates;
};

// Names compared without case, an absent name counting as the empty one.
bool vplzSameCategoryName(const char* a, const char* b);
