#pragma once
// Dense indices for the distinct channel names of a motion, names compared without case.
#include <map>

#include "oxString.h"
#include "oxVector.h"

class motBinder
{
public:
    motBinder() = default;
    virtual ~motBinder() = default;

    // The name's index: the existing one, or the next free one.
    s32 AddName(const oxString& name);
    // -1 when the name is unknown.
    s32 FindName(const oxString& name) const;
    const oxVector<oxString>& GetNames() const { return m_vNames; }

private:
    struct LessNoCase
    {
        bool operator()(const oxString& a, const oxString& b) const { return a.LessNoCase(b); }
    };
    std::map<oxString, s32, LessNoCase> m_Index;
    oxVector<oxString> m_vNames;
};
