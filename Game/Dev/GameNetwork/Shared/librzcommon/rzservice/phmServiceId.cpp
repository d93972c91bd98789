#include "phmServiceId.h"

#include <cstring>

namespace
{
const char* const s_ServiceNames[phmServiceId::E_SERVICE_COUNT + 1] = {
    "", "BACKUPANTICHEAT", "CHAT", "LOGIN", "MAINMENU", "TRADING", "UPDATECITY", "UPDATECLIENT", "SIM",
};
} // namespace

phmServiceId::phmServiceId() : m_uIndex(0), m_szName{} {}

phmServiceId::phmServiceId(const char* name) : m_uIndex(E_UNKNOWN_INDEX), m_szName{}
{
    if (!name)
        name = "";
    std::strncpy(m_szName, name, E_NAME_LENGTH);
    m_szName[E_NAME_LENGTH] = '\0';
    for (u32 i = 1; i <= E_SERVICE_COUNT; ++i)
        if (std::strcmp(name, s_ServiceNames[i]) == 0)
        {
            m_uIndex = (u8)i;
            break;
        }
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
