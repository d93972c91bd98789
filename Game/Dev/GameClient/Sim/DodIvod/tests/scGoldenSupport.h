#pragma once
// Golden files of the simulation core's chunks (DodIvod/tests/data): read one
// as a stream, and keep an older layout written by hand as one, then read it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport/tfGolden.h"
#include "oxStreamBin.h"

inline std::string scGoldenPath(const char* file) { return tfGoldenPath("DodIvod", file); }

inline std::shared_ptr<oxStreamBin> scReadGolden(const char* file)
{
    std::vector<u8> bytes;
    EXPECT_TRUE(tfReadGolden(scGoldenPath(file), bytes)) << file;
    auto in = std::make_shared<oxStreamBin>();
    in->CopyFromBuffer(bytes.data(), (u32)bytes.size());
    in->Seek(0, oxStream::E_SEEK_BEGIN);
    in->SetSerializeMode(oxStreamIO::E_IO_READ);
    return in;
}

// write makes the older layout, which must match its golden file; read reads the
// golden file and must use every byte of it.
template <class Writer, class Reader>
void scReadOldGolden(const char* file, Writer write, Reader read)
{
    SCOPED_TRACE(file);
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    write(out);
    const u8* p = static_cast<const u8*>(out.GetBuffer());
    tfExpectGolden(scGoldenPath(file), std::vector<u8>(p, p + out.GetSize()));
    auto in = scReadGolden(file);
    read(*in);
    EXPECT_EQ(in->GetSize(), in->Tell());
}
