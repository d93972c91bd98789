#pragma once
// Names one online service: an index from the fixed service table and the
// service's name. Only the index travels and identifies; two ids compare by
// index alone.
#include "oxTypes.h"

class phmServiceId
{
public:
    enum : u32
    {
        E_NAME_LENGTH = 16, // characters of the name field (stored with a terminator)
        E_SERVICE_COUNT = 8,
        E_UNKNOWN_INDEX = 9, // a name that is not in the table
    };

    // Index 0, empty name.
    phmServiceId();
    // Index of the name in the table (exact comparison), E_UNKNOWN_INDEX when absent.
    // A name longer than the field is cut to it (and, not being in the table, unknown).
    explicit phmServiceId(const char* name);
    phmServiceId(const phmServiceId& other) = default;
    phmServiceId& operator=(const phmServiceId& other) = default;

    u8 GetIndex() const { return m_uIndex; }
    const char* GetName() const { return m_szName; }

    bool operator==(const phmServiceId& other) const { return m_uIndex == other.m_uIndex; }
    bool operator!=(const phmServiceId& other) const { return m_uIndex != other.m_uIndex; }
    bool operator<(const phmServiceId& other) const { return m_uIndex < other.m_uIndex; }

    // Name of a table index (0: ""); null for an index past the table.
    static const char* s_GetTableName(u32 index);

private:
    u8 m_uIndex;
    char m_szName[E_NAME_LENGTH + 1];
};

// The eight services.
extern const phmServiceId gServId_BACKUPANTICHEAT;
extern const phmServiceId gServId_LOGIN;
extern const phmServiceId gServId_CHAT;
extern const phmServiceId gServId_TRADING;
extern const phmServiceId gServId_MAINMENU;
extern const phmServiceId gServId_UPDATECITY;
extern const phmServiceId gServId_UPDATECLIENT;
extern const phmServiceId gServId_SIM;
