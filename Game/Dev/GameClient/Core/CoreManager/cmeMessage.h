#pragma once
// A small message carried by a messenger: a type whose numbering each messenger
// defines, a byte-packed parameter block laid out by the type, a name, a text
// and the object concerned (as a rule an entity). A value type: queues hold copies.
#include <cstring>
#include <type_traits>

#include "oxFixedString.h"
#include "oxString.h"
#include "oxTypes.h"

class cmeMessage
{
public:
    enum : u32
    {
        E_PARAM_SIZE = 12,
    };

    cmeMessage(s32 type = 0, void* data = nullptr);
    cmeMessage(const cmeMessage& other);
    cmeMessage& operator=(const cmeMessage& other);
    ~cmeMessage();

    s32 GetType() const { return m_iType; }
    void* GetData() const { return m_pData; }
    s32 GetAge() const { return m_iAge; }

    // Reads or writes a plain value at a byte offset of the parameter block (unaligned
    // offsets allowed). Out of the block: reported, reads give T{}, writes do nothing.
    template <class T>
    T GetParam(u32 offset) const
    {
        static_assert(std::is_trivially_copyable_v<T>, "plain values only");
        T value{};
        if (CheckParamRange(offset, (u32)sizeof(T)))
            std::memcpy(&value, m_Param + offset, sizeof(T));
        return value;
    }
    template <class T>
    void SetParam(u32 offset, const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>, "plain values only");
        if (CheckParamRange(offset, (u32)sizeof(T)))
            std::memcpy(m_Param + offset, &value, sizeof(T));
    }

    s32 m_iType;
    s32 m_iAge; // messenger updates the queued copy has seen
    u8 m_Param[E_PARAM_SIZE];
    oxFixedString m_Name;
    oxString m_Text;
    void* m_pData;

private:
    bool CheckParamRange(u32 offset, u32 size) const;
};
