/*
 * Frames a property record with the same code for reading and writing: each marker is preset to
 * its expected value, then compared after the stream call. The constructor runs Open, and the
 * destructor reaches CloseTag through Close, which touches the stream once and remembers the
 * result.
 */
#include "mpUtilsTag.h"

#include "oxLog.h"
#include "oxStreamIO.h"

u8 mpUtilsTag::Open(oxStreamIO& stream, u8 version, bool* valid)
{
    bool ok = true;
    u32 marker = E_BEGIN_MARKER;
    if (stream.SerializeU32(marker) != 1 || marker != E_BEGIN_MARKER)
    {
        OX_ERROR("PROPERTIES", "Properties => Corrupted file, Invalid tag");
        ok = false;
    }
    u8 stored = version;
    stream.SerializeU8(stored);
    if (ok && stream.IsReading() && stored > version)
    {
        OX_ERROR("PROPERTIES", "Properties => Wrong file version");
        ok = false;
    }
    if (valid)
        *valid = ok;
    return stored;
}

bool mpUtilsTag::CloseTag(oxStreamIO& stream)
{
    u32 marker = E_END_MARKER;
    if (stream.SerializeU32(marker) != 1 || marker != E_END_MARKER)
    {
        OX_ERROR("PROPERTIES", "Properties => Corrupted file, Invalid tag");
        return false;
    }
    return true;
}

// m_bValid must stay declared before m_Version: its initializer would otherwise run after Open and
// overwrite the result.
mpUtilsTag::mpUtilsTag(oxStreamIO& stream, u8 version) : m_Stream(stream), m_Version(Open(stream, version, &m_bValid))
{}

mpUtilsTag::~mpUtilsTag() { Close(); }

bool mpUtilsTag::Close()
{
    if (!m_bClosed)
    {
        m_bClosed = true;
        m_bCloseResult = CloseTag(m_Stream);
    }
    return m_bCloseResult;
}
