#pragma once
// One Direct3D buffer of a fixed kind (staging, static or dynamic vertex or index data).
#include "oxTypes.h"
#include "tfD3D11Fwd.h"

class oxStreamIO;

namespace WrapperDx11
{
enum BufferKind : u32
{
    BufferKind_STAGING = 0,
    BufferKind_STATIC_VERTEX = 1,
    BufferKind_DYNAMIC_VERTEX = 2,
    BufferKind_STATIC_INDEX = 3,
    BufferKind_DYNAMIC_INDEX = 4,
    BufferKind_COUNT = 5,
};

class Buffer
{
public:
    Buffer() = default;
    virtual ~Buffer();
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    // Releases what is held and creates element size × count bytes of the kind, with the
    // data (that many bytes) as contents when given. False with the HRESULT report, or for a
    // kind outside the table, an element size of 0 or a byte size past 32 bits.
    bool Create(const void* data, u32 elementSize, u32 count, u32 kind);
    void Release();
    // Null when the buffer is missing or cannot be mapped.
    void* Map(u32 mapType);
    void Unmap();
    // All three numbers 0: the whole resource; else the byte range of the source.
    void CopyFrom(Buffer& source, u32 sourceOffset, u32 size, u32 destinationOffset);

    ID3D11Buffer* GetBuffer() const { return m_pBuffer; }
    u32 GetCount() const { return m_uCount; }
    u32 GetElementSize() const { return m_uElementSize; }
    u32 GetKind() const { return m_uKind; }
    u32 GetByteSize() const { return m_uCount * m_uElementSize; }

    // Reads the contents back through a staging copy into out (count × element size bytes).
    bool ReadBack(void* out);

protected:
    // The oxBuffer block of the stored forms: written from a read-back, read into a new buffer.
    bool SerializeContents(oxStreamIO& stream, u32 elementSize, u32 count, u32 kind);

    ID3D11Buffer* m_pBuffer = nullptr;
    u32 m_uCount = 0;
    u32 m_uElementSize = 0;
    u32 m_uKind = BufferKind_STATIC_VERTEX;
};
} // namespace WrapperDx11
