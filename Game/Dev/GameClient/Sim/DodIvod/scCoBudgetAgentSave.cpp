// The budget agent's save chunk (version 20, read from version 9).
#include <cmath>

#include "cbSave.h"
#include "oxLog.h"
#include "scBudgetStream.h"
#include "scCoBudgetAgent.h"
#include "scuCultureManager.h"

namespace
{
constexpr const char* kAgentSaveModule = "SIM";

// Reads or writes a vector as a u32 count and its values; on load a count the bytes
// left cannot hold fails, and only the last keep values are kept.
template <class T>
bool SerializeValues(oxStreamIO& stream, oxVector<T>& values, u32 keep)
{
    if (!scSerializeCountedValues(stream, values))
        return false;
    if (stream.IsLoading())
    {
        for (const T& value : values)
            if (!std::isfinite(value))
                return false;
        if (values.size() > keep)
            values.erase(values.begin(), values.end() - keep);
    }
    return true;
}

// A vector written empty and dropped when read.
bool SerializeDroppedValues(oxStreamIO& stream)
{
    oxVector<f32> dropped;
    return SerializeValues(stream, dropped, 0);
}
} // namespace

void scCoBudgetAgent::CopySavedFrom(const scCoBudgetAgent& other)
{
    m_dCash = other.m_dCash;
    m_fReserved1 = other.m_fReserved1;
    m_iLastUpdateTurn = other.m_iLastUpdateTurn;
    m_uUpdateStep = other.m_uUpdateStep;
    m_fReserved2 = other.m_fReserved2;
    m_uBankruptTurn = other.m_uBankruptTurn;
    m_uBankruptStep = other.m_uBankruptStep;
    m_uMissingPercentResourceOneToOne = other.m_uMissingPercentResourceOneToOne;
    m_vBalanceHistory = other.m_vBalanceHistory;
    m_vMarginHistory = other.m_vMarginHistory;
    ForgetAverages();
    m_iCreationTurn = other.m_iCreationTurn;
    m_uBlueprintSerial = other.m_uBlueprintSerial;
    m_uCityLinkInterCityRange = other.m_uCityLinkInterCityRange;
    m_oPreviousTurn = other.m_oPreviousTurn;
    m_oCurrentTurn = other.m_oCurrentTurn;
    m_oSinceStart = other.m_oSinceStart;
    m_vLayerEffects = other.m_vLayerEffects;
    m_oBeforeBankrupt = other.m_oBeforeBankrupt;
    m_uBankruptFlag = other.m_uBankruptFlag;
    if (other.m_pBankruptInfo)
        MakeBankruptInfo() = *other.m_pBankruptInfo;
    else
        DestroyBankruptInfo();
}

bool scCoBudgetAgent::Serialize(oxStreamIO& stream, cbSave*)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    if (!stream.IsLoading())
        return SerializeFields(stream, version);
    if (version > E_CHUNK_VERSION)
    {
        OX_ERROR(kAgentSaveModule, "scCoBudgetAgent::Serialize : version %u is newer than %u", version,
                 (u32)E_CHUNK_VERSION);
        tag.Skip();
        return false;
    }
    if (version < E_FIRST_READ_VERSION)
    {
        tag.Skip();
        return true;
    }
    // Read into a shadow agent: this one changes only when the whole chunk was good.
    scCoBudgetAgent read;
    read.CopySavedFrom(*this);
    if (!read.SerializeFields(stream, version) || !std::isfinite(read.m_dCash))
    {
        OX_ERROR(kAgentSaveModule, "scCoBudgetAgent::Serialize : damaged budget agent (version %u)", version);
        tag.Skip();
        return false;
    }
    CopySavedFrom(read);
    // Only chunks of version 15 and later clear a bankrupt firm's last update
    // turn (in their own reader); older ones keep the turn they hold.
    m_uBankruptFlag = m_uBankruptFlag != 0 ? 1 : 0;
    if (const scuCultureManager* cultures = scuCultureManager::s_FindInstance())
        FitCultures(cultures->GetNbCultures());
    return true;
}

bool scCoBudgetAgent::SerializeTurns(oxStreamIO& stream)
{
    return m_oCurrentTurn.Serialize(stream) && m_oPreviousTurn.Serialize(stream) && m_oSinceStart.Serialize(stream);
}

bool scCoBudgetAgent::SerializeHistories(oxStreamIO& stream, bool marginToo)
{
    if (stream.IsLoading())
        ForgetAverages();
    return SerializeValues(stream, m_vBalanceHistory, E_HISTORY_LENGTH) &&
           (!marginToo || SerializeValues(stream, m_vMarginHistory, E_HISTORY_LENGTH));
}

