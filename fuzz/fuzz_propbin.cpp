// Binary property stream: the input is a stored property tree, read from a memory
// stream. A tree that reads is written, and the written form reads back to itself.
#include <vector>

#include "mpPropertySet.h"
#include "mpSerializeBinary.h"
#include "oxStreamBin.h"
#include "tfFuzzProperties.h"

namespace
{
std::vector<u8> Write(mpPropertyTree& tree)
{
    oxStreamBin stream;
    stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    mpSerializePropertySet(tree, stream, 3);
    return std::vector<u8>(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
}

bool Read(mpPropertyTree& tree, const u8* data, size_t size, bool direct)
{
    oxStreamBin stream;
    if (size)
        stream.CopyFromBuffer(data, (u32)size);
    stream.SetSerializeMode(oxStreamIO::E_IO_READ);
    // Fields read through the stream's reader or straight from its bytes, as the
    // prototype database reads them.
    stream.SetDirectReads(direct);
    tree.CreateRoot();
    return mpSerializePropertySet(tree, stream, 1);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUpProperties(false);
    // A bit of the input chooses how the first reading takes its fields, the second reads
    // the other way: both must give the same tree.
    const bool direct = size > 0 && (data[size - 1] & 1u) != 0;
    mpPropertyTree tree;
    if (!Read(tree, data, size, direct))
        return 0;
    const std::vector<u8> written = Write(tree);
    mpPropertyTree again;
    TF_FUZZ_CHECK(Read(again, written.data(), written.size(), !direct));
    TF_FUZZ_CHECK(Write(again) == written);
    return 0;
}
