#pragma once
// Prototype section RESOURCEAGENT (element "ResourceComponent"): the resources a
// building needs and those it makes, each with its maximum quantity.
#include "cePrototypeSection.h"
#include "mpPropertySet.h"
#include "oxVector.h"
#include "srsResourceMaxFlow.h"

class cbSerializeTag;

class scPsResourceAgent : public cePrototypeSection
{
    CE_DECLARE_SECTION_PROPERTIES(scPsResourceAgent)
public:
    enum : u16
    {
        E_CHUNK_VERSION = 0,
    };
    enum : u32
    {
        E_MAX_ENTRIES = 200, // "Requirement1" .. "Requirement200", the same for productions
    };

    scPsResourceAgent();
    ~scPsResourceAgent() override;

    // Always true: a missing list is empty; a requirement's missing name or number is
    // reported and the entry kept; a negative number is reported and read as 0.
    bool Create(oxXML* document, oxXMLElement* element) override;
    // Chunk version 0: a reserved byte, then both lists of entry chunks. False, with the
    // lists cut at the damage, when a count cannot fit or a chunk is damaged.
    bool Serialize(oxStreamIO& stream) override;
    // The same with the entries written at the given version.
    bool SerializeEntriesAt(oxStreamIO& stream, u16 entryVersion);

    oxVector<srsResourceMaxFlow>& GetRequirements() { return m_vRequirements; }
    oxVector<srsResourceMaxFlow>& GetProductions() { return m_vProductions; }
    const oxVector<srsResourceMaxFlow>& GetRequirements() const { return m_vRequirements; }
    const oxVector<srsResourceMaxFlow>& GetProductions() const { return m_vProductions; }

private:
    void ReadEntries(const oxXMLElement* list, const char* entryName, bool production, const oxString& file);
    bool SerializeList(oxStreamIO& stream, cbSerializeTag& tag, oxVector<srsResourceMaxFlow>& list, u16 entryVersion);

    oxVector<srsResourceMaxFlow> m_vRequirements;
    oxVector<srsResourceMaxFlow> m_vProductions;
};
