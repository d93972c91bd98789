// Tag manager chunks of a save: the input is the manager's chunk (tag names in index
// order, each with its object id) followed by tag references, read against a declared
// tag tree. Once the save resolves its pointers, every reference read is a declared tag
// or null.
#include <memory>

#include "cbSave.h"
#include "ctTagContainer.h"
#include "oxStreamBin.h"
#include "tfFuzzSupport.h"
#include "tfFuzzTags.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    ctTagManager& tags = tfFuzzTagTree();
    cbSave::s_uCurrentVersion = 30;
    cbSave::s_SetChunkSizeState(nullptr, nullptr);
    auto stream = std::make_shared<oxStreamBin>();
    if (size)
        stream->CopyFromBuffer(data, (u32)size);
    stream->Seek(0, oxStream::E_SEEK_BEGIN);
    stream->SetSerializeMode(oxStreamIO::E_IO_READ);
    cbSave save(30, 0);
    save.SetStream(stream);
    if (!tags.Serialize(*stream, save))
        return 0;
    ctTagContainer container;
    if (!container.SerializeTags(*stream, save))
        return 0;
    // References to ids the chunk did not name end as null.
    save.ResolvePointers(true);
    for (ctTag* tag : container.GetTags())
    {
        bool declared = tag == nullptr;
        for (u32 i = 0; !declared && i < tags.GetTagCount(); ++i)
            declared = tags.GetTagByIndex(i) == tag;
        TF_FUZZ_CHECK(declared);
    }
    return 0;
}
