#include "oxVector.h"

oxVString::~oxVString() {}

oxVString::iterator oxVString::Find(const oxString& text)
{
    for (iterator it = begin(); it != end(); ++it)
        if (it->EqualsNoCase(text))
            return it;
    return end();
}

oxVString::const_iterator oxVString::Find(const oxString& text) const
{
    for (const_iterator it = begin(); it != end(); ++it)
        if (it->EqualsNoCase(text))
            return it;
    return end();
}

void oxVString::Split(const oxString& source, u32 start, char separator)
{
    const u32 count = source.CountTokens(start, separator);
    clear();
    resize(count);
    u32 pos = start;
    for (u32 i = 0; i < count; ++i)
        oxString::ExtractToken((*this)[i], source, pos, separator);
}
