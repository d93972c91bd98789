#pragma once
// Program version written into every save: four 32-bit integers.
#include "oxTypes.h"

class oxStreamIO;
class mpIterator;
template <class Class>
class mpPropertySet;

class cbVersion
{
public:
    cbVersion(s32 major = 0, s32 minor = 0, s32 buildNumber = 0, s32 extra = 0)
        : m_iMajor(major)
        , m_iMinor(minor)
        , m_iBuildNumber(buildNumber)
        , m_iExtra(extra)
    {}
    virtual ~cbVersion() = default;

    // Iterator over "Version/Major", "Version/Minor" and "Version/BuildNumber" of this object.
    virtual mpIterator& GetProperties(mpIterator& out);
    // Major, Minor, BuildNumber, the fourth value; 4 bytes each. True.
    virtual bool Serialize(oxStreamIO& stream);

    s32 m_iMajor;
    s32 m_iMinor;
    s32 m_iBuildNumber;
    s32 m_iExtra; // has no property path

    static mpPropertySet<cbVersion>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<cbVersion>& set);
    static mpPropertySet<cbVersion>* ms_pPropertySet;
};
