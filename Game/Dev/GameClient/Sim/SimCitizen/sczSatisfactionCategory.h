#pragma once
// One service category of a building's satisfaction: its key and value, and the
// detail of its weakest data layer (name, weight A, value-to-weight ratio B).
#include "oxFixedString.h"

class oxStreamIO;

class sczSatisfactionCategory
{
public:
    enum : u16
    {
        E_CHUNK_VERSION = 0,
    };

    sczSatisfactionCategory() = default;
    virtual ~sczSatisfactionCategory() = default;
    sczSatisfactionCategory(const sczSatisfactionCategory&) = default;
    sczSatisfactionCategory& operator=(const sczSatisfactionCategory&) = default;

    // Chunk version 0: key, value, detail name, A, B.
    virtual bool Serialize(oxStreamIO& stream);

    oxFixedString m_Key;
    f32 m_fValue = 0.0f;
    oxFixedString m_DetailName;
    f32 m_fDetailA = 0.0f;
    f32 m_fDetailB = 0.0f;
};
