// Scene-graph node records (the node payload inside the graphic payload): the input is read
// as a graphic record, then as a plain node record; a record that reads is written again, read
// back and rewritten to the same bytes.
#include <vector>

#include "oxStreamBin.h"
#include "sgGraphic.h"
#include "tfFuzzSupport.h"

namespace
{
std::vector<uint8_t> Write(sgNode& node)
{
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(node.Serialize(out));
    return std::vector<uint8_t>(out.GetBuffer(), out.GetBuffer() + out.GetSize());
}

void RoundTrip(sgNode& node, sgNode& back)
{
    const std::vector<uint8_t> written = Write(node);
    oxStreamBin again;
    again.CopyFromBuffer(written.data(), (u32)written.size());
    again.SetSerializeMode(oxStreamIO::E_IO_READ);
    TF_FUZZ_CHECK(back.Serialize(again));
    TF_FUZZ_CHECK(Write(back) == written);
}

template <class Node>
void ReadAs(const uint8_t* data, size_t size)
{
    oxStreamBin in;
    in.CopyFromBuffer(data, (u32)size);
    in.SetSerializeMode(oxStreamIO::E_IO_READ);
    oxRefPtr<Node> node(OX_NEW(20) Node());
    if (!node->Serialize(in))
        return;
    oxRefPtr<Node> back(OX_NEW(20) Node());
    RoundTrip(*node, *back);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    ReadAs<sgGraphic>(data, size);
    ReadAs<sgNode>(data, size);
    return 0;
}
