#pragma once
// One condition of a tag search: a tag that must be there (Include), must not be
// there (Exclude) or only adds to the score (Optional). An exact request matches its
// tag only; otherwise the tag's ancestors and descendants count too.
#include "oxTypes.h"

class ctTag;

class ctTagRequest
{
public:
    enum ctETagMode : s32
    {
        ctETagMode_INCLUDE = 0,
        ctETagMode_EXCLUDE = 1,
        ctETagMode_OPTIONAL = 2,
    };

    ctTagRequest() = default;
    ctTagRequest(ctTag* tag, s32 mode, bool exact) : m_bExact(exact), m_pTag(tag), m_eMode(mode) {}

    // "Include", "Exclude" or "Optional".
    static const char* s_GetModeName(s32 mode);

    bool m_bExact = true;
    ctTag* m_pTag = nullptr;
    s32 m_eMode = ctETagMode_INCLUDE;
};
