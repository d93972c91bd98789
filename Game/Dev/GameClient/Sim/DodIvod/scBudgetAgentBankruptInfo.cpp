/*
 * Saves and loads a bankruptcy record as one versioned chunk. The public call gives the chunk
 * helper a callback, which runs the field pass on the record it is handed and then refuses an
 * average or percentage that is not finite. The same pass serves both directions, so the order of
 * its calls is the layout in the stream, newest fields first. The name tables share one template
 * that handles a count and then the pairs.
 */
#include "scBudgetAgentBankruptInfo.h"

#include <cmath>

#include "cbSave.h"
#include "oxLog.h"
#include "scBudgetStream.h"

namespace
{
constexpr const char* kBankruptModule = "SIM";

enum : u32
{
    E_LEAST_ENTRY_BYTES = 8, // a key's length and a value
};

template <class T>
bool SerializeTable(oxStreamIO& stream, scBudgetAgentBankruptInfo::Table<T>& table)
{
    u32 count = (u32)table.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (stream.IsLoading())
    {
        if (!scCountFits(stream, count, E_LEAST_ENTRY_BYTES))
            return false;
        table.clear();
        table.resize(count);
    }
    // Four bytes match both value types in use, s32 and f32; a wider type would be cut short here.
    for (std::pair<oxString, T>& entry : table)
        if (!entry.first.SerializeStr(stream) || stream.Serialize(&entry.second, 4, 1) != 1)
            return false;
    return true;
}
} // namespace

// The reset comes from the members' own initialisers, so a new number field needs one in the
// header.
void scBudgetAgentBankruptInfo::Clear() { *this = scBudgetAgentBankruptInfo(); }

bool scBudgetAgentBankruptInfo::Serialize(oxStreamIO& stream)
{
    return scSerializeChunk(stream, *this, E_CHUNK_VERSION,
                            "scBudgetAgentBankruptInfo::Serialize : damaged bankruptcy information",
                            [&stream](scBudgetAgentBankruptInfo& info, u16 version) {
                                return info.SerializeFields(stream, version) && std::isfinite(info.m_dAvgBalance) &&
                                       std::isfinite(info.m_fAvgMargin) && std::isfinite(info.m_fMarginPercent) &&
                                       std::isfinite(info.m_fProdPercent);
                            });
}

bool scBudgetAgentBankruptInfo::SerializeFields(oxStreamIO& stream, u16 version)
{
    // In a version 1 chunk the data starts at the all-negative flag; the reason and layer effects
    // stay as the record passed in had them.
    if (version >= 3 && stream.SerializeU32(m_uReason) != 1)
        return false;
    if (version >= 2 && !scSerializeLayerEffects(stream, m_vBadLayerEffects, "scBudgetAgentBankruptInfo::Serialize"))
        return false;
    if (version >= 1 && (!scSerializeFlag(stream, m_bAllNegative) || stream.SerializeU32(m_uNbTurnFound) != 1 ||
                         !scSerializeF64(stream, m_dAvgBalance) || stream.SerializeF32(m_fAvgMargin) != 1))
        return false;
    if (stream.SerializeF32(m_fMarginPercent) != 1 || stream.SerializeF32(m_fProdPercent) != 1 ||
        !scSerializeCountedValues(stream, m_vWorkerPercentByRichness))
        return false;
    return SerializeTable(stream, m_vBadResourceBuyState) && SerializeTable(stream, m_vBadResourceSellState) &&
           SerializeTable(stream, m_vUnusedTable);
}
