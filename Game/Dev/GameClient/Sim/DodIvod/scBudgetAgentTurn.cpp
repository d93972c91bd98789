/*
 * Fills, clears, checks and stores the turn record of a building's budget, and stores the layer
 * effects that act on the building. A turn goes through Serialize, which has the chunk helper call
 * SerializeFields for the stored order and then IsFinite for the values. A layer effect has its
 * own chunk, and scSerializeLayerEffects puts a count in front of a row of them. Loaded effects go
 * into temporaries first and replace the target once everything has been read. The stored order
 * differs from the member order, so moving a member in the class leaves the save format alone,
 * while moving a line in SerializeFields breaks it.
 */
#include "scBudgetAgentTurn.h"

#include <cmath>

#include "cbSave.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxLog.h"
#include "scBudgetStream.h"

namespace
{
constexpr const char* kTurnModule = "SIM";

// Least stored sizes of the elements, to refuse counts a chunk cannot hold.
enum : u32
{
    // A lower bound, not the real size: the percent of an effect alone takes 4 bytes. A count
    // refused on this basis could therefore never have been read in full.
    E_LEAST_EFFECT_BYTES = 4,
};
} // namespace

MP_IMPLEMENT_PROPERTY_SET(scBudgetAgentTurn)

void scBudgetAgentTurn::s_FillPropertySet(mpPropertySet<scBudgetAgentTurn>& set)
{
    // The sale and purchase flags, the gross surplus and deficit and the job occupancies have no
    // property here. The other fields are bound directly, so writing one through its path
    // recomputes none of the lines that depend on it.
    set.AddVariable("_ProdCapacityPercent", &scBudgetAgentTurn::m_uProdCapacityPercent, 0);
    set.AddVariable("1_ResourceSold +", &scBudgetAgentTurn::m_dResourceSold, 0);
    set.AddVariable("2_ServiceSold +", &scBudgetAgentTurn::m_dServiceSold, 0);
    set.AddVariable("3_UpkeepPaid -", &scBudgetAgentTurn::m_dUpkeepPaid, 0);
    set.AddVariable("4_SalaryPaid -", &scBudgetAgentTurn::m_dSalaryPaid, 0);
    set.AddVariable("5_ResourcePaid -", &scBudgetAgentTurn::m_dResourcePaid, 0);
    set.AddVariable("6_= GrossBalance", &scBudgetAgentTurn::m_dGrossBalance, 0);
    set.AddVariable("7_Deduction -", &scBudgetAgentTurn::m_dDeduction, 0);
    set.AddVariable("8_Subsidy +", &scBudgetAgentTurn::m_dSubsidy, 0);
    set.AddVariable("9_= NetBalance", &scBudgetAgentTurn::m_dNetBalance, 0);
    set.AddVariable("a_= Margin", &scBudgetAgentTurn::m_fMargin, 0);
    set.AddVariable("b_= Taxes", &scBudgetAgentTurn::m_dTaxes, 0);
    set.AddVariable("c_SensitivityPercentBonus", &scBudgetAgentTurn::m_iSensitivityPercentBonus, 0);
}

// The copy assignment lists every field: a new field changes the size and needs its line there.
static_assert(sizeof(scBudgetAgentTurn) == 160, "a new field of the turn record needs its copy in operator=");

scBudgetAgentTurn::scBudgetAgentTurn() = default;
scBudgetAgentTurn::~scBudgetAgentTurn() = default;

MP_IMPLEMENT_PROPERTY_ACCESSORS(scBudgetAgentTurn, GetIterator)

__attribute__((noinline)) void scBudgetAgentTurn::AssignCultures(const scBudgetAgentTurn& other)
{
    m_vJobOccupancyPerCulture = other.m_vJobOccupancyPerCulture;
}

void scBudgetAgentTurn::Reset()
{
    m_bSaleFlag = true;
    m_bPurchaseFlag = true;
    m_dResourceSold = m_dServiceSold = m_dUpkeepPaid = m_dSalaryPaid = m_dResourcePaid = 0.0;
    m_dGrossBalance = m_dGrossSurplus = m_dGrossDeficit = m_dDeduction = m_dTaxes = m_dSubsidy = 0.0;
    m_dNetBalance = 0.0;
    m_fMargin = 0.0f;
    // Zeroed in place instead of cleared: with the length kept, later copies between turns of one
    // agent stay on the element-by-element path of operator=.
    for (f32& occupancy : m_vJobOccupancyPerCulture)
        occupancy = 0.0f;
    m_fJobOccupancy = 0.0f;
    m_iSensitivityPercentBonus = 0;
    m_uProdCapacityPercent = 0;
}

