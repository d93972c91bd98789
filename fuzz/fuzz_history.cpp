// The city history readers. The first byte picks one: 0 the city history chunk
// (current step, turn counters, turns), 1 a step record, 2 to 9 the history
// records (money, resource data, contract, turn counters, citizen, citizen
// satisfaction, tourist, tourist satisfaction), 10 the history manager's chunk. What
// reads is written again, and what it writes reads back to the same bytes.
#include "cbSave.h"
#include "scHistoCity.h"
#include "scHistoStep.h"
#include "scHistoryManager.h"
#include "tfFuzzSupport.h"

namespace
{
void ManagerChunk(const u8* data, size_t size)
{
    scHistoryManager history;
    history.Init();
    auto in = tfFuzzReadStream(data, size);
    cbSave save(37, 0);
    if (history.SceneSerialize(*in, save))
    {
        oxStreamBin first;
        first.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        TF_FUZZ_CHECK(history.SceneSerialize(first, save));
        scHistoryManager again;
        again.Init();
        auto back = tfFuzzReadStream(first.GetBuffer(), first.GetSize());
        TF_FUZZ_CHECK(again.SceneSerialize(*back, save));
        again.Exit();
    }
    history.Exit();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    if (size == 0)
        return 0;
    const u8 kind = data[0] % 11;
    auto in = tfFuzzReadStream(data + 1, size - 1);
    switch (kind)
    {
    case 0:
        tfFuzzSectionRoundTrip<scHistoCity>(*in);
        break;
    case 1:
        tfFuzzSectionRoundTrip<scHistoStep>(*in);
        break;
    case 2:
        tfFuzzSectionRoundTrip<scHistoMoney>(*in);
        break;
    case 3:
        tfFuzzSectionRoundTrip<scHistoResourceData>(*in);
        break;
    case 4:
        tfFuzzSectionRoundTrip<scHistoContract>(*in);
        break;
    case 5:
        tfFuzzSectionRoundTrip<scHistoGlobals>(*in);
        break;
    case 6:
        tfFuzzSectionRoundTrip<scHistoCitizen>(*in);
        break;
    case 7:
        tfFuzzSectionRoundTrip<scHistoCitizenSatisfaction>(*in);
        break;
    case 8:
        tfFuzzSectionRoundTrip<scHistoTourist>(*in);
        break;
    case 9:
        tfFuzzSectionRoundTrip<scHistoTouristSatisfaction>(*in);
        break;
    default:
        ManagerChunk(data + 1, size - 1);
        break;
    }
    return 0;
}
