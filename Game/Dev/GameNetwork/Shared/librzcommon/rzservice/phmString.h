#pragma once
// Fixed-length text field: always exactly its length on the wire, the text
// followed by zero bytes, and always terminated in memory.
#include "phmInterface.h"

class phmString : public phmInterface
{
public:
    explicit phmString(u32 length);
    phmString(const phmString& other);
    ~phmString() override;

    // Throws "Invalid format" when the source's length exceeds this one's.
    phmString& operator=(const phmString& other);
    // Throws "Invalid format" for null or a text longer than the field.
    phmString& operator=(const char* text);

    const char* Get() const { return m_pData; }
    u32 GetFieldLength() const { return m_uLength; }

    u32 ToBuffer(u8* buffer, u32 size) const override;
    u32 FromBuffer(const u8* buffer, u32 size) override;

private:
    void Allocate();

    u32 m_uLength;
    char* m_pData;
};
