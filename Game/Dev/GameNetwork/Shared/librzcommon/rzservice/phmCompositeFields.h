#pragma once
// Header fields made of scalar fields, written and read in declaration order.
// The connection id and the client info are server values the client copies.
#include <initializer_list>

#include "phmScalarFields.h"

class phmComposite : public phmInterface
{
protected:
    static u32 WriteAll(std::initializer_list<const phmInterface*> parts, u8* buffer, u32 size);
    static u32 ReadAll(std::initializer_list<phmInterface*> parts, const u8* buffer, u32 size);
};

class phmConnectionID : public phmComposite
{
public:
    u32 ToBuffer(u8* buffer, u32 size) const override;
    u32 FromBuffer(const u8* buffer, u32 size) override;

    phmUInt32 m_Session; // wire order: session, slot, serial
    phmUInt16 m_Slot;
    phmUInt32 m_Serial;
};

class phmPacketInfo : public phmComposite
{
public:
    enum : u8
    {
        E_TYPE_PLAIN = 0,
        E_TYPE_SPLITTABLE = 2, // a message the transport may cut into fragments
        E_TYPE_FRAGMENT = 3,
    };
    u32 ToBuffer(u8* buffer, u32 size) const override;
    u32 FromBuffer(const u8* buffer, u32 size) override;

    phmUInt8 m_Type;
    phmUInt32 m_Length; // payload bytes after the header
    phmBool m_Flag;     // not used by the client
};

class phmClientInfo : public phmComposite
{
public:
    u32 ToBuffer(u8* buffer, u32 size) const override;
    u32 FromBuffer(const u8* buffer, u32 size) override;

    phmUInt32 m_Client;
    phmUInt16 m_Port;
};

class phmStatus : public phmComposite
{
public:
    phmStatus() : m_PartCount(1), m_PartNumber(1) {}
    u32 ToBuffer(u8* buffer, u32 size) const override;
    u32 FromBuffer(const u8* buffer, u32 size) override;

    phmUInt32 m_RequestId;
    phmUInt8 m_PartCount;
    phmUInt8 m_PartNumber; // 1 .. part count
};

// Server load in percent. Values above 100 are refused.
class phmServiceLoad : public phmComposite
{
public:
    enum : u8
    {
        E_MAX_LOAD = 100
    };
    phmServiceLoad() = default;
    phmServiceLoad(const phmServiceLoad& other);
    phmServiceLoad& operator=(const phmServiceLoad& other); // throws "Invalid format" above 100

    u32 ToBuffer(u8* buffer, u32 size) const override;
    u32 FromBuffer(const u8* buffer, u32 size) override; // throws after reading a load above 100

    u8 GetLoad() const { return m_Load.Get(); }
    void SetLoad(u8 load); // throws "Invalid format" above 100
    bool GetFlag() const { return m_Flag.Get(); }

private:
    phmUInt8 m_Load;
    phmBool m_Flag;
};
