#pragma once
// The identity a game class instance carries when its owner makes one object per
// value of an enumeration: the value's name and the value itself. Empty name and
// id -1 until the owner sets them.
#include "oxFixedString.h"
#include "oxTypes.h"

class cbClassIdentifier
{
public:
    // Interns the text (null gives the empty name).
    void SetName(const char* name) { m_sName = name ? name : ""; }
    const oxFixedString& GetName() const { return m_sName; }
    void SetId(s32 id) { m_iId = id; }
    s32 GetId() const { return m_iId; }

private:
    oxFixedString m_sName;
    s32 m_iId = -1;
};
