/*
 * Holds a name and an optional position, which is owned through a pointer where null means no
 * position. Copies therefore get a position of their own, and Serialize stores the null case as a
 * 0 byte with no coordinates after it.
 */
#include "saSimAlert.h"

#include "cbSave.h"
#include "oxStreamIO.h"

saSimAlert::saSimAlert(const saSimAlert& other) : m_Name(other.m_Name)
{
    if (other.m_pPosition)
        m_pPosition = std::make_unique<P3f>(*other.m_pPosition);
}

saSimAlert& saSimAlert::operator=(const saSimAlert& other)
{
    if (this != &other)
    {
        m_Name = other.m_Name;
        m_pPosition = other.m_pPosition ? std::make_unique<P3f>(*other.m_pPosition) : nullptr;
    }
    return *this;
}

void saSimAlert::Set(const oxFixedString& name, const P3f* position)
{
    m_Name = name;
    if (!position)
        return;
    if (!m_pPosition)
        m_pPosition = std::make_unique<P3f>();
    *m_pPosition = *position;
}

bool saSimAlert::Serialize(oxStreamIO& stream, cbSave*)
{
    cbSerializeTag tag(stream, 0);
    if (!tag.IsValid())
        return false;
    bool complete = m_Name.Serialize(stream);
    u8 hasPosition = m_pPosition ? 1 : 0;
    // The call stands before "&& complete" so that it runs even after an earlier failure; the
    // other way round, the field would be skipped.
    complete = stream.SerializeU8(hasPosition) == 1 && complete;
    if (hasPosition)
    {
        if (stream.IsLoading() && !m_pPosition)
            m_pPosition = std::make_unique<P3f>();
        complete = stream.SerializeF32(m_pPosition->x) == 1 && complete;
        complete = stream.SerializeF32(m_pPosition->y) == 1 && complete;
        complete = stream.SerializeF32(m_pPosition->z) == 1 && complete;
    }
    else if (stream.IsLoading())
        m_pPosition.reset();
    return complete;
}
