/*
 * Adds index semantics to Buffer: the element size alone, 2 or 4 bytes, tells the index width, and
 * Lock and Unlock forward to the base class's mapping.
 */
#pragma once
// A buffer of 16-bit or 32-bit indices.
#include <boost/shared_ptr.hpp>

#include "Buffer.h"

namespace WrapperDx11
{
class IndexBuffer : public Buffer
{
public:
    static boost::shared_ptr<IndexBuffer> s_Create();
    static boost::shared_ptr<IndexBuffer> s_Create(u32 count, const void* data, bool dynamic, bool is32Bit,
                                                   bool staging);

    IndexBuffer() = default;
    ~IndexBuffer() override = default;

    bool Create(u32 count, const void* data, bool dynamic, bool is32Bit, bool staging);
    void* Lock(u32 mapType) { return Map(mapType); }
    void Unlock() { Unmap(); }
    // Binds at offset 0.
    void Set();
    // No separate flag is kept, so the answer follows whatever element size Create or a loaded
    // record has set.
    bool Is32Bit() const { return m_uElementSize == 4; }

    bool Serialize(oxStreamIO& stream);
};
typedef boost::shared_ptr<IndexBuffer> IndexBufferPtr;
} // namespace WrapperDx11
