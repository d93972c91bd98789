// Value records of the online services (mnuTypes, traTypes, upcTypes, upcliTypes): the first byte picks the record
// type, the rest is one struct read through the protocol a connection reads with.
// A record read is written and read again and must give the same bytes again
// (bytes, not ==, so that a NaN received compares equal to itself).
#include <memory>
#include <string>

#include <thrift/Thrift.h>
#include <thrift/protocol/TCompactProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include "mnuTypes_types.h"
#include "traTypes_types.h"
#include "upcTypes_types.h"
#include "upcliTypes_types.h"
#include "rzsBoundedCompactProtocol.h"
#include "rzsThriftManager.h"
#include "tfFuzzSupport.h"

namespace
{
using apache::thrift::transport::TMemoryBuffer;

// Refused input returns early. For input that reads, the record's first written form is the
// reference: it is read into a second record, whose own output must match it.
template <class R>
void ReadRecord(const uint8_t* data, size_t size)
{
    // The buffer observes the input without copying it, so data must stay valid until reading
    // ends. The const_cast only satisfies the constructor, as the input is only read.
    auto buffer = std::make_shared<TMemoryBuffer>(const_cast<uint8_t*>(data), static_cast<uint32_t>(size));
    // The compact encoding stores lengths as varints, so five bytes can announce about two billion
    // elements. All limits are therefore in place before the read starts.
    rzsBoundedCompactProtocol in(buffer, rzsThriftManager::E_MAX_STRING_BYTES,
                                 rzsThriftManager::E_MAX_CONTAINER_ELEMENTS);
    in.SetDecodedLimit(rzsThriftManager::E_MAX_DECODED_BYTES);
    R r;
    // TException is the base of Thrift's protocol and transport errors, so truncated data ends
    // here as well. Any other exception escapes and stops the fuzzer.
    try
    {
        r.read(&in);
    }
    catch (const apache::thrift::TException&)
    {
        return; // refused input: the caller drops the message
    }
    // A record type without a const write compiles without this block and is only tested for
    // reading.
    if constexpr (requires(const R& c, apache::thrift::protocol::TProtocol* p) { c.write(p); })
    {
        auto out = std::make_shared<TMemoryBuffer>();
        apache::thrift::protocol::TCompactProtocol writer(out);
        r.write(&writer);
        // This copy must be taken before back.read: the string covers only the unread part of the
        // buffer, and reading consumes it.
        const std::string bytes = out->getBufferAsString();
        R back;
        // Reads through the protocol that wrote: the memory buffer keeps separate read and write
        // positions, so reading starts at the first written byte. No try surrounds this, so an
        // exception on the record's own output ends the run.
        back.read(&writer);
        auto again = std::make_shared<TMemoryBuffer>();
        apache::thrift::protocol::TCompactProtocol rewriter(again);
        back.write(&rewriter);
        if (again->getBufferAsString() != bytes)
            __builtin_trap();
    }
}

using Reader = void (*)(const uint8_t*, size_t);
// The position in this table is the meaning of the input's first byte, taken modulo the 45
// entries: byte 50 gives index 5, mnuMetropolisDef. Reordering changes which type a stored input
// reaches, and even appending shifts the bytes from 45 up: with 46 entries, byte 50 gives index 4,
// mnuCityDef.
const Reader kReaders[] = {&ReadRecord<mnuError>,
                           &ReadRecord<mnuPlanetDef>,
                           &ReadRecord<mnuContinentDef>,
                           &ReadRecord<mnuRegionDef>,
                           &ReadRecord<mnuCityDef>,
                           &ReadRecord<mnuMetropolisDef>,
                           &ReadRecord<mnuRegionTopology>,
                           &ReadRecord<mnuContinentTopology>,
                           &ReadRecord<mnuPlanetTopology>,
                           &ReadRecord<mnuPlanetStats>,
                           &ReadRecord<mnuPlanetShortDesc>,
                           &ReadRecord<mnuPlanetInfo>,
                           &ReadRecord<mnuPlanetTrade>,
                           &ReadRecord<mnuCityInfo>,
                           &ReadRecord<mnuCityPath>,
                           &ReadRecord<mnuCitySlot>,
                           &ReadRecord<mnuSlotData>,
                           &ReadRecord<mnuCitySimInfos>,
                           &ReadRecord<mnuCityData>,
                           &ReadRecord<mnuCitySaveGem>,
                           &ReadRecord<mnuCitySaveMacro>,
                           &ReadRecord<mnuPlayerStatus>,
                           &ReadRecord<mnuPlayerCityAction>,
                           &ReadRecord<traTokenDesc>,
                           &ReadRecord<traError>,
                           &ReadRecord<traTokenUsage>,
                           &ReadRecord<traCityTokenSet>,
                           &ReadRecord<traTokenContract>,
                           &ReadRecord<traTokenSearchResult>,
                           &ReadRecord<traTokenAllocation>,
                           &ReadRecord<traTokenPriceHistory>,
                           &ReadRecord<bpPhaseToken>,
                           &ReadRecord<bpPhase>,
                           &ReadRecord<bpDesc>,
                           &ReadRecord<gpTokenPhaseState>,
                           &ReadRecord<gpProject>,
                           &ReadRecord<upcSalesOffer>,
                           &ReadRecord<upcCityFullDesc>,
                           &ReadRecord<upcCityBatch>,
                           &ReadRecord<upcError>,
                           &ReadRecord<upcBatchItem>,
                           &ReadRecord<upcBatch>,
                           &ReadRecord<upcliError>,
                           &ReadRecord<upcliPatchInfo>,
                           &ReadRecord<upcliCatalogueUpdateInfo>};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    // The selector needs one byte. An input of exactly one byte passes on and gives the chosen
    // reader an empty payload.
    if (size == 0)
        return 0;
    kReaders[data[0] % (sizeof(kReaders) / sizeof(kReaders[0]))](data + 1, size - 1);
    return 0;
}
