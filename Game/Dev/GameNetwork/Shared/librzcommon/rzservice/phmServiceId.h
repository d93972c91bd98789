#pragma once
// Names one online service: an index from the fixed service table and the
// service's name. Only the index travels and identifies; two ids compare by
// index alone.
#include "phmScalarFields.h"
#include "phmString.h"

class phmServiceId : public phmInterface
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
    // Throws "Invalid format" for a name longer than the field.
    explicit phmServiceId(const char* name);
    phmServiceId(const phmServiceId& other);
    phmServiceId& operator=(const phmServiceId& other);

    u8 GetIndex() const { return m_Index.Get(); }
    const char* GetName() const { return m_Name.Get(); }

    bool operator==(const phmServiceId& other) const { return GetIndex() == other.GetIndex(); }
    bool operator!=(const phmServiceId& other) const { return GetIndex() != other.GetIndex(); }
    bool operator<(const phmServiceId& other) const { return GetIndex() < other.GetIndex(); }

    // The index byte only.
    u32 ToBuffer(u8* buffer, u32 size) const override;
    // Reads the index byte and takes the name from the table; an index past it throws.
    u32 FromBuffer(const u8* buffer, u32 size) override;

    // Name of a table index (0: ""); null for an index past the table.
    static const char* s_GetTableName(u32 index);

private:
    phmUInt8 m_Index;
    phmString m_Name;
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
