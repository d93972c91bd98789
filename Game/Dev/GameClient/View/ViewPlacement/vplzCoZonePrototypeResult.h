#pragma once
// A prototype category of ViewPlacementZoning, kept in ViewPlacement under the result
// lists of the PLACINGZONE section the placement tools read.
// One category of a zone's building prototypes: its name (empty for the default category),
// how many buildings of it a zone needs at least and may hold at most (0xFFFFFFFF for no
// limit), its pick priority (0xFFFFFFFF: never picked), whether a derived zone's
// redefinition adds its tag searches to the inherited ones, the prototypes found for it, the
// buildings placed so far, and the candidates of the current plot.
#include "mmPnt.h"
#include "oxString.h"
#include "oxTypes.h"
#include "oxVector.h"

class ceEntityPrototype;
class oxRandom;
class oxStreamIO;
class oxXMLElement;

class vplzCoZonePrototypeResult
{
public:
    static constexpr u16 E_CHUNK_VERSION = 1;
    // The value of a limit or a priority that stands for none.
    static constexpr u32 E_NONE = 0xFFFFFFFFu;
    // The channel of the category reader's reports.
    static constexpr const char* s_szModule = "VIEWPLACEMENTZONING";

    vplzCoZonePrototypeResult() = default;
    virtual ~vplzCoZonePrototypeResult() = default;
    vplzCoZonePrototypeResult(const vplzCoZonePrototypeResult&) = default;
    vplzCoZonePrototypeResult& operator=(const vplzCoZonePrototypeResult&) = default;

    // Count 0, no limits, priority 0, tags aggregated, the given name.
    bool InitCategory(const char* name);
    // As InitCategory with no prototypes and candidates, keeping the name.
    bool Reset();
    // Resets everything (the name too), then reads an element named exactly "Category": its
    // text as name and the attributes "Min", "Max", "Priority" (unsigned integers, -1 for
    // none) and "AggregateTags" (boolean), Max raised to Min when lower. True without an
    // element, false for another name; an attribute that does not read is reported and
    // gives false.
    bool LoadFromXml(const oxXMLElement* element);
    // Chunk of version 1: Min, Max, AggregateTags, the name, Priority (version 0 has no
    // priority: it reads as 0). The limits are fixed after a read.
    virtual bool Serialize(oxStreamIO& stream);
    // Max raised to Min when both are set and Max is lower.
    void FixLimits();

    // Appended unless already listed; null is ignored.
    void AddPrototype(ceEntityPrototype* prototype);
    bool HasMin() const { return m_uMin != E_NONE; }
    bool HasMax() const { return m_uMax != E_NONE; }
    // As many placed as the maximum allows; never without a maximum.
    bool IsFull() const { return HasMax() && m_uCount >= m_uMax; }
    // Buildings still missing to the minimum (0 once reached); E_NONE without a minimum.
    u32 GetRemaining() const
    {
        if (!HasMin())
            return E_NONE;
        return m_uCount < m_uMin ? m_uMin - m_uCount : 0u;
    }
    void CountPlaced() { ++m_uCount; }
    void SetCount(u32 count) { m_uCount = count; }
    bool GetAggregateTags() const { return m_bAggregateTags; }
    u32 GetPriority() const { return m_uPriority; }
    const oxString& GetCategory() const { return m_sCategory; }
    const oxVector<ceEntityPrototype*>& GetPrototypes() const { return m_vpPrototypes; }

    void ClearCandidates() { m_viCandidates.clear(); }
    // Candidates were chosen and every one has been handed out.
    bool IsExhausted() const;
    // The next candidate for a plot: the deepest prototypes that fit it (within 0.01), chosen
    // at the first pick after ClearCandidates and handed out once each, at random with a
    // source (its next draw's low 15 bits), in list order without. Null when full, when
    // nothing fits or none is left.
    ceEntityPrototype* PickPrototype(const P2f& plot, oxRandom* random);

    oxString m_sCategory;
    u32 m_uMin = E_NONE;
    u32 m_uMax = E_NONE;
    u32 m_uCount = 0;
    bool m_bAggregateTags = true;
    u32 m_uPriority = 0;
    oxVector<ceEntityPrototype*> m_vpPrototypes;
    // Indices into m_vpPrototypes of the current plot's candidates; -1 once handed out.
    oxVector<s32> m_viCandidates;
};

// Names compared without case, an absent name counting as the empty one.
bool vplzSameCategoryName(const char* a, const char* b);
