// The SURFACEOPERATION section of design files (XML) and its save chunk, a
// parameter record's type and record chunks, and the plane position chunk with
// its surface, shape, neighbours and operations (inline chunk layout). The first
// byte chooses the input; what reads is written, read again and written to the
// same bytes.
#include <memory>
#include <string>

#include "cbSave.h"
#include "oxStreamBin.h"
#include "oxXML.h"
#include "ssfPsSurfaceOperation.h"
#include "ssfSOInfo.h"
#include "tfFuzzSupport.h"
#include "tfFuzzSurfaceOperation.h"

namespace
{
// Version given to cbSave before each input, so that what a run writes and what it reads back
// follow the same chunk version.
constexpr u32 kFuzzSurfaceChunkFile = 21;

// Serialize reads or writes according to the stream's mode, so the mode is set here before any
// caller can pass the stream on.
std::shared_ptr<oxStreamBin> FuzzSurfaceWriter()
{
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    return out;
}

// The explicit size keeps zero bytes inside the chunk, which a plain C string conversion would cut
// at.
std::string FuzzSurfaceBytes(oxStreamBin& out) { return std::string((const char*)out.GetBuffer(), out.GetSize()); }

// Written, read into a fresh object and written again to the same bytes.
template <class Write, class Read>
void FuzzSurfaceRewrite(const Write& write, const Read& readAgain)
{
    auto out = FuzzSurfaceWriter();
    // A refused write just ends the input. Once bytes exist the rule is strict: they must read
    // back, and the second writing must match the first. The comparison is never with the fuzz
    // input itself.
    if (!write(*out))
        return;
    const std::string first = FuzzSurfaceBytes(*out);
    auto in = tfFuzzReadStream(first.data(), first.size());
    auto second = FuzzSurfaceWriter();
    TF_FUZZ_CHECK(readAgain(*in, *second));
    TF_FUZZ_CHECK(FuzzSurfaceBytes(*second) == first);
}

void FuzzSectionXML(const uint8_t* data, size_t size)
{
    // Parse takes no length, so the input is copied to gain a terminator. A zero byte inside the
    // input ends the document there.
    const std::string text((const char*)data, size);
    oxXML document;
    if (!document.Parse(text.c_str()))
        return;
    ssfPsSurfaceOperation section;
    if (!section.Create(&document, document.GetFirstChild()))
        return;
    FuzzSurfaceRewrite([&](oxStreamIO& out) { return section.Serialize(out); },
                       [](oxStreamIO& in, oxStreamIO& out) {
                           // A fresh section, so a field that Serialize misses cannot keep its
                           // value from the first object and hide the loss.
                           ssfPsSurfaceOperation back;
                           return back.Serialize(in) && back.Serialize(out);
                       });
}

void FuzzSectionChunk(const uint8_t* data, size_t size)
{
    ssfPsSurfaceOperation section;
    auto in = tfFuzzReadStream(data, size);
    if (!section.Serialize(*in))
        return;
    FuzzSurfaceRewrite([&](oxStreamIO& out) { return section.Serialize(out); },
                       [](oxStreamIO& in2, oxStreamIO& out) {
                           ssfPsSurfaceOperation back;
                           return back.Serialize(in2) && back.Serialize(out);
                       });
}

// The chunk is a type followed by the record's body, and the type decides which record the manager
// makes. Records come from the manager and go back through DestroySOInfo, also when the body does
// not read.
void FuzzRecordChunk(ssfSurfaceManager& manager, const uint8_t* data, size_t size)
{
    auto in = tfFuzzReadStream(data, size);
    s32 type = 0;
    if (!ssfSOInfo::s_SerializeType(*in, type))
        return;
    ssfSOInfo* record = manager.CreateSOInfo(type);
    if (!record)
        return;
    if (record->Serialize(*in))
    {
        if (ssfSOInfoBrush* brush = dynamic_cast<ssfSOInfoBrush*>(record))
            (void)brush->GetOutline().size();
        // Just the body is rewritten, not the type in front of it, so the second record must be
        // created with the type read above.
        FuzzSurfaceRewrite([&](oxStreamIO& out) { return record->Serialize(out); },
                           [&](oxStreamIO& in2, oxStreamIO& out) {
                               ssfSOInfo* back = manager.CreateSOInfo(type);
                               const bool ok = back && back->Serialize(in2) && back->Serialize(out);
                               // Given back before returning, whether or not the rewrite worked,
                               // because the manager outlives this input.
                               manager.DestroySOInfo(back);
                               return ok;
                           });
    }
    manager.DestroySOInfo(record);
}

void FuzzPositionChunk(const uint8_t* data, size_t size)
{
    ssfCoPlanePosition position;
    position.OnCreate(nullptr, nullptr);
    auto in = tfFuzzReadStream(data, size);
    // The queries below run on whatever surfaces the chunk gave. Their results are ignored: they
    // are called to exercise the loaded data. The write comes after RebuildSurfaces, so it covers
    // the rebuilt state, and only its success is checked.
    if (position.Serialize(*in, nullptr))
    {
        P3f at;
        (void)position.GetHeightAt(at, P2f(1.0f, 1.0f));
        f32 height = 0.0f;
        s32 index = 0;
        position.FindSurfaceAt(height, index, P2f(2.0f, 2.0f));
        (void)position.ComputeArea();
        position.RebuildSurfaces();
        auto out = FuzzSurfaceWriter();
        TF_FUZZ_CHECK(position.Serialize(*out, nullptr));
    }
    // Pairs with OnCreate and is reached after a failed read too.
    position.OnDestroy();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    cbSave::s_uCurrentVersion = kFuzzSurfaceChunkFile;
    cbSave::s_SetChunkSizeState(nullptr, nullptr);
    // Built on the first call and kept for the whole process, so its manager is shared by all
    // later inputs.
    static tfFuzzSurfaceWorld* s_pWorld = new tfFuzzSurfaceWorld();
    if (size < 1)
        return 0;
    // The remainder maps any byte to a valid choice. The rest of the input may be empty, and the
    // readers then get size 0.
    switch (data[0] % tfEFuzzSurfaceInput_COUNT)
    {
    case tfEFuzzSurfaceInput_SECTION_XML:
        FuzzSectionXML(data + 1, size - 1);
        break;
    case tfEFuzzSurfaceInput_SECTION_CHUNK:
        FuzzSectionChunk(data + 1, size - 1);
        break;
    case tfEFuzzSurfaceInput_RECORD_CHUNK:
        FuzzRecordChunk(s_pWorld->manager, data + 1, size - 1);
        break;
    default:
        FuzzPositionChunk(data + 1, size - 1);
        break;
    }
    return 0;
}