bool scCoBudgetAgent::SerializeFields(oxStreamIO& stream, u16 version)
{
    const bool loading = stream.IsLoading();
    if (version >= 20 && stream.SerializeU32(m_uBankruptStep) != 1)
        return false;
    if (version >= 19)
    {
        bool present = m_pBankruptInfo != nullptr;
        if (!scSerializeFlag(stream, present))
            return false;
        if (loading && m_pBankruptInfo)
            m_pBankruptInfo->Clear();
        if (present && !MakeBankruptInfo().Serialize(stream))
            return false;
    }
    if (version >= 18 && stream.SerializeU32(m_uCityLinkInterCityRange) != 1)
        return false;
    if (version >= 17 && !m_oBeforeBankrupt.Serialize(stream))
        return false;
    if (version >= 16 && stream.SerializeU32(m_uBlueprintSerial) != 1)
        return false;
    if (version >= 15)
        return SerializeRecent(stream, version);
    if (version >= 10)
    {
        if (version >= 14 && !scSerializeLayerEffects(stream, m_vLayerEffects, "scCoBudgetAgent::Serialize"))
            return false;
        if (version >= 13 && (!SerializeHistories(stream, true) || !scSerializeReserved(stream, 4)))
            return false;
        if (version >= 12 && stream.SerializeS32(m_iCreationTurn) != 1)
            return false;
        if (version >= 11 &&
            (!SerializeDroppedValues(stream) || !scSerializeReserved(stream, 4) ||
             stream.SerializeU32(m_uMissingPercentResourceOneToOne) != 1 || !scSerializeReserved(stream, 8)))
            return false;
        return scSerializeF64(stream, m_dCash) && stream.SerializeF32(m_fReserved1) == 1 &&
               stream.SerializeS32(m_iLastUpdateTurn) == 1 && stream.SerializeU32(m_uUpdateStep) == 1 &&
               scSerializeReserved(stream, 8) && stream.SerializeF32(m_fReserved2) == 1 &&
               stream.SerializeU32(m_uBankruptFlag) == 1 && stream.SerializeU32(m_uBankruptTurn) == 1 &&
               SerializeTurns(stream);
    }
    return SerializeV9(stream);
}

bool scCoBudgetAgent::SerializeRecent(oxStreamIO& stream, u16)
{
    // The last update turn is kept as it is, a bankrupt agent's too: the building rules
    // handle an agent whose turn is -1 at once, so a cleared turn would handle a bankrupt
    // firm again in the turn of the save, drawing from the clock's generator off its order
    // (and a save during play would change the running city). A chunk written by a game
    // that cleared it reads back as -1.
    s32 lastUpdateTurn = m_iLastUpdateTurn;
    if (stream.SerializeS32(m_iCreationTurn) != 1 || !scSerializeReserved(stream, 4) ||
        stream.SerializeU32(m_uMissingPercentResourceOneToOne) != 1 || !scSerializeReserved(stream, 8) ||
        !scSerializeF64(stream, m_dCash) || stream.SerializeF32(m_fReserved1) != 1 ||
        stream.SerializeS32(lastUpdateTurn) != 1 || stream.SerializeU32(m_uUpdateStep) != 1 ||
        stream.SerializeF32(m_fReserved2) != 1 || stream.SerializeU32(m_uBankruptFlag) != 1 ||
        stream.SerializeU32(m_uBankruptTurn) != 1 || !SerializeTurns(stream) ||
        !scSerializeLayerEffects(stream, m_vLayerEffects, "scCoBudgetAgent::Serialize") ||
        !SerializeHistories(stream, true) || !SerializeDroppedValues(stream))
        return false;
    m_iLastUpdateTurn = lastUpdateTurn;
    return true;
}

bool scCoBudgetAgent::SerializeV9(oxStreamIO& stream)
{
    scBudgetAgentTurn& turn = m_oCurrentTurn;
    f64* lines[] = {&turn.m_dResourceSold, &turn.m_dServiceSold,  &turn.m_dUpkeepPaid,   &turn.m_dSalaryPaid,
                    &turn.m_dResourcePaid, &turn.m_dGrossBalance, &turn.m_dGrossSurplus, &turn.m_dGrossDeficit,
                    &turn.m_dDeduction,    &turn.m_dSubsidy};
    if (!scSerializeF64(stream, m_dCash) || stream.SerializeF32(m_fReserved1) != 1 ||
        stream.SerializeS32(m_iLastUpdateTurn) != 1 || stream.SerializeU32(m_uUpdateStep) != 1)
        return false;
    for (f64* line : lines)
        if (!scSerializeF64(stream, *line))
            return false;
    if (!scSerializeReserved(stream, 8) || !scSerializeF64(stream, turn.m_dNetBalance))
        return false;
    for (f64* line : lines)
        if (!std::isfinite(*line))
            return false;
    return std::isfinite(turn.m_dNetBalance) && scSerializeReserved(stream, 8) &&
           stream.SerializeF32(m_fReserved2) == 1 && stream.SerializeU32(m_uBankruptFlag) == 1 &&
           stream.SerializeU32(m_uBankruptTurn) == 1;
}
