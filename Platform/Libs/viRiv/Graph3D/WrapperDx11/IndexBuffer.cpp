/*
 * Creates, binds and serializes index buffers on top of Buffer, which owns the storage. The
 * factories and Create turn the flags into an element size and a buffer kind; Serialize gathers
 * the same three values from the stream, checks them and hands them to SerializeContents. Records
 * older than version 2 are translated on the way in.
 */
#include "IndexBuffer.h"

#include "DeviceContext.h"
#include "mgSharedCreate.h"
#include "oxLog.h"
#include "oxSerializeTag.h"
#include "oxStreamIO.h"

namespace WrapperDx11
{
namespace
{
const char* const k_Header = "Graph3D/WrapperDx11/IndexBuffer";
const u32 k_Version = 2;
} // namespace

boost::shared_ptr<IndexBuffer> IndexBuffer::s_Create() { return mgCreateShared<IndexBuffer>(k_Header); }

boost::shared_ptr<IndexBuffer> IndexBuffer::s_Create(u32 count, const void* data, bool dynamic, bool is32Bit,
                                                     bool staging)
{
    boost::shared_ptr<IndexBuffer> buffer = s_Create();
    if (buffer)
        buffer->Create(count, data, dynamic, is32Bit, staging);
    return buffer;
}

bool IndexBuffer::Create(u32 count, const void* data, bool dynamic, bool is32Bit, bool staging)
{
    // Staging wins over dynamic: with both flags set the buffer is a staging one.
    const u32 kind = staging ? BufferKind_STAGING : dynamic ? BufferKind_DYNAMIC_INDEX : BufferKind_STATIC_INDEX;
    return Buffer::Create(data, is32Bit ? 4 : 2, count, kind);
}

void IndexBuffer::Set()
{
    if (DeviceContext* context = mgDevCtx())
        context->SetIndexBuffer(*this, 0);
}

bool IndexBuffer::Serialize(oxStreamIO& stream)
{
    oxSerializeTag tag(stream, k_Version);
    if (!tag.IsValid())
        return false;
    // Loading fills these locals, not the members, so a record refused by the checks below has not
    // touched the buffer's description.
    u32 count = m_uCount;
    u32 elementSize = m_uElementSize;
    u32 kind = m_uKind;
    if (tag.GetVersion() >= 2)
    {
        if (stream.SerializeU32(count) != 1 || stream.SerializeU32(elementSize) != 1 || stream.SerializeU32(kind) != 1)
            return false;
    }
    else
    {
        // Old record: count, unused, unused, static flag; always 16-bit.
        u32 legacy[4] = {};
        if (stream.Serialize(legacy, 4, 4) != 4)
            return false;
        // Example: 36, x, x, 1 becomes 36 indices of 2 bytes in a static buffer; with 0 as the
        // last value it is dynamic.
        count = legacy[0];
        elementSize = 2;
        kind = legacy[3] != 0 ? BufferKind_STATIC_INDEX : BufferKind_DYNAMIC_INDEX;
    }
    // Indices are 16 or 32 bits; a block of other elements would be read as either, past its end.
    if (stream.IsLoading() && elementSize != 2 && elementSize != 4)
    {
        OX_ERROR("GRAPH3D", "IndexBuffer: stored indices of %u bytes, not 2 or 4", elementSize);
        return false;
    }
    if (!SerializeContents(stream, elementSize, count, kind))
        return false;
    return tag.IsValid();
}
} // namespace WrapperDx11
