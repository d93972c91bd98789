#pragma once
// The built-in table rows (index = section kind or pattern id). A pool's tag and
// a pattern's name are the texts of their enumeration values.
#include <initializer_list>
#include <string>
#include <vector>

#include "aenEEntity.h"
#include "oxTypes.h"
#include "sbEPrototypeSection.h"

class cePrototypeSectionPool;

struct aenSectionPoolRow
{
    sbEPrototypeSection m_eKind; // equal to the row's index
    const char* m_pElementName;  // the pool name used by registration
    cePrototypeSectionPool* (*m_pfnCreate)();
};

struct aenPatternRow
{
    aenEEntity m_eEntity; // equal to the row's index
    s32 m_iScene;
    std::initializer_list<const char*> m_Mandatory;
    std::initializer_list<const char*> m_Optional;
};

extern const aenSectionPoolRow g_aSectionPoolRows[sbEPrototypeSection_COUNT];
extern const aenPatternRow g_aPatternRows[aenEEntity_COUNT];

// The tag of a built-in section kind and the name of a built-in pattern ("" past the tables).
const char* aenSectionTag(u32 kind);
const char* aenEntityName(u32 entity);
// The section kinds waiting for their classes (tags as aenSectionTag gives them): a missing one
// is no Error, the entity manager names them in its one Info line.
const std::vector<std::string>& aenWaitingSectionTags();
