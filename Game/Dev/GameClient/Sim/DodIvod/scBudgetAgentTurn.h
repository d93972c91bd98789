#pragma once
// One turn of a building's budget (the money lines, the margin, the job occupancy
// and the production capacity) and one layer effect of a building, with their
// save chunks.
#include "mpPropertySet.h"
#include "oxFixedString.h"
#include "oxVector.h"

class oxStreamIO;

class scBudgetAgentTurn
{
    MP_DECLARE_PROPERTY_SET(scBudgetAgentTurn)
public:
    enum : u16
    {
        E_CHUNK_VERSION = 3,
    };

    scBudgetAgentTurn();
    scBudgetAgentTurn(const scBudgetAgentTurn&) = default;
    // Every field copied; a per-culture vector of the same length is copied in place.
    scBudgetAgentTurn& operator=(const scBudgetAgentTurn& other);
    virtual ~scBudgetAgentTurn();

    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    // Chunk version 3. A load that fails (cut off, a count the bytes left cannot hold,
    // a value that is no finite number) is reported and leaves the record as it was.
    virtual bool Serialize(oxStreamIO& stream);

    // Both flags true, every number 0; the per-culture vector keeps its length.
    void Reset();
    // The per-culture vector takes count elements (new ones 0, surplus dropped).
    void FitCultures(u32 count) { m_vJobOccupancyPerCulture.resize(count, 0.0f); }

    // First and together, the lines the firm statistics pass reads of the previous turn.
    f64 m_dResourceSold = 0.0;
    f64 m_dServiceSold = 0.0;
    f64 m_dTaxes = 0.0;
    f64 m_dNetBalance = 0.0;
    f64 m_dUpkeepPaid = 0.0;
    f64 m_dSalaryPaid = 0.0;
    f64 m_dResourcePaid = 0.0;
    f64 m_dGrossBalance = 0.0;
    f64 m_dGrossSurplus = 0.0;
    f64 m_dGrossDeficit = 0.0;
    f64 m_dDeduction = 0.0;
    f64 m_dSubsidy = 0.0;
    f32 m_fMargin = 0.0f;
    bool m_bSaleFlag = true;
    bool m_bPurchaseFlag = true;
    oxVector<f32> m_vJobOccupancyPerCulture;
    f32 m_fJobOccupancy = 0.0f;
    s32 m_iSensitivityPercentBonus = 0;
    u32 m_uProdCapacityPercent = 0;

private:
    // The per-culture vector of another length taken whole (kept out of the copy's
    // common path).
    void AssignCultures(const scBudgetAgentTurn& other);
    bool SerializeFields(oxStreamIO& stream, u16 version);
    bool IsFinite() const;
};

inline scBudgetAgentTurn& scBudgetAgentTurn::operator=(const scBudgetAgentTurn& other)
{
    if (this == &other)
        return *this;
    m_dResourceSold = other.m_dResourceSold;
    m_dServiceSold = other.m_dServiceSold;
    m_dTaxes = other.m_dTaxes;
    m_dNetBalance = other.m_dNetBalance;
    m_dUpkeepPaid = other.m_dUpkeepPaid;
    m_dSalaryPaid = other.m_dSalaryPaid;
    m_dResourcePaid = other.m_dResourcePaid;
    m_dGrossBalance = other.m_dGrossBalance;
    m_dGrossSurplus = other.m_dGrossSurplus;
    m_dGrossDeficit = other.m_dGrossDeficit;
    m_dDeduction = other.m_dDeduction;
    m_dSubsidy = other.m_dSubsidy;
    m_fMargin = other.m_fMargin;
    m_bSaleFlag = other.m_bSaleFlag;
    m_bPurchaseFlag = other.m_bPurchaseFlag;
    // Two turns of one agent have as many cultures: a copy twice a turn then never
    // goes through the vector's assignment.
    const size_t cultures = other.m_vJobOccupancyPerCulture.size();
    if (m_vJobOccupancyPerCulture.size() == cultures)
        for (size_t i = 0; i < cultures; ++i)
            m_vJobOccupancyPerCulture[i] = other.m_vJobOccupancyPerCulture[i];
    else
        AssignCultures(other);
    m_fJobOccupancy = other.m_fJobOccupancy;
    m_iSensitivityPercentBonus = other.m_iSensitivityPercentBonus;
    m_uProdCapacityPercent = other.m_uProdCapacityPercent;
    return *this;
}

// The current effect of one sensitivity layer on a building (percent) and how far
// it went past the layer's warning threshold (0 to 100).
struct scBudgetAgentLayerEffect
{
    enum : u16
    {
        E_CHUNK_VERSION = 1,
    };

    // Chunk version 1 (version 0 lacks ThresholdPercent).
    bool Serialize(oxStreamIO& stream);

    oxFixedString m_Layer;
    f32 m_fPercent = 0.0f;
    f32 m_fThresholdPercent = 0.0f;
    // Where the firm statistics pass last found this layer's count in a list; checked
    // before use, never saved.
    mutable u32 m_uCountHint = 0;
};

// A u32 count then one chunk per effect. On load a count the bytes left cannot hold,
// or a damaged element, is reported naming what and fails with the list unchanged.
bool scSerializeLayerEffects(oxStreamIO& stream, oxVector<scBudgetAgentLayerEffect>& effects, const char* what);
