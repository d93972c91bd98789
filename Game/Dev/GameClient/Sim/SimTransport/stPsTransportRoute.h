#pragma once
// Prototype section TRANSPORTROUTE: the tuning of one kind of public-transport
// line (interval range, traffic impact, conveyor types with their capacities
// and upkeep rates, placement limits, the tags of its mode and directions).
#include "cePrototypeSection.h"
#include "mmPnt.h"
#include "oxFixedString.h"
#include "oxVector.h"
#include "strTrackTypes.h"

class ctTag;

// One conveyor (vehicle) type a line may run.
struct stConveyorEntry
{
    oxFixedString m_sName;
    P2u32 m_vCapacityRange{200u, 20u};
    f32 m_fRoutePointUpkeepCost = 0.0f;
    f32 m_fRouteLengthUpkeepCost = 0.0f;

    // Chunk of version 2: name, range, then the point and length rates.
    bool Serialize(oxStreamIO& stream);
};

class stPsTransportRoute : public cePrototypeSection
{
    CE_DECLARE_SECTION_PROPERTIES(stPsTransportRoute)
public:
    static constexpr u16 E_CHUNK_VERSION = 10;

    stPsTransportRoute();
    ~stPsTransportRoute() override;

    // Tags and conveyors from the section's children; always true.
    bool Create(oxXML* document, oxXMLElement* element) override;
    // Empties the tag list before the prototype deletes the section.
    bool Destroy() override;
    // False, logged, for a chunk that cannot be read; entries read so far stay.
    bool Serialize(oxStreamIO& stream) override;

    // The TRANSPORTROUTE section of a prototype, or null.
    static stPsTransportRoute* s_Of(ceEntityPrototype* prototype);
    // Reads the section's own children (tags, conveyors, upkeep rates).
    void ReadChildren(const oxXMLElement* element, const char* prototypeName);

    const P2u32& GetIntervalRange() const { return m_vIntervalRangeInSec; }
    const P2u32& GetTrafficImpactRange() const { return m_vTrafficImpactRange; }
    f32 GetRoutePointConstructionCost() const { return m_fRoutePointConstructionCost; }
    u32 GetSectionCount() const { return m_uSectionCount; }
    u32 GetStopCount() const { return m_uStopCount; }
    u32 GetLineCount() const { return m_uLineCount; }
    // Null for a value outside the three tags.
    ctTag* GetTag(stETransportRouteTag which) const;
    const oxVector<ctTag*>& GetTags() const { return m_vpTag; }
    bool IsAttachedToPortals() const { return m_bIsAttachedToPortals; }
    const oxFixedString& GetDefaultConveyorType() const { return m_sDefaultConveyorType; }
    const oxVector<stConveyorEntry>& GetConveyors() const { return m_vConveyor; }

    // -1 when no conveyor has that (interned) name.
    s32 FindConveyor(const oxFixedString& name) const;
    // Outside the list: (200, 20), an empty name and rates of 0.
    P2u32 GetConveyorCapacityRange(s32 index) const;
    void GetConveyorName(s32 index, oxFixedString& out) const;
    f32 GetConveyorRoutePointUpkeepCost(s32 index) const;
    f32 GetConveyorRouteLengthUpkeepCost(s32 index) const;

    P2u32 m_vIntervalRangeInSec{60u, 1800u};
    P2u32 m_vTrafficImpactRange{10u, 1u};
    oxVector<stConveyorEntry> m_vConveyor;
    oxFixedString m_sDefaultConveyorType;
    f32 m_fRoutePointConstructionCost = 0.0f;
    oxVector<ctTag*> m_vpTag;
    u32 m_uSectionCount = 2;
    u32 m_uStopCount = 10;
    u32 m_uLineCount = 3;
    bool m_bIsAttachedToPortals = false;

private:
    const stConveyorEntry* ConveyorAt(s32 index) const;
};
