#pragma once
// A pair of tags the layout system places on a road section, and the line that
// owns it. Shared by every copy of the section that holds it.
#include "oxTypes.h"

class cbSave;
class ctTag;
class oxStreamIO;
class stCoTransportLine;

class sltLayoutMarker
{
public:
    sltLayoutMarker() = default;
    sltLayoutMarker(ctTag* first, ctTag* second, stCoTransportLine* owner)
        : m_pFirstTag(first)
        , m_pSecondTag(second)
        , m_pOwner(owner)
    {}

    void SwapTags()
    {
        ctTag* first = m_pFirstTag;
        m_pFirstTag = m_pSecondTag;
        m_pSecondTag = first;
    }
    // Chunk of version 1: the tag names (version 0: one name for both), then the owner.
    bool Serialize(oxStreamIO& stream, cbSave& save);

    ctTag* m_pFirstTag = nullptr;
    ctTag* m_pSecondTag = nullptr;
    stCoTransportLine* m_pOwner = nullptr;
};
