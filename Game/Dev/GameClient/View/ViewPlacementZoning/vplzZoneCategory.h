#pragma once
// A category of a zone's candidate prototypes: its name, how many of it a zone
// wants (Min, Max, -1 for none), its priority, whether options aggregate their
// tag searches into it, and the candidates found for it.
#include "oxString.h"
#include "oxTypes.h"
#include "oxVector.h"

class ceEntityPrototype;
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

    oxString m_sName;
    s32 m_iMin = -1;
    s32 m_iMax = -1;
    u32 m_uPlaced = 0;
    bool m_bAggregateTags = true;
    s32 m_iPriority = 0;
    oxVector<ceEntityPrototype*> m_vpPrototypes;
    oxVector<u32> m_vuValues;
};

// Names compared without case, an absent name counting as the empty one.
bool vplzSameCategoryName(const char* a, const char* b);
