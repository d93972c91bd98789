#include "oxSerializeTag.h"

#include "oxLog.h"
#include "oxStreamIO.h"

void oxSerializeTag::RefuseShortStream()
{
    m_uWord = 0;
    m_uVersion = 0;
    m_bValid = false;
    OX_ERROR("CORE", "oxSerializeTag: Corrupted file, stream too short");
}

void oxSerializeTag::RefuseVersion()
{
    m_bValid = false;
    OX_ERROR("CORE", "oxSerializeTag: Wrong file version");
}

bool oxSerializeTag::RefuseTag()
{
    // One report per chunk: the end check of a chunk already refused stays quiet.
    if (m_bValid)
        OX_ERROR("CORE", "oxSerializeTag: Corrupted file, Invalid tag");
    m_bValid = false;
    return false;
}
