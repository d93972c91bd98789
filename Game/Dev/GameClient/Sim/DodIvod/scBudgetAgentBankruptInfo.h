#pragma once
// What a building looked like when its firm went bankrupt: margin, production,
// workers by richness, the resources whose city health hurt it, the layers past
// their threshold, the averages of its last turns and the reason drawn for it.
#include <utility>

#include "oxString.h"
#include "oxVector.h"
#include "scBudgetAgentTurn.h"

class oxStreamIO;

class scBudgetAgentBankruptInfo
{
public:
    enum : u16
    {
        E_CHUNK_VERSION = 3,
    };
    // A table of resource name to value, in the order its names first came.
    template <class T>
    using Table = oxVector<std::pair<oxString, T>>;

    // Every number 0, AllNegative false, the vector, the tables and the list empty.
    void Clear();
    // Chunk version 3. A load that fails (cut off, a count the bytes left cannot hold)
    // is reported and leaves the record as it was.
    bool Serialize(oxStreamIO& stream);

    // Sets the value of name, keeping the place of a name already there.
    template <class T>
    static void s_Set(Table<T>& table, const char* name, T value)
    {
        for (std::pair<oxString, T>& entry : table)
            if (entry.first == name)
            {
                entry.second = value;
                return;
            }
        table.push_back(std::make_pair(oxString(name), value));
    }

    f32 m_fMarginPercent = 0.0f;
    f32 m_fProdPercent = 0.0f;
    oxVector<s32> m_vWorkerPercentByRichness;
    Table<s32> m_vBadResourceBuyState;
    Table<s32> m_vBadResourceSellState;
    // Never filled; saved in the same form as the two tables above.
    Table<f32> m_vUnusedTable;
    oxVector<scBudgetAgentLayerEffect> m_vBadLayerEffects;
    bool m_bAllNegative = false;
    u32 m_uNbTurnFound = 0;
    f64 m_dAvgBalance = 0.0;
    f32 m_fAvgMargin = 0.0f;
    u32 m_uReason = 0;

private:
    bool SerializeFields(oxStreamIO& stream, u16 version);
};
