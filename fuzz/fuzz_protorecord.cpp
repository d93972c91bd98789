// Binary prototype records, as the prototype database keeps one per class file: the input
// is one record, read by the entity manager against a world with one pattern. A record
// that reads gives a prototype that writes, reads again and writes the same bytes.
#include <memory>
#include <string>

#include "ceEntityPrototype.h"
#include "oxStreamBin.h"
#include "tfFuzzEntities.h"
#include "tfFuzzSupport.h"

namespace
{
std::string WriteRecord(ceEntityPrototype& prototype, const char* name)
{
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    prototype.Serialize(name, out);
    return std::string((const char*)out.GetBuffer(), out.GetSize());
}

ceEntityPrototype* ReadRecord(ceEntityManager& manager, const char* name, const void* data, size_t size)
{
    oxStreamBin in;
    if (size)
        in.CopyFromBuffer(data, (u32)size);
    in.Seek(0, oxStream::E_SEEK_BEGIN);
    in.SetSerializeMode(oxStreamIO::E_IO_READ);
    return manager.ReadPrototype(name, in);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    static tfFuzzEntityWorld* s_pWorld = new tfFuzzEntityWorld();
    cbSave::s_uCurrentVersion = 30;
    cbSave::s_SetChunkSizeState(nullptr, nullptr);
    ceEntityManager& manager = s_pWorld->manager;
    if (ceEntityPrototype* read = ReadRecord(manager, "data/design/fuzz.class", data, size))
    {
        const std::string first = WriteRecord(*read, "data/design/fuzz.class");
        ceEntityPrototype* again = ReadRecord(manager, "data/design/again.class", first.data(), first.size());
        TF_FUZZ_CHECK(again != nullptr);
        if (again)
            TF_FUZZ_CHECK(WriteRecord(*again, "data/design/again.class") == first);
    }
    manager.Stop();
    return 0;
}
