/*
 * Maps service names to table indexes and back. Building from a name searches the table, while
 * reading from a buffer goes the other way and fetches the name by index. The global ids at the
 * end are built through the same search.
 */
#include "phmServiceId.h"

#include <cstring>

#include "rzcException.h"

namespace
{
// The position in this table is the value that travels, so reordering entries changes the wire
// format: "CHAT" is 2 and "LOGIN" is 3. The order of the global ids below has no effect on it.
const char* const s_ServiceNames[phmServiceId::E_SERVICE_COUNT + 1] = {
    "", "BACKUPANTICHEAT", "CHAT", "LOGIN", "MAINMENU", "TRADING", "UPDATECITY", "UPDATECLIENT", "SIM",
};
} // namespace

phmServiceId::phmServiceId() : m_Index(0), m_Name(E_NAME_LENGTH) {}

phmServiceId::phmServiceId(const char* name) : m_Index(E_UNKNOWN_INDEX), m_Name(E_NAME_LENGTH)
{
    if (!name)
        name = "";
    m_Name = name; // throws for a name longer than the field
    // Starts at 1, so entry 0 is never matched by name; without a match the index stays
    // E_UNKNOWN_INDEX.
    for (u32 i = 1; i <= E_SERVICE_COUNT; ++i)
        if (std::strcmp(name, s_ServiceNames[i]) == 0)
        {
            m_Index.Set((u8)i);
            break;
        }
}

phmServiceId::phmServiceId(const phmServiceId& other) : m_Index(other.m_Index), m_Name(other.m_Name) {}

phmServiceId& phmServiceId::operator=(const phmServiceId& other)
{
    if (this != &other)
    {
        m_Name = other.m_Name;
        m_Index = other.m_Index;
    }
    return *this;
}

u32 phmServiceId::ToBuffer(u8* buffer, u32 size) const { return m_Index.ToBuffer(buffer, size); }

u32 phmServiceId::FromBuffer(const u8* buffer, u32 size)
{
    // Read into a local first, so a refused index leaves both members unchanged. E_UNKNOWN_INDEX
    // is 9, above the count of 8, so an id with an unlisted name can be written but is refused
    // here.
    phmUInt8 index;
    const u32 done = index.FromBuffer(buffer, size);
    if (index.Get() > E_SERVICE_COUNT)
        RZ_THROW_FORMAT();
    m_Index = index;
    m_Name = s_ServiceNames[index.Get()];
    return done;
}

const char* phmServiceId::s_GetTableName(u32 index)
{
    return index <= E_SERVICE_COUNT ? s_ServiceNames[index] : nullptr;
}

// Built in this order during start-up, before the process entry; everything after it
// may use them. Kept in one unit so the order holds.
const phmServiceId gServId_BACKUPANTICHEAT("BACKUPANTICHEAT");
const phmServiceId gServId_LOGIN("LOGIN");
const phmServiceId gServId_CHAT("CHAT");
const phmServiceId gServId_TRADING("TRADING");
const phmServiceId gServId_MAINMENU("MAINMENU");
const phmServiceId gServId_UPDATECITY("UPDATECITY");
const phmServiceId gServId_UPDATECLIENT("UPDATECLIENT");
const phmServiceId gServId_SIM("SIM");
