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

// A stream to write a save into, one reading the given bytes from their start, and the bytes a
// stream holds.
inline std::shared_ptr<oxStreamBin> sbNewWriter()
{
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    return out;
}
inline std::shared_ptr<oxStreamBin> sbReaderOf(const void* bytes, u32 size)
{
    auto in = std::make_shared<oxStreamBin>();
    in->CopyFromBuffer(bytes, size);
    in->Seek(0, oxStream::E_SEEK_BEGIN);
    in->SetSerializeMode(oxStreamIO::E_IO_READ);
    return in;
}
inline std::vector<u8> sbBytesOf(oxStreamBin& written)
{
    const u8* p = static_cast<const u8*>(written.GetBuffer());
    return std::vector<u8>(p, p + written.GetSize());
}

// The bytes of one chunk of that version whose body write makes.
inline std::vector<u8> sbChunkBytes(u16 version, const std::function<void(oxStreamIO&)>& write)
{
    auto out = sbNewWriter();
    {
        cbSerializeTag tag(*out, version);
        write(*out);
    }
    return sbBytesOf(*out);
}
