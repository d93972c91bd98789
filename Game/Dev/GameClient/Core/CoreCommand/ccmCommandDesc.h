#pragma once
// The type of a command: its name (what scripts post and command files hold)
// and its index among the prototypes of the manager or plug-in set that owns it.
#include "oxFixedString.h"
#include "oxTypes.h"

class ccmCommandDesc
{
public:
    ccmCommandDesc() = default;
    ccmCommandDesc(const oxFixedString& name, s32 typeId) : m_Name(name), m_iTypeId(typeId) {}

    const oxFixedString& GetName() const { return m_Name; }
    void SetName(const oxFixedString& name) { m_Name = name; }
    s32 GetTypeId() const { return m_iTypeId; }
    void SetTypeId(s32 typeId) { m_iTypeId = typeId; }

private:
    oxFixedString m_Name;
    s32 m_iTypeId = -1; // -1 until the owner gives it its place
};
