#pragma once
// A byte block that serialises itself; owns its block unless it points into a stream.
#include <memory>

#include "oxTypes.h"

class oxStreamIO;

class oxBuffer
{
public:
    enum : u32
    {
        // Largest step a block read from a stream of unknown length grows by.
        E_STREAM_PIECE_SIZE = 1u << 20,
    };

    oxBuffer() = default;
    oxBuffer(const void* source, u32 size);
    ~oxBuffer();
    oxBuffer(const oxBuffer&) = delete;
    oxBuffer& operator=(const oxBuffer&) = delete;

    static std::shared_ptr<oxBuffer> Create(const void* source, u32 size);

    // Forgets the block without freeing it.
    void Clear();
    // An owned copy of size bytes; nothing for a null source or a size of 0.
    void Copy(const void* source, u32 size);
    void Free();
    // Reading points into the stream's bytes when it has memory behind it, else copies.
    bool Serialize(oxStreamIO& stream);

    u8* GetData() const { return m_pData; }
    u32 GetSize() const { return m_uSize; }
    bool IsOwner() const { return m_bOwner; }

private:
    bool ReadInPieces(oxStreamIO& stream, u32 size);

    u8* m_pData = nullptr;
    u32 m_uSize = 0;
    bool m_bOwner = false;
};
