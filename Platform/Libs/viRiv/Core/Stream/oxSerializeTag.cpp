#include "oxSerializeTag.h"

#include "oxLog.h"
#include "oxStreamIO.h"

oxSerializeTag::oxSerializeTag(oxStreamIO& stream, u32 version) : m_pStream(&stream) { Begin(version); }

oxSerializeTag::~oxSerializeTag() { CheckTag(E_END_MARKER); }

void oxSerializeTag::Begin(u32 version)
{
    m_uWord = version + E_TAG_FLAG;
    if (m_pStream->SerializeU32(m_uWord) != 1)
    {
        // Nothing stored: no markers to check either.
        m_uWord = 0;
        m_uVersion = 0;
        m_bValid = false;
        OX_ERROR("CORE", "oxSerializeTag: Corrupted file, stream too short");
        return;
    }
    m_uVersion = m_uWord & ~(u32)E_TAG_FLAG;
    // A word without the flag comes from a file written before chunks carried markers:
    // CheckTag then reads none.
    CheckTag(E_BEGIN_MARKER);
    if (m_pStream->IsReading() && version < m_uVersion)
    {
        m_bValid = false;
        OX_ERROR("CORE", "oxSerializeTag: Wrong file version");
    }
}

bool oxSerializeTag::RefuseTag()
{
    // One report per chunk: the end check of a chunk already refused stays quiet.
    if (m_bValid)
        OX_ERROR("CORE", "oxSerializeTag: Corrupted file, Invalid tag");
    m_bValid = false;
    return false;
}
