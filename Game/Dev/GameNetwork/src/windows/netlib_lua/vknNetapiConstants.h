#pragma once
// The numeric vocabulary the netapi module publishes to scripts: one row per
// constant, in the module's order, and the two read-only module variables.
#include "oxTypes.h"

struct vknNetapiConstant
{
    enum Kind : u8
    {
        E_KIND_INTEGER,
        E_KIND_CHARACTER, // the value is a character code, published as a one-character string
    };
    const char* m_pName;
    s32 m_iValue;
    Kind m_eKind;
};

struct vknNetapiVariable
{
    const char* m_pName;
    s32 m_iValue;
};

const vknNetapiConstant* vknGetNetapiConstants(u32& count);
const vknNetapiVariable* vknGetNetapiVariables(u32& count);
// Null for a name that is not in the table.
const vknNetapiConstant* vknFindNetapiConstant(const char* name);
