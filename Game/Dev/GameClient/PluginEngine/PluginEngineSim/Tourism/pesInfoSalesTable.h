#pragma once
// What the hotel and activity tables of a tourism domain share: their rows and "Total" row,
// the sales by richness, their read-only properties ("<Row>%02u/...", "Total/...", "Count",
// "SalesR1" to "SalesR4", "TotalSales", "LastMonth/TotalSales") and their Lua table.
#include <cstdio>

#include "cmBaseManager.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "mpPropertySet.h"
#include "oxVector.h"
#include "pesInfoTable.h"
#include "stoCoGemCompany.h"

// A row of a component the tourist manager lists (Row::GetListedComponent: the component
// while it is listed, else null): its name, position and entity read from it, and the
// writes of those read-only properties ignored.
template <class Row>
class pesInfoListedRow
{
public:
    pesInfoListedRow() = default;
    pesInfoListedRow(const pesInfoListedRow&) = default;
    pesInfoListedRow& operator=(const pesInfoListedRow&) = default;
    virtual ~pesInfoListedRow() = default;

    oxString GetName() const { return pesInfoReadName(Listed()); }
    P3f GetPosition() const { return pesInfoReadPosition(Listed()); }
    u32 GetEntityID() const { return pesInfoReadEntityID(Listed()); }

protected:
    void IgnoreName(oxString) {}
    void IgnorePosition(P3f) {}
    void IgnoreEntityID(u32) {}

private:
    const ceComponent* Listed() const { return static_cast<const Row&>(*this).GetListedComponent(); }
};

template <class Row>
class pesInfoSalesTable : public cmBaseManager
{
public:
    bool Init() override
    {
        const bool result = cmBaseManager::Init();
        ResetInfos();
        return result;
    }
    // Every row, the total and the sums emptied.
    virtual void ResetInfos() = 0;
    // name := name followed by the prefix; called once, before Init.
    void SetDomainName(const char* prefix) { m_sName = pesInfoDomainName(m_sName, prefix); }

    u32 GetCount() const { return m_uCount; }
    const oxVector<Row>& GetRows() const { return m_vRows; }
    const Row& GetTotal() const { return m_oTotal; }
    f64 GetSalesOfRichness(u32 richness) const
    {
        return richness >= 1 && richness <= 4 ? m_dSalesR[richness - 1] : 0.0;
    }
    f64 GetTotalSales() const { return m_dTotalSales; }
    f64 GetLastMonthTotalSales() const { return m_dLastMonthTotalSales; }

protected:
    // The properties of a table of slots rows, row i under "<rowName><i + 1, two digits>".
    template <class Table>
    static void s_FillSalesTable(mpPropertySet<Table>& set, const char* rowName, u32 slots)
    {
        const u32 flags = mpEFlag_READONLY;
        mpPropertySet<Row>* rows = Row::s_GetPropertySet();
        for (u32 i = 0; rows && i < slots; ++i)
        {
            char path[24];
            std::snprintf(path, sizeof(path), "%s%02u", rowName, i + 1);
            set.Aggregate(rows, mpMakeAccessMethod<mpObjectVectorMemberAccessMethod<Table, Row>>(&Table::m_vRows, i),
                          path);
        }
        if (rows)
            set.Aggregate(rows, mpMakeAccessMethod<mpMemberAggregation<Table, Row>>(&Table::m_oTotal), "Total");
        set.AddVariable("Count", &Table::m_uCount, flags, "");
        set.AddVariable("SalesR1", &Table::GetSalesR1, &Table::IgnoreSales, flags, "");
        set.AddVariable("SalesR2", &Table::GetSalesR2, &Table::IgnoreSales, flags, "");
        set.AddVariable("SalesR3", &Table::GetSalesR3, &Table::IgnoreSales, flags, "");
        set.AddVariable("SalesR4", &Table::GetSalesR4, &Table::IgnoreSales, flags, "");
        set.AddVariable("TotalSales", &Table::m_dTotalSales, flags, "");
        set.AddVariable("LastMonth/TotalSales", &Table::m_dLastMonthTotalSales, flags, "");
    }
    // The rows, the total and the sales emptied.
    void ResetSales()
    {
        m_uCount = 0;
        for (f64& sales : m_dSalesR)
            sales = 0.0;
        m_dTotalSales = m_dLastMonthTotalSales = 0.0;
        m_vRows.clear();
        m_oTotal.Clear();
    }
    // A new row for the entity at the end: its workers, richness, name key and index, and from
    // its company's previous period the balance and the sales (field sales of the records),
    // counted in the sales of that richness; the table's sales take both periods' sales.
    Row& StartRow(const ceEntity* entity, u32 richness, f32 stoGemCashFlowRecord::*sales)
    {
        m_vRows.push_back(Row());
        Row& row = m_vRows.back();
        pesInfoReadWorkers(entity, row.m_uNbWorkers, row.m_uNbWorkersCapacity);
        row.m_uRichness = richness;
        stoGemCashFlowRecord current, previous;
        if (pesInfoReadCompany(entity, current, previous))
        {
            row.m_dBalance = previous.m_fGrossBalance;
            row.m_dSales = previous.*sales;
            if (f64* richnessSales = pesInfoSalesOfRichness(m_dSalesR, row.m_uRichness))
                *richnessSales += row.m_dSales;
            m_dTotalSales += current.*sales;
            m_dLastMonthTotalSales += previous.*sales;
        }
        row.m_sNameKey = pesInfoReadNameKey(entity);
        row.m_uIndex = m_uCount;
        return row;
    }
    // The row filled: added into the total and counted.
    void FinishRow(const Row& row)
    {
        m_oTotal.Add(row);
        ++m_uCount;
    }
    // The table's own Lua table, stored in the target under key: the rows under rowsKey,
    // "Total" and the sales summary. False when the target is no table.
    bool ExportSales(lua_State* L, s32 tableIndex, const char* rowsKey, const char* key)
    {
        s32 parent = 0;
        const s32 info = pesInfoLuaOpen(L, tableIndex, parent);
        if (!info)
            return false;
        pesInfoLuaRows(L, info, rowsKey, (u32)m_vRows.size(),
                       [this, L](u32 i, s32 table) { m_vRows[i].ToLua(L, table); });
        pesInfoLuaRecord(L, info, "Total", [this, L](s32 table) { m_oTotal.ToLua(L, table); });
        pesInfoLuaSalesSummary(L, info, m_uCount, m_dSalesR, m_dTotalSales, m_dLastMonthTotalSales);
        pesInfoLuaClose(L, parent, key);
        return true;
    }

    f64 GetSalesR1() const { return m_dSalesR[0]; }
    f64 GetSalesR2() const { return m_dSalesR[1]; }
    f64 GetSalesR3() const { return m_dSalesR[2]; }
    f64 GetSalesR4() const { return m_dSalesR[3]; }
    void IgnoreSales(f64) {}

    u32 m_uCount = 0;
    oxVector<Row> m_vRows;
    Row m_oTotal;
    f64 m_dSalesR[4] = {0.0, 0.0, 0.0, 0.0}; // SalesR1 to SalesR4
    f64 m_dTotalSales = 0.0;
    f64 m_dLastMonthTotalSales = 0.0;
};