// Covers each f64 and f32 field of the record. A new floating-point field needs its entry here
// too, and the size assert above reminds only of operator=.
bool scBudgetAgentTurn::IsFinite() const
{
    const f64 lines[] = {m_dResourceSold, m_dServiceSold,  m_dUpkeepPaid,   m_dSalaryPaid,
                         m_dResourcePaid, m_dGrossBalance, m_dGrossSurplus, m_dGrossDeficit,
                         m_dDeduction,    m_dTaxes,        m_dSubsidy,      m_dNetBalance};
    for (f64 line : lines)
        if (!std::isfinite(line))
            return false;
    for (f32 occupancy : m_vJobOccupancyPerCulture)
        if (!std::isfinite(occupancy))
            return false;
    return std::isfinite(m_fMargin) && std::isfinite(m_fJobOccupancy);
}

bool scBudgetAgentTurn::Serialize(oxStreamIO& stream)
{
    // The callback must work on the turn it is handed, not on this, because the helper decides
    // which record gets filled. Checking the values inside the callback makes a non-finite number
    // fail the chunk just as cut-off data does.
    return scSerializeChunk(stream, *this, E_CHUNK_VERSION, "scBudgetAgentTurn::Serialize : damaged turn record",
                            [&stream](scBudgetAgentTurn& turn, u16 version) {
                                return turn.SerializeFields(stream, version) && turn.IsFinite();
                            });
}

// Later versions put their fields in front: a version 3 chunk starts with the taxes, version 2
// with the flags, version 1 with the margin and version 0 with the ten money lines. Fields that an
// older version lacks are not touched here.
bool scBudgetAgentTurn::SerializeFields(oxStreamIO& stream, u16 version)
{
    if (version >= 3 && !scSerializeF64(stream, m_dTaxes))
        return false;
    if (version >= 2)
    {
        if (!scSerializeFlag(stream, m_bSaleFlag) || !scSerializeFlag(stream, m_bPurchaseFlag) ||
            !scSerializeCountedValues(stream, m_vJobOccupancyPerCulture) || stream.SerializeF32(m_fJobOccupancy) != 1 ||
            stream.SerializeS32(m_iSensitivityPercentBonus) != 1 || stream.SerializeU32(m_uProdCapacityPercent) != 1)
            return false;
    }
    if (version >= 1 && stream.SerializeF32(m_fMargin) != 1)
        return false;
    // Taxes are missing from this list because they come first, from version 3 on. The net balance
    // is missing because it follows the reserved stretch.
    f64* lines[] = {&m_dResourceSold, &m_dServiceSold,  &m_dUpkeepPaid,   &m_dSalaryPaid, &m_dResourcePaid,
                    &m_dGrossBalance, &m_dGrossSurplus, &m_dGrossDeficit, &m_dDeduction,  &m_dSubsidy};
    for (f64* line : lines)
        if (!scSerializeF64(stream, *line))
            return false;
    // The reserved stretch lies between the subsidy and the net balance. Without this step the net
    // balance would be taken from the wrong place.
    return scSerializeReserved(stream, 8) && scSerializeF64(stream, m_dNetBalance);
}

bool scBudgetAgentLayerEffect::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    if (stream.IsLoading() && version > E_CHUNK_VERSION)
    {
        tag.Skip();
        return false;
    }
    // Starting from a copy keeps what the chunk does not hold: a version 0 chunk gives no
    // threshold, and the count hint is never stored.
    scBudgetAgentLayerEffect read(*this);
    const bool result = (version < 1 || stream.SerializeF32(read.m_fThresholdPercent) == 1) &&
                        read.m_Layer.Serialize(stream) && stream.SerializeF32(read.m_fPercent) == 1;
    // A save ends here, since the copy holds nothing new to take back.
    if (!stream.IsLoading())
        return result;
    if (!result || !std::isfinite(read.m_fPercent) || !std::isfinite(read.m_fThresholdPercent))
    {
        tag.Skip();
        return false;
    }
    *this = read;
    return true;
}

bool scSerializeLayerEffects(oxStreamIO& stream, oxVector<scBudgetAgentLayerEffect>& effects, const char* what)
{
    u32 count = (u32)effects.size();
    if (stream.SerializeU32(count) != 1)
    {
        OX_ERROR(kTurnModule, "%s : the layer effect count is cut off", what);
        return false;
    }
    if (!stream.IsLoading())
    {
        bool result = true;
        // Serialize stands before the && so that each effect is still written after one has
        // failed, in line with the count already in the stream.
        for (scBudgetAgentLayerEffect& effect : effects)
            result = effect.Serialize(stream) && result;
        return result;
    }
    // Must come before the vector is sized, or a damaged count would decide how much memory is
    // taken. With 40 bytes left, for example, no more than 10 effects can be real.
    if (!scCountFits(stream, count, E_LEAST_EFFECT_BYTES))
    {
        OX_ERROR(kTurnModule, "%s : %u layer effects cannot fit in the bytes left", what, count);
        return false;
    }
    oxVector<scBudgetAgentLayerEffect> read(count);
    for (scBudgetAgentLayerEffect& effect : read)
        if (!effect.Serialize(stream))
        {
            OX_ERROR(kTurnModule, "%s : a layer effect is damaged", what);
            return false;
        }
    effects.swap(read);
    return true;
}
