#pragma once
// The statistics of one firm type (or of a group of firms) gathered in one pass of
// the budget steps: counts of firms, jobs, problems and layer sensitivities, the
// averages of their balance and health, the distribution of their margins, the
// counters the scripts own and the firm type's profit tax rates.
#include <utility>
#include <vector>

#include "mpPropertySet.h"
#include "oxFixedString.h"
#include "oxString.h"
#include "oxVector.h"
#include "scGraphFDR.h"

class ceEntityPrototype;
class oxStreamIO;
class scPsBudgetAgent;

struct lua_State;
namespace LuaPlus
{
class LuaObject;
}

class scFirmTypeStats
{
    MP_DECLARE_PROPERTY_SET(scFirmTypeStats)
public:
    enum : u16
    {
        E_CHUNK_VERSION = 10,
    };
    // Per layer name, a count of firms, in the order the names were first counted. A
    // firm type meets few layers, so a search of the list beats hashing the name. An
    // emptied list keeps its slots and their names: the next pass mostly counts the
    // same layers in the same order, and then sets no name again.
    class SensitivityCounts
    {
    public:
        typedef std::pair<oxFixedString, u32> Entry;
        u32& operator[](const oxFixedString& layer) { return m_vEntries[IndexOf(layer)].second; }
        // The same, trying first the entry at hint, which is set to the entry counted.
        u32& At(const oxFixedString& layer, u32& hint)
        {
            if (hint >= m_uUsed || m_vEntries[hint].first != layer)
                hint = IndexOf(layer);
            return m_vEntries[hint].second;
        }
        // The count of that layer, 0 when it was never counted.
        u32 Count(const oxFixedString& layer) const
        {
            for (const Entry& entry : *this)
                if (entry.first == layer)
                    return entry.second;
            return 0;
        }
        bool empty() const { return m_uUsed == 0; }
        size_t size() const { return m_uUsed; }
        void clear() { m_uUsed = 0; }
        std::vector<Entry>::const_iterator begin() const { return m_vEntries.begin(); }
        std::vector<Entry>::const_iterator end() const { return m_vEntries.begin() + m_uUsed; }

    private:
        // The entry of that layer, appended when missing.
        u32 IndexOf(const oxFixedString& layer)
        {
            // Every entry is compared, without an early exit: the loop runs as many times
            // for each firm, where the entry that matches changes from firm to firm. The
            // names are unique in the list, so at most one entry matches.
            u32 found = m_uUsed;
            for (u32 i = 0; i < m_uUsed; ++i)
                found = m_vEntries[i].first == layer ? i : found;
            if (found == m_uUsed)
                Append(layer);
            return found;
        }
        u32& Append(const oxFixedString& layer)
        {
            if (m_uUsed == m_vEntries.size())
                m_vEntries.emplace_back(layer, 0u);
            else
            {
                // A handle assignment: no look-up in the string table.
                m_vEntries[m_uUsed].first = layer;
                m_vEntries[m_uUsed].second = 0;
            }
            return m_vEntries[m_uUsed++].second;
        }

        std::vector<Entry> m_vEntries;
        u32 m_uUsed = 0;
    };

    // Every number 0, texts and lists empty, the graph over -100..100 by 20.
    scFirmTypeStats();
    scFirmTypeStats(const scFirmTypeStats& other);
    scFirmTypeStats& operator=(const scFirmTypeStats& other)
    {
        Copy(other);
        return *this;
    }

    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    // Chunk version 10; versions 0 to 9 are read. A chunk that fails is reported and
    // leaves the record as it was (the three script counters zeroed).
    virtual bool Serialize(oxStreamIO& stream);
    // The pass figures zeroed and the maps emptied; the script counters, names, tag
    // requests, lists, tax rates and index stay.
    virtual void Reset();
    virtual void Copy(const scFirmTypeStats& other);
    virtual ~scFirmTypeStats();

    // The sums become averages, the graph its statistics, NbZAC the entities of the ZAC prototypes.
    void Finalize();
    // The figures, "FDR_AvgMargin" and the non-empty sensitivity maps into the table.
    void WriteLua(LuaPlus::LuaObject& table) const;
    // The same into the table at that stack index; may raise a Lua error (call it protected).
    void WriteLuaAt(lua_State* L, int index) const;

    u32 m_uNbFirmsInActivity = 0;
    u32 m_uNbFirmsTooYoungToDie = 0;
    u32 m_uNbFirmsInBankruptcy = 0;
    f64 m_dAvgBalance = 0.0;
    f32 m_fAvgHealthIndicator = 0.0f;
    f64 m_dAvgBalanceNotYoung = 0.0;
    f32 m_fAvgHealthIndicatorNotYoung = 0.0f;
    u32 m_uNbFirm = 0;
    u32 m_uNbDeficitFirms = 0;
    u32 m_uNbBenefitFirms = 0;
    f32 m_fIncomeTaxesForCity = 0.0f;
    u32 m_uNbOccupiedJobs = 0;
    u32 m_uNbAvailableJobs = 0;
    u32 m_uNbTotalJobs = 0;
    f64 m_dSales = 0.0;
    u32 m_uNbFirmsWithEconomicProblems = 0;
    u32 m_uNbFirmsWithResourceProblems = 0;
    u32 m_uNbFirmsWithFlagResourceProblems = 0;
    u32 m_uNbFirmsWithBuyResourceProblems = 0;
    u32 m_uNbFirmsWithSellResourceProblems = 0;
    u32 m_uNbFirmsInConstruction = 0;
    f32 m_fImmigrationCounter = 0.0f;
    f32 m_fEmigrationCounter = 0.0f;
    f32 m_fEmigrationRandCounter = 0.0f;
    scGraphFDR m_oGraphFDR_AvgMargin;
    u32 m_uFirmTypeIndex = 0;
    oxString m_strFirmType;
    oxString m_strTagRequest;
    oxString m_strCompatibleZACTagRequest;
    oxVector<scPsBudgetAgent*> m_vPsBudgetAgents;
    oxVector<ceEntityPrototype*> m_vZACPrototypes;
    f32 m_fTaxeRateMin = 0.0f;
    f32 m_fTaxeRateMax = 0.0f;
    f32 m_fTaxeRateDefault = 0.0f;
    f32 m_fTaxeRateCurrent = 0.0f;
    SensitivityCounts m_mapSensivityBonus;
    SensitivityCounts m_mapSensivityMalus;
    SensitivityCounts m_mapSensivityNoBonus;
    SensitivityCounts m_mapSensivityNoMalus;
    u32 m_uNbFirmsWithSensivityBonus = 0;
    u32 m_uNbFirmsWithSensivityMalus = 0;
    u32 m_uNbFirmsWithSensivityNoBonus = 0;
    u32 m_uNbFirmsWithSensivityNoMalus = 0;
    u32 m_uNbZAC = 0;
    u32 m_uNbFirmsWithWorkersProblems = 0;

private:
    bool SerializeFields(oxStreamIO& stream, u16 version);
};
