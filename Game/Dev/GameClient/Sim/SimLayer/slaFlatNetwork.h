#pragma once
// The diffusion neighbourhood of the road network in flat arrays: every block the
// pass reads, the blocks it erodes, and for each line section and junction the
// indices of its neighbours, so that a pass reads values from one contiguous array
// instead of walking connectors, plugs and components. The form keeps what it was
// built from (the connector list, each line's section array and ends, each
// junction's plugs, each building's block and plugs) and is rebuilt when any of
// that differs, so it follows every change of the network. While the count of
// connector changes stays as it was at the last full check, only the connector
// list and the lines' sections are compared.
#include <unordered_map>
#include <unordered_set>

#include "oxTypes.h"
#include "oxVector.h"

class slaLayerTransportDiffusion;
class slaTransportValues;
class stConnectorBase;
class stConnectorBuilding;
class stConnectorJunction;
class stConnectorPlug;
class stCoTransportLine;

class slaFlatNetwork
{
public:
    // The form matches the network of that connector list (every record compared).
    bool IsCurrent(const oxVector<stConnectorBase*>& connectors) const;
    // Built anew from the network; stray line-end plugs are reported here.
    void Rebuild(const oxVector<stConnectorBase*>& connectors);
    // Rebuilt first when stale; then erosion and diffusion of every layer, as the
    // walk over the connectors does it.
    void Diffuse(const oxVector<stConnectorBase*>& connectors, const oxVector<slaLayerTransportDiffusion*>& layers);
    void Clear();
    u32 GetRebuildCount() const { return m_uRebuilds; }
    // Passes that compared every record, the connector count having moved.
    u32 GetFullCheckCount() const { return m_uFullChecks; }
    u32 GetBlockCount() const { return (u32)m_vpBlocks.size(); }

private:
    struct slaEndRecord
    {
        stConnectorPlug* m_pPlug = nullptr;
        stConnectorBase* m_pConnected = nullptr;
        stConnectorPlug* m_pLinked = nullptr;
        stConnectorBase* m_pOwner = nullptr;
    };
    struct slaLineRecord
    {
        stCoTransportLine* m_pLine = nullptr;
        stConnectorBase* m_pConnector = nullptr;
        const void* m_pSections = nullptr;
        u32 m_uCount = 0;
        s32 m_iFirst = -1;
        s32 m_iLast = -1;
        // A listed line's first block index.
        u32 m_uBase = 0;
        slaEndRecord m_aEnds[2];
    };
    struct slaPlugListRecord
    {
        const void* m_pConnector = nullptr;
        slaTransportValues* m_pBlock = nullptr;
        u32 m_uStart = 0;
        u32 m_uCount = 0;
    };

    static slaLineRecord s_LineRecord(stCoTransportLine& line, bool withEnds);
    // The line's section array and its first sections of the two end kinds as recorded.
    static bool s_SectionsMatch(const slaLineRecord& record);
    enum class slaCheck : u8
    {
        E_STALE,
        E_CURRENT,
        // Current but for the lines' sections, compared by the first gather.
        E_SECTIONS_LEFT,
    };
    // Whether the form still serves the list: while the connector count stands
    // only the lines' sections are left to compare, else every record is.
    slaCheck Check(const oxVector<stConnectorBase*>& connectors);
    // The values of the slot by block. With sections to check, the listed lines'
    // sections are compared as they are read: false at the first that differs.
    bool Gather(s32 from, bool checkSections);
    // What a check of the record reads, fetched ahead.
    static void s_PrefetchLine(const slaLineRecord& record);
    static bool s_LineMatches(const slaLineRecord& record, bool withEnds);
    bool JunctionMatches(const slaPlugListRecord& record) const;
    bool BuildingMatches(const slaPlugListRecord& record) const;
    // What the check of that step reads, fetched ahead.
    void PrefetchStep(u32 step) const;
    // A line met through a junction plug only.
    void RecordOtherLine(stCoTransportLine* line);
    void RecordJunction(stConnectorJunction* junction);
    void RecordBuilding(stConnectorBuilding* building);
    u32 IndexOf(slaTransportValues* block);
    // The index of a block: a section of that listed line from its base, else any block by its address.
    u32 ResolveIndex(const stCoTransportLine* line, u32 base, slaTransportValues* block);
    void AddItem(const stCoTransportLine* line, u32 base, slaTransportValues* target,
                 const oxVector<slaTransportValues*>& neighbours);
    void MarkWrite(u32 index, u8 write);
    // m_vuOwnerReadByLine from the listed lines' end records.
    void MarkOwnersReadByLines();
    void AddEroded(u32 index);
    void AddTarget(u32 index);

    u32 m_uRebuilds = 0;
    u32 m_uFullChecks = 0;
    bool m_bBuilt = false;
    // The connector count when the form was built or last fully checked.
    u64 m_uGeneration = 0;
    oxVector<stConnectorBase*> m_vpConnectors;
    // Lines of the list (sections and ends), junctions and buildings (those of the
    // list first, then those met at line ends), and the lines met through junction
    // plugs only (sections): the listed ones are checked first, the others after, so
    // that nothing is read that an earlier check did not find still linked.
    oxVector<slaLineRecord> m_vListedLines;
    // The records made for the listed connectors, in the list's order: the record's
    // kind in the top bits, its index below.
    enum : u32
    {
        E_STEP_INDEX = 0x3FFFFFFFu,
        E_STEP_KIND = 0xC0000000u,
        E_STEP_LINE = 0u,
        E_STEP_JUNCTION = 0x40000000u,
        E_STEP_BUILDING = 0x80000000u,
    };
    oxVector<u32> m_vuListedSteps;
    u32 m_uListedJunctions = 0;
    u32 m_uListedBuildings = 0;
    oxVector<slaPlugListRecord> m_vJunctions;
    oxVector<slaPlugListRecord> m_vBuildings;
    oxVector<slaLineRecord> m_vOtherLines;
    // Plug and plug-owner pairs of the junctions, the plugs of the buildings.
    oxVector<const void*> m_vpPlugs;
    // By junction pair: 1 when a listed line's check reads that plug's owner, so
    // that the junction's check need not.
    oxVector<u8> m_vuOwnerReadByLine;
    // Listed buildings with a block: diffused from their entrances' sections as found at each pass.
    oxVector<stConnectorBuilding*> m_vpDiffusedBuildings;

    // The blocks, with what the pass writes to each (E_ERODED, E_DIFFUSED).
    enum : u8
    {
        E_ERODED = 1,
        E_DIFFUSED = 2,
    };
    oxVector<slaTransportValues*> m_vpBlocks;
    oxVector<u8> m_vuWrites;
    // The blocks that are not sections of listed lines.
    oxVector<u32> m_vuLooseBlocks;
    // Erosion steps in order (a block of a line listed twice is eroded twice).
    oxVector<u32> m_vuEroded;
    // Diffusion steps: the target block of each and its neighbours' blocks.
    oxVector<u32> m_vuTargets;
    oxVector<u32> m_vuNeighbourStart;
    oxVector<u32> m_vuNeighbours;
    // One layer's values and results while a pass runs, by block.
    oxVector<f32> m_vfValues;
    oxVector<f32> m_vfResults;
    // While building: block to index, the lines and connectors recorded, the first
    // index of each listed line's sections.
    std::unordered_map<const slaTransportValues*, u32> m_oIndexOf;
    std::unordered_set<const void*> m_oSeen;
    std::unordered_map<const stCoTransportLine*, u32> m_oLineBase;
};
