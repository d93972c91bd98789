#pragma once
// Request type id -> the function that writes and sends such a record. One
// current table per process; a table once made current is never freed, so a
// network thread still holding it is not disturbed by a newer one.
#include <map>
#include <memory>

#include "oxTypes.h"

class rzsThriftManager;
class vknContainer;

typedef void (*vknSendFunction)(rzsThriftManager& manager, vknContainer& record);

class vknSendTable
{
public:
    void Add(s32 type, vknSendFunction function) { m_Functions[type] = function; }
    // Never adds an entry; null for a type without one.
    vknSendFunction Find(s32 type) const;
    u32 GetCount() const { return (u32)m_Functions.size(); }
    const std::map<s32, vknSendFunction>& GetEntries() const { return m_Functions; }

    // The table in use, null before the first install.
    static const vknSendTable* s_GetCurrent();
    // Takes a completely filled table, keeps it to process end, makes it current.
    static const vknSendTable* s_Install(std::unique_ptr<vknSendTable> table);

private:
    std::map<s32, vknSendFunction> m_Functions;
};
