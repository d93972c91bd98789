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

bool Read(mpPropertyTree& tree, const u8* data, size_t size)
{
    oxStreamBin stream;
    if (size)
        stream.CopyFromBuffer(data, (u32)size);
    stream.SetSerializeMode(oxStreamIO::E_IO_READ);
    tree.CreateRoot();
    return mpSerializePropertySet(tree, stream, 1);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUpProperties(false);
    mpPropertyTree tree;
    if (!Read(tree, data, size))
        return 0;
    const std::vector<u8> written = Write(tree);
    mpPropertyTree again;
    TF_FUZZ_CHECK(Read(again, written.data(), written.size()));
    TF_FUZZ_CHECK(Write(again) == written);
    return 0;
}
