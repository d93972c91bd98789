#pragma once
// A growable block of bytes with a size. When there is storage it holds at
// least size + 10 bytes: the content, then 10 spare bytes that are not cleared.
#include <string>

#include "oxTypes.h"

class rzcBuffer
{
public:
    // Spare bytes after the content.
    static constexpr u32 E_SPARE = 10;

    rzcBuffer() = default;
    rzcBuffer(const rzcBuffer& other);
    explicit rzcBuffer(u32 size);                      // size zero bytes (no storage for 0)
    rzcBuffer(const char* bytes, u32 size, u32 count); // size bytes: the first count of bytes, zeros after
    rzcBuffer& operator=(const rzcBuffer&) = delete;
    virtual ~rzcBuffer();

    // Copies min(n, size) content bytes to dest; returns the size.
    u32 ToBuffer(void* dest, u32 n) const;
    // Replaces the content by n bytes of source; returns n.
    u32 FromBuffer(const void* source, u32 n);
    // Grows to n bytes (zeros after the content) when n is not less than the size.
    void Pad(u32 n);
    // Every content byte becomes zero.
    void Erase();
    // The content up to its first zero byte, never past the size.
    std::string ToString() const;
    u8* Data() { return m_pData; }
    const u8* Data() const { return m_pData; }
    u32 Size() const { return m_uSize; }

private:
    void Allocate(u32 length);

    u8* m_pData = nullptr;
    u32 m_uSize = 0;
};
