// The zone tool's chunk (version 1 with the outline inside it, version 0 with the
// outline after it): a chunk that reads is written again, reads back and rewrites
// to the same bytes; one that fails leaves the zone without outline.
#include <memory>
#include <string>

#include "cbSave.h"
#include "oxStreamBin.h"
#include "tfFuzzProperties.h"
#include "vplzZoneTool.h"

namespace
{
class FuzzZoneTool : public vplzZoneTool
{
public:
    vplzCoZone* GetComponent() const override { return nullptr; }
};

std::string Bytes(vplzZoneTool& tool)
{
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(tool.Serialize(*out, nullptr));
    return std::string((const char*)out->GetBuffer(), out->GetSize());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUpProperties(false);
    cbSave::s_uCurrentVersion = 30;
    cbSave::s_SetChunkSizeState(nullptr, nullptr);
    FuzzZoneTool tool;
    auto in = tfFuzzReadStream(data, size);
    if (!tool.Serialize(*in, nullptr))
    {
        TF_FUZZ_CHECK(tool.GetVertices().empty() && tool.GetOutline().GetPointCount() == 0);
        return 0;
    }
    const std::string first = Bytes(tool);
    FuzzZoneTool again;
    auto back = tfFuzzReadStream(first.data(), first.size());
    TF_FUZZ_CHECK(again.Serialize(*back, nullptr));
    TF_FUZZ_CHECK(again.GetVertices().size() == tool.GetVertices().size());
    TF_FUZZ_CHECK(Bytes(again) == first);
    tool.Clear();
    again.Clear();
    return 0;
}
