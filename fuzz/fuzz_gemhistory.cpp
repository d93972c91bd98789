// The small tourism companies' and the gem history's readers. The first byte picks
// one: 0 a small company section's chunk, 1 a cash-flow period's chunk, 2 a small
// company's chunk, 3 a gem history record's chunk (read with a save, a ski gem
// manager listed by the city gems manager), 4 the gem history part's chunk. What
// reads is written again, and what it writes reads back to the same bytes.
#include "cbSave.h"
#include "scHistoGemBase.h"
#include "scHistoGemTourism.h"
#include "sgmCityGemsManager.h"
#include "sgmGemManager.h"
#include "stoCashFlowPeriod.h"
#include "stoCoGemTourismSmallCompany.h"
#include "stoPsGemTourismSmallCompany.h"
#include "tfFuzzSupport.h"

namespace
{
class fuzzGemHistoryGem : public sgmGemManager
{
public:
    fuzzGemHistoryGem() { m_GemName = "GemSki"; }
};

// write runs on a fresh writer with a save on it; the bytes it wrote.
template <class Write>
std::vector<u8> GemHistoryWritten(Write write)
{
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    cbSave save(37, 0);
    save.SetStream(out);
    write(*out, save);
    return std::vector<u8>(out->GetBuffer(), out->GetBuffer() + out->GetSize());
}

// read runs on a reader of the bytes with a save on it.
template <class Read>
bool GemHistoryRead(const void* data, size_t size, Read read)
{
    auto in = tfFuzzReadStream(data, size);
    cbSave save(37, 0);
    save.SetStream(in);
    const bool ok = read(*in, save);
    save.ResolvePointers(true);
    return ok;
}

// Object: what reads is written, read into a fresh object and written to the same bytes.
template <class Object, class Serialize>
void GemHistoryRoundTrip(const u8* data, size_t size, Serialize serialize)
{
    Object loaded;
    if (!GemHistoryRead(data, size, [&](oxStreamIO& in, cbSave& save) { return serialize(loaded, in, save); }))
        return;
    const std::vector<u8> first =
        GemHistoryWritten([&](oxStreamIO& out, cbSave& save) { TF_FUZZ_CHECK(serialize(loaded, out, save)); });
    Object again;
    TF_FUZZ_CHECK(GemHistoryRead(first.data(), first.size(),
                                 [&](oxStreamIO& in, cbSave& save) { return serialize(again, in, save); }));
    const std::vector<u8> second =
        GemHistoryWritten([&](oxStreamIO& out, cbSave& save) { TF_FUZZ_CHECK(serialize(again, out, save)); });
    TF_FUZZ_CHECK(first == second);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    if (size == 0)
        return 0;
    // The chunk layout of the game's saves, as the golden seeds have it.
    cbSave::s_uCurrentVersion = 21;
    static sgmCityGemsManager* s_pGems = new sgmCityGemsManager();
    static fuzzGemHistoryGem* s_pSki = new fuzzGemHistoryGem();
    s_pGems->RegisterGemManager(s_pSki);
    const u8 kind = data[0] % 5;
    auto in = tfFuzzReadStream(data + 1, size - 1);
    switch (kind)
    {
    case 0:
        tfFuzzSectionRoundTrip<stoPsGemTourismSmallCompany>(*in);
        break;
    case 1:
        tfFuzzSectionRoundTrip<stoCashFlowPeriod>(*in);
        break;
    case 2:
        GemHistoryRoundTrip<stoCoGemTourismSmallCompany>(
            data + 1, size - 1,
            [](stoCoGemTourismSmallCompany& books, oxStreamIO& s, cbSave& save) { return books.Serialize(s, &save); });
        break;
    case 3:
        GemHistoryRoundTrip<scHistoGemTourism>(
            data + 1, size - 1,
            [](scHistoGemTourism& record, oxStreamIO& s, cbSave& save) { return record.Serialize(s, &save); });
        break;
    default:
        GemHistoryRoundTrip<scHistoGemBase>(data + 1, size - 1, [](scHistoGemBase& part, oxStreamIO& s, cbSave& save) {
            return part.SceneSerialize(s, save);
        });
        break;
    }
    return 0;
}
