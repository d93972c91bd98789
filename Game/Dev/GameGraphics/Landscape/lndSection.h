#pragma once
// A versioned section (the core's tag: version word, begin marker, content, end marker) whose
// reader can see, before it takes what it read, whether the content really ends where it
// stopped: the end marker must follow. The tag itself still checks and reports that marker
// when the section closes.
#include "oxLog.h"
#include "oxSerializeTag.h"
#include "oxStreamIO.h"

class lndSection
{
public:
    lndSection(oxStreamIO& stream, u32 version)
        : m_pStream(&stream)
        , m_bMarked(IsMarked(stream))
        , m_Tag(stream, version)
    {}

    bool IsValid() const { return m_Tag.IsValid(); }
    // The section is valid and the u32 count its content starts with passes; false (with an
    // Error naming who on "LANDSCAPE") when the record ends before it.
    bool SerializeCount(u32& count, const char* who);
    u32 GetVersion() const { return m_Tag.GetVersion(); }
    // Writing: always true. Reading: the section is valid and its end marker comes next (a
    // section stored without markers has none to look for).
    bool EndsHere() const
    {
        if (!m_Tag.IsValid())
            return false;
        if (!m_pStream->IsLoading() || !m_bMarked)
            return true;
        u16 marker = 0;
        return m_pStream->PeekField<2>(&marker) == 1 && marker == oxSerializeTag::E_END_MARKER;
    }

private:
    static bool IsMarked(oxStreamIO& stream)
    {
        if (!stream.IsLoading())
            return true;
        u32 word = 0;
        return stream.PeekField<4>(&word) == 1 && (word & oxSerializeTag::E_TAG_FLAG) != 0;
    }

    oxStreamIO* m_pStream;
    bool m_bMarked;
    oxSerializeTag m_Tag;
};

inline bool lndSection::SerializeCount(u32& count, const char* who)
{
    if (!IsValid())
        return false;
    if (m_pStream->SerializeU32(count) == 1)
        return true;
    OX_ERROR("LANDSCAPE", "%s: the record ends before its buffer count", who);
    return false;
}
