#pragma once
// A named vertex buffer whose bytes are counted in the resource statistics under its name.
#include <boost/shared_ptr.hpp>

#include "Buffer.h"
#include "mgResourceAlloc.h"
#include "oxFixedString.h"

namespace WrapperDx11
{
class VertexBuffer : public Buffer
{
public:
    // Empty pointer when the memory manager gives no block.
    static boost::shared_ptr<VertexBuffer> s_Create();
    static boost::shared_ptr<VertexBuffer> s_Create(u32 count, u32 stride, const char* name, const void* data,
                                                    bool dynamic, bool staging);

    VertexBuffer();
    ~VertexBuffer() override;

    bool Create(u32 count, u32 stride, const char* name, const void* data, bool dynamic, bool staging);
    void SetName(const char* name);
    const oxFixedString& GetName() const { return m_Name; }
    bool IsUnnamed() const { return m_Name == "Unknown"; }
    void* Lock(u32 mapType) { return Map(mapType); }
    void Unlock() { Unmap(); }
    void SetStream(u32 slot, u32 offset);
    u32 GetStride() const { return m_uElementSize; }
    const mgResourceAllocRecord& GetStats() const { return m_Stats; }
    // Elements in use (from the front) and whether the CPU bytes changed since the last upload;
    // kept by the buffer's owner.
    u32 GetUsedCount() const { return m_uUsedCount; }
    void SetUsedCount(u32 count) { m_uUsedCount = count; }
    bool IsDirty() const { return m_bDirty; }
    void SetDirty(bool dirty) { m_bDirty = dirty; }

    bool Serialize(oxStreamIO& stream);

private:
    oxFixedString m_Name;
    mgResourceAllocRecord m_Stats;
    u32 m_uUsedCount = 0;
    bool m_bDirty = false;
};
typedef boost::shared_ptr<VertexBuffer> VertexBufferPtr;
} // namespace WrapperDx11
