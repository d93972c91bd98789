/*
 * Writes and reads the multi-part header fields by passing a part list to two shared walkers,
 * which move one offset through the caller's buffer and return the bytes used. Each ToBuffer and
 * FromBuffer pair must list the same parts in the same order, since nothing on the wire marks
 * where a part starts.
 */
#include "phmCompositeFields.h"

#include "rzcException.h"

// A part gets only the room that is left and throws when it is too little, so size - done cannot
// wrap. With size 8, a connection id uses 4 + 2 bytes and its 4-byte serial throws on the
// remaining 2.
u32 phmComposite::WriteAll(std::initializer_list<const phmInterface*> parts, u8* buffer, u32 size)
{
    u32 done = 0;
    for (const phmInterface* part : parts)
        done += part->ToBuffer(buffer ? buffer + done : nullptr, size - done);
    return done;
}

u32 phmComposite::ReadAll(std::initializer_list<phmInterface*> parts, const u8* buffer, u32 size)
{
    u32 done = 0;
    // A null buffer stays null at each offset, so the part's own null check catches it.
    for (phmInterface* part : parts)
        done += part->FromBuffer(buffer ? buffer + done : nullptr, size - done);
    return done;
}

u32 phmConnectionID::ToBuffer(u8* buffer, u32 size) const
{
    return WriteAll({&m_Session, &m_Slot, &m_Serial}, buffer, size);
}

u32 phmConnectionID::FromBuffer(const u8* buffer, u32 size)
{
    return ReadAll({&m_Session, &m_Slot, &m_Serial}, buffer, size);
}

u32 phmPacketInfo::ToBuffer(u8* buffer, u32 size) const
{
    return WriteAll({&m_Type, &m_Length, &m_Flag}, buffer, size);
}

u32 phmPacketInfo::FromBuffer(const u8* buffer, u32 size)
{
    return ReadAll({&m_Type, &m_Length, &m_Flag}, buffer, size);
}

u32 phmClientInfo::ToBuffer(u8* buffer, u32 size) const { return WriteAll({&m_Client, &m_Port}, buffer, size); }

u32 phmClientInfo::FromBuffer(const u8* buffer, u32 size) { return ReadAll({&m_Client, &m_Port}, buffer, size); }

u32 phmStatus::ToBuffer(u8* buffer, u32 size) const
{
    return WriteAll({&m_RequestId, &m_PartCount, &m_PartNumber}, buffer, size);
}

u32 phmStatus::FromBuffer(const u8* buffer, u32 size)
{
    return ReadAll({&m_RequestId, &m_PartCount, &m_PartNumber}, buffer, size);
}

phmServiceLoad::phmServiceLoad(const phmServiceLoad& other) : m_Load(other.m_Load), m_Flag(other.m_Flag) {}

phmServiceLoad& phmServiceLoad::operator=(const phmServiceLoad& other)
{
    if (this == &other)
        return *this;
    // Checked before either member changes, so a refused assignment leaves this object as it was.
    if (other.m_Load.Get() > E_MAX_LOAD)
        RZ_THROW_FORMAT();
    m_Load = other.m_Load;
    m_Flag = other.m_Flag;
    return *this;
}

void phmServiceLoad::SetLoad(u8 load)
{
    if (load > E_MAX_LOAD)
        RZ_THROW_FORMAT();
    m_Load.Set(load);
}

u32 phmServiceLoad::ToBuffer(u8* buffer, u32 size) const { return WriteAll({&m_Load, &m_Flag}, buffer, size); }

u32 phmServiceLoad::FromBuffer(const u8* buffer, u32 size)
{
    const u32 done = ReadAll({&m_Load, &m_Flag}, buffer, size);
    if (m_Load.Get() > E_MAX_LOAD)
        RZ_THROW_FORMAT();
    return done;
}
