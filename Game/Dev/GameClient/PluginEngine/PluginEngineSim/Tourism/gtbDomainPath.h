#pragma once
// One path of a tourism domain: the connectors a walk through the domain chose
// (junctions, ski lines, slopes, domain buildings) with the plug each was
// entered through, how often the walk selected each, its score and the
// tourists assigned to it since the last reset.
#include "oxTypes.h"
#include "oxVector.h"

struct lua_State;
class cbSave;
class ceComponent;
class oxStreamIO;
class stConnectorBase;
class stConnectorPlug;

class gtbDomainPath
{
public:
    static constexpr u16 E_CHUNK_VERSION = 2;
    static constexpr f32 E_CLEARED_SCORE = -1000.0f;

    gtbDomainPath() = default;
    // Connectors, plugs, frequencies, Score, Counter and Valid; not the load slots.
    gtbDomainPath(const gtbDomainPath& other) { CopyFrom(other); }
    gtbDomainPath& operator=(const gtbDomainPath& other)
    {
        if (this != &other)
            CopyFrom(other);
        return *this;
    }

    void Clear();
    void AddStep(stConnectorBase* connector, stConnectorPlug* plug);
    // Each plug taken from its loaded connector and index (none when the index
    // is past its plugs); the load slots are emptied.
    void ResolvePlugs();
    // Chunk of version 2: connector count and references; plug count and per
    // plug its connector's reference and its index there; Score, Counter, Valid
    // (1); frequency count and frequencies (2). Counts the chunk cannot hold are
    // refused; reading empties the record first.
    bool Serialize(oxStreamIO& stream, cbSave* save);
    // "Counter", "Score" (fraction cut), "Valid" and "Connectors": one entry per
    // connector that has a description, from 1, its "Frequency" this record's.
    void WriteToLua(lua_State* L, s32 table) const;

    // The component of that pool on the connector's entity; null without one.
    static ceComponent* s_ComponentOf(const stConnectorBase* connector, const char* pool);
    // Appends at the next index of the table at list the connector's
    // description: "ConnectorType" ("Building", "Junction", "Line", "Shuttle"),
    // "ConnectorPointer" (its id, never an address), "Frequency", and a
    // building's or ski line's own fields. False, nothing appended, for any
    // other connector.
    static bool s_AppendConnector(lua_State* L, s32 list, stConnectorBase* connector, u32 frequency);

    oxVector<stConnectorBase*> m_vpConnectors;
    oxVector<u32> m_vFrequencies;
    oxVector<stConnectorPlug*> m_vpPlugs;
    oxVector<stConnectorBase*> m_vpLoadConnectors;
    oxVector<u32> m_vLoadPlugIndices;
    f32 m_fScore = E_CLEARED_SCORE;
    u32 m_uCounter = 0;
    bool m_bValid = false;

private:
    void CopyFrom(const gtbDomainPath& other);
};
