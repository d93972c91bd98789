#include "lsnBEQDefinition.h"

#include <cstring>

bool lsnBEQDefinition::Contains(const oxString& name) const
{
    for (const oxString& entry : m_vSayneteNames)
        if (std::strcmp(entry.c_str(), name.c_str()) == 0)
            return true;
    return false;
}
