#pragma once
// The eleven money figures of one period of a small tourism company: costs,
// sales and their gross balance, as property paths, Lua keys and a save chunk.
#include "stoCoGemCompany.h"

class mpIterator;
class mpProperty;
template <class Class>
class mpPropertySet;
class oxStreamIO;
struct lua_State;

class stoCashFlowPeriod : public stoGemCashFlowRecord
{
public:
    static constexpr u16 E_CHUNK_VERSION = 3;

    stoCashFlowPeriod() = default;
    explicit stoCashFlowPeriod(const stoGemCashFlowRecord& record) : stoGemCashFlowRecord(record) {}
    virtual ~stoCashFlowPeriod() = default;
    stoCashFlowPeriod(const stoCashFlowPeriod&) = default;
    stoCashFlowPeriod& operator=(const stoCashFlowPeriod&) = default;

    // The eleven figures by their Lua keys, read-only.
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    static mpPropertySet<stoCashFlowPeriod>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<stoCashFlowPeriod>& set);
    static mpPropertySet<stoCashFlowPeriod>* ms_pPropertySet;

    void Clear() { *static_cast<stoGemCashFlowRecord*>(this) = stoGemCashFlowRecord(); }
    // Field by field, the gross balance too.
    void Add(const stoGemCashFlowRecord& other);
    // Sales minus costs, each sum added in order in single precision.
    void ComputeGrossBalance();
    // The eleven keys as numbers into the table at the index.
    void FillLuaInfo(lua_State* L, s32 tableIndex) const;
    // Chunk of version 3: six figures from 1, four from 2, the gross balance from 3.
    // False, with an Error, for a damaged or newer chunk (the fields read stay).
    bool Serialize(oxStreamIO& stream);
};
