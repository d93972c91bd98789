#pragma once
// Older chunk layouts written by hand in the simulation tests: fixed-width values,
// texts in the stream's string form, and a whole chunk of a chosen version.
#include <functional>
#include <memory>
#include <vector>

#include "cbSave.h"
#include "oxStreamBin.h"
#include "oxString.h"

template <class T>
inline void sbPut(oxStreamIO& out, T value)
{
    out.Serialize(&value, sizeof(T), 1);
}

inline void sbPutText(oxStreamIO& out, const char* text)
{
    oxString value(text);
    value.SerializeStr(out);
}

// The bytes of one chunk of that version whose body write makes.
inline std::vector<u8> sbChunkBytes(u16 version, const std::function<void(oxStreamIO&)>& write)
{
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    {
        cbSerializeTag tag(*out, version);
        write(*out);
    }
    const u8* p = static_cast<const u8*>(out->GetBuffer());
    return std::vector<u8>(p, p + out->GetSize());
}
