// The save chunks of the expand, expand-source and brush operations. The expand
// chunk is read with a save, so its sub-operation and source ids are resolved
// (none is registered: each reads as null). What reads is written, read again
// and written to the same bytes.
#include <memory>
#include <string>

#include "cbSave.h"
#include "oxStreamBin.h"
#include "ssfSOExpand.h"
#include "ssfSOExpandSource.h"
#include "ssfSurfaceManager.h"
#include "tfFuzzExpand.h"
#include "tfFuzzSupport.h"

namespace
{
constexpr s32 kFuzzExpandSaveVersion = 21;

std::string FuzzExpandBytes(oxStreamBin& out) { return std::string((const char*)out.GetBuffer(), out.GetSize()); }

// Reads the operation from the bytes with a save on the same stream; false when it refuses them.
template <class Operation>
bool FuzzExpandRead(Operation& operation, const void* data, size_t size)
{
    auto in = tfFuzzReadStream(data, size);
    cbSave load(kFuzzExpandSaveVersion, 0);
    load.SetStream(in);
    const bool ok = operation.Serialize(*in, &load);
    load.ResolvePointers(true);
    return ok;
}

template <class Operation>
std::string FuzzExpandWrite(Operation& operation)
{
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    cbSave save(kFuzzExpandSaveVersion, 0);
    save.SetStream(out);
    TF_FUZZ_CHECK(operation.Serialize(*out, &save));
    return FuzzExpandBytes(*out);
}

template <class Operation>
void FuzzExpandChunk(const uint8_t* data, size_t size)
{
    Operation operation;
    if (!FuzzExpandRead(operation, data, size))
        return;
    (void)operation.GetVertices().size();
    (void)operation.GetOutline().Contains(P2f(1.0f, 1.0f));
    const std::string first = FuzzExpandWrite(operation);
    Operation back;
    TF_FUZZ_CHECK(FuzzExpandRead(back, first.data(), first.size()));
    TF_FUZZ_CHECK(FuzzExpandWrite(back) == first);
    operation.Destroy();
    back.Destroy();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    cbSave::s_uCurrentVersion = kFuzzExpandSaveVersion;
    cbSave::s_SetChunkSizeState(nullptr, nullptr);
    static ssfSurfaceManager* s_pManager = new ssfSurfaceManager(nullptr);
    (void)s_pManager;
    if (size < 1)
        return 0;
    switch (data[0] % tfEFuzzExpandInput_COUNT)
    {
    case tfEFuzzExpandInput_EXPAND:
        FuzzExpandChunk<ssfSOExpand>(data + 1, size - 1);
        break;
    case tfEFuzzExpandInput_EXPANDSOURCE:
        FuzzExpandChunk<ssfSOExpandSource>(data + 1, size - 1);
        break;
    default:
        FuzzExpandChunk<ssfSOBrush>(data + 1, size - 1);
        break;
    }
    return 0;
}
