#pragma once
// The push dispatcher: a popped or peeked record reaches Lua as an object of
// its own class, found by its type id.
#include <map>

#include "netapiServices.h"

class vknContainer;

class vknPushTable
{
public:
    static vknPushTable& s_Get();
    // Clears and refills the 95 rows; the first push does it once per process.
    void Fill();
    bool Has(s32 type);
    u32 Size();
    // The class a record of the type is pushed as (vknContainer without a row).
    const netapiType* TypeOf(s32 type);
    // The class and the conversion of a record of the type.
    netapiPushRow RowOf(s32 type);

private:
    std::map<s32, netapiPushRow> m_Rows;
    bool m_bFilled = false;
};

// Pushes the record, not owned by Lua (owner: the script after a pop, native
// code after a peek, with the connection at stack index parent). False, with
// nothing pushed, for a null record.
bool vknPushRecord(vknContainer* record, lua_State* L, netapiOwner owner, int parent, s32 tag);
