/*
 * Builds named vertex buffers on top of Buffer and keeps the m_Stats record in step with their
 * name and size. Create, SetName and Serialize share m_Name and m_Stats, and each releases the
 * record before setting it again, so one buffer is not counted twice.
 */
#include "VertexBuffer.h"

#include "DeviceContext.h"
#include "mgSharedCreate.h"
#include "oxLog.h"
#include "oxSerializeTag.h"
#include "oxStreamIO.h"

namespace WrapperDx11
{
namespace
{
const char* const k_VertexBufferHeader = "Graph3D/WrapperDx11/VertexBuffer";
const u32 k_VertexBufferVersion = 3;
const u32 k_NameVersion = 1;
const char* const k_Unnamed = "Unknown";
} // namespace

boost::shared_ptr<VertexBuffer> VertexBuffer::s_Create() { return mgCreateShared<VertexBuffer>(k_VertexBufferHeader); }

boost::shared_ptr<VertexBuffer> VertexBuffer::s_Create(u32 count, u32 stride, const char* name, const void* data,
                                                       bool dynamic, bool staging)
{
    boost::shared_ptr<VertexBuffer> buffer = s_Create();
    // An empty result means only that no object was allocated; what Create answers is not passed
    // on.
    if (buffer)
        buffer->Create(count, stride, name, data, dynamic, staging);
    return buffer;
}

VertexBuffer::VertexBuffer() : m_Name(k_Unnamed) {}

VertexBuffer::~VertexBuffer() { m_Stats.Release(); }

bool VertexBuffer::Create(u32 count, u32 stride, const char* name, const void* data, bool dynamic, bool staging)
{
    m_Name = name ? name : k_Unnamed;
    m_Stats.Release();
    // staging wins over dynamic when both are set.
    const u32 kind = staging ? BufferKind_STAGING : dynamic ? BufferKind_DYNAMIC_VERTEX : BufferKind_STATIC_VERTEX;
    const bool made = Buffer::Create(data, stride, count, kind);
    // After a failed creation the record stays released, so no bytes are counted.
    if (made)
        m_Stats.Set(m_Name, (s32)GetByteSize());
    return made;
}

void VertexBuffer::SetName(const char* name)
{
    m_Name = name ? name : k_Unnamed;
    // Zero bytes means nothing is recorded yet, so only the name changes.
    if (m_Stats.GetBytes() != 0)
    {
        const s32 bytes = m_Stats.GetBytes();
        m_Stats.Release();
        m_Stats.Set(m_Name, bytes);
    }
}

void VertexBuffer::SetStream(u32 slot, u32 offset)
{
    if (DeviceContext* context = mgDevCtx())
        context->SetVertexBuffer(slot, *this, offset);
}

bool VertexBuffer::Serialize(oxStreamIO& stream)
{
    const bool reading = stream.IsLoading();
    oxSerializeTag tag(stream, k_VertexBufferVersion);
    if (!tag.IsValid())
        return false;
    const u32 version = tag.GetVersion();
    // Seeded from the members so that the same calls can write them or read over them.
    u32 count = m_uCount;
    u32 elementSize = m_uElementSize;
    u32 kind = m_uKind;
    if (version >= 3)
    {
        if (stream.SerializeU32(count) != 1 || stream.SerializeU32(elementSize) != 1 || stream.SerializeU32(kind) != 1)
            return false;
    }
    else
    {
        // Old record: count, unused, static flag, element size, unused.
        u32 legacy[5] = {};
        if (stream.Serialize(legacy, 4, 5) != 5)
            return false;
        count = legacy[0];
        elementSize = legacy[3];
        // For example {100, 0, 1, 32, 0} gives 100 elements of 32 bytes in a static buffer.
        kind = legacy[2] != 0 ? BufferKind_STATIC_VERTEX : BufferKind_DYNAMIC_VERTEX;
    }
    if (version < 2)
    {
        m_Name = k_Unnamed;
    }
    else
    {
        oxSerializeTag nameTag(stream, k_NameVersion);
        if (!nameTag.IsValid() || !m_Name.Serialize(stream))
            return false;
    }
    // Released before the contents are replaced; if loading them fails, nothing is counted.
    if (reading)
        m_Stats.Release();
    if (!SerializeContents(stream, elementSize, count, kind))
        return false;
    if (reading)
        m_Stats.Set(m_Name, (s32)GetByteSize());
    return tag.IsValid();
}
} // namespace WrapperDx11
