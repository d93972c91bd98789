#pragma once
// The built-in table rows (index = section kind or pattern id).
#include <initializer_list>

#include "oxTypes.h"

class cePrototypeSectionPool;

struct aenSectionPoolRow
{
    const char* m_pElementName;
    const char* m_pName;
    cePrototypeSectionPool* (*m_pfnCreate)();
};

struct aenPatternRow
{
    const char* m_pName;
    s32 m_iScene;
    std::initializer_list<const char*> m_Mandatory;
    std::initializer_list<const char*> m_Optional;
};

extern const aenSectionPoolRow g_aSectionPoolRows[35];
extern const aenPatternRow g_aPatternRows[37];
