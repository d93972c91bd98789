// A road mesh instance's save chunk (version 0 or 1) read into an instance of a 40-long WAY
// model. A read that succeeds leaves no value that is not a number in the 64-byte record and
// finite bounds; what reads is written again and reads back to the same bytes.
#include <cmath>
#include <cstring>
#include <vector>

#include "dtRoadMesh.h"
#include "dtRoadMeshInstance.h"
#include "dtRoadMeshModel.h"
#include "oxStreamBin.h"
#include "tfFuzzSupport.h"

namespace
{
bool Read(dtRoadMeshInstance& instance, const uint8_t* data, size_t size)
{
    oxStreamBin in;
    in.SetSerializeMode(oxStreamIO::E_IO_READ);
    if (size > 0)
        in.CopyFromBuffer(data, (u32)size);
    in.Seek(0, oxStream::E_SEEK_BEGIN);
    return instance.Serialize(in);
}

std::vector<u8> Write(dtRoadMeshInstance& instance)
{
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(instance.Serialize(out));
    const u8* bytes = static_cast<const u8*>(out.GetBuffer());
    return std::vector<u8>(bytes, bytes + out.GetSize());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    static dtPsRoadMeshModel* s_pModel = [] {
        dtPsRoadMeshModel* model = new dtPsRoadMeshModel();
        model->ParseName(oxString(), oxString("r_wy_twolanes_10x40"), false);
        return model;
    }();
    dtPsRoadMesh entry;
    entry.Create(P3f(0.0f, 0.0f, 0.0f), false, 0.0f, s_pModel);
    dtRoadMeshInstance instance;
    instance.PlaceFree(entry);
    if (!Read(instance, data, size))
        return 0;
    u8 record[dtRoadMeshInstance::k_RecordSize];
    instance.WriteInstanceRecord(record);
    for (u32 i = 0; i < dtRoadMeshInstance::k_RecordSize; i += 4)
    {
        f32 value;
        std::memcpy(&value, record + i, 4);
        TF_FUZZ_CHECK(!std::isnan(value));
    }
    TF_FUZZ_CHECK(instance.GetBounds().HasNoNaN());
    const std::vector<u8> first = Write(instance);
    dtRoadMeshInstance again;
    again.PlaceFree(entry);
    TF_FUZZ_CHECK(Read(again, first.data(), first.size()));
    TF_FUZZ_CHECK(Write(again) == first);
    return 0;
}
