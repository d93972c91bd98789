// The update records netgen writes against thrift's own C++ of the same
// definitions (namespace tfthrift): a city batch of 1,000 cities, each with its
// save summary and two sale offers, read from its bytes and copied (target: at
// most 1.2 times thrift's time); and 100,000 city-creation item texts read by
// the item record against a plain std::from_chars loop over the same fields
// (target: at most 1.5 times the loop's time).
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <thrift/protocol/TCompactProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include "recBenchRatio.h"
#include "rzsBoundedCompactProtocol.h"
#include "rzsThriftManager.h"
#include "upcBatchItems.h"
#include "upcTypesThrift_types.h"
#include "upcTypes_types.h"

namespace
{
using apache::thrift::protocol::TCompactProtocol;
using apache::thrift::transport::TMemoryBuffer;

const int s_UpcCityCount = 1000;
const int s_UpcTextCount = 100000;

// Gives the same values for either batch type, so both sides do equal work. The cities are filled
// in place after the resize.
template <class S>
typename S::Batch UpcMakeBatch()
{
    typename S::Batch b;
    b.m_BatchId = 3;
    // The count field is set from the same constant as the list size below, so the two agree.
    b.m_NbCities = s_UpcCityCount;
    b.m_iPlanetId = 6;
    b.m_Cities.resize(s_UpcCityCount);
    for (int i = 0; i < s_UpcCityCount; ++i)
    {
        auto& c = b.m_Cities[i];
        c.m_UpdateId = i;
        c.m_UpdateType = "full";
        c.m_CityId = i;
        c.m_CityName = "City number " + std::to_string(i);
        c.m_PlayerId = i / 3;
        c.m_PlayerName = "Player " + std::to_string(i / 3);
        c.m_PlayerConnected = i % 2;
        c.m_RegionName = "North";
        c.m_PlanetName = "Terra";
        c.m_LocationX = i * 0.5;
        c.m_LocationY = i * 0.25;
        c.m_Money = i * 100;
        c.m_CitySave.m_nCityId = i;
        c.m_CitySave.m_fBudget = i * 10.5;
        c.m_CitySave.m_vPopulationWealth = {i, i * 2, i * 3, i * 4};
        c.m_CitySave.m_vTokenProduction.assign(30, i % 7);
        c.m_Resources = "wood:3;stone:4";
        c.m_SaleOffers.resize(2);
        for (int o = 0; o < 2; ++o)
        {
            // Offer ids don't repeat within the batch: city 5 gets 10 and 11, city 6 gets 12 and
            // 13.
            c.m_SaleOffers[o].m_DBId = i * 2 + o;
            c.m_SaleOffers[o].m_Amount = 100 + o;
            c.m_SaleOffers[o].m_UnitPrice = 7;
            c.m_SaleOffers[o].m_Date = "2026-12-18";
        }
        c.m_SlotId = i % 12;
        c.m_Level = "Town";
    }
    return b;
}

// Both sides read through the protocol a connection reads with, its limits
// and decoded-bytes budget included.
struct UpcReader
{
    // Owns the encoded batch. The buffer below only points into it during a read, so it must not
    // change while one is running.
    std::string m_Bytes;
    std::shared_ptr<TMemoryBuffer> m_pBuffer = std::make_shared<TMemoryBuffer>();
    rzsBoundedCompactProtocol m_Protocol{m_pBuffer, rzsThriftManager::E_MAX_STRING_BYTES,
                                         rzsThriftManager::E_MAX_CONTAINER_ELEMENTS};

    // Encodes with a plain compact protocol into a buffer of its own; the bounded protocol is used
    // for reading only.
    template <class S>
    static UpcReader Of()
    {
        auto out = std::make_shared<TMemoryBuffer>(1 << 20);
        TCompactProtocol writer(out);
        UpcMakeBatch<S>().write(&writer);
        return UpcReader(out->getBufferAsString());
    }
    explicit UpcReader(std::string bytes) : m_Bytes(std::move(bytes))
    {
        // The limit is set once for the life of the reader, while the count against it starts
        // again with each read.
        m_Protocol.SetDecodedLimit(rzsThriftManager::E_MAX_DECODED_BYTES);
    }

    // Reads the batch from its first byte and copies it.
    template <class S>
    void ReadCopy()
    {
        // Goes back to the first byte, as the previous read used up the buffer. No bytes are
        // copied here.
        m_pBuffer->resetBuffer(reinterpret_cast<uint8_t*>(m_Bytes.data()), static_cast<uint32_t>(m_Bytes.size()));
        // Without this the decoded bytes of all iterations would add up against one limit that is
        // meant for a single read.
        m_Protocol.ResetDecodedBytes();
        typename S::Batch b;
        b.read(&m_Protocol);
        // The source is used again as an lvalue, so this is a full copy of all cities, strings and
        // lists and not a move.
        const typename S::Batch copy(b);
        benchmark::DoNotOptimize(copy.m_Cities.data());
    }
    template <class S>
    double TimedReadCopy()
    {
        const double t0 = RecBenchThreadSeconds();
        ReadCopy<S>();
        // Both the batch and its copy were destroyed when ReadCopy returned, so freeing them is in
        // the measured time.
        return RecBenchThreadSeconds() - t0;
    }
};

template <class S>
void BM_UpcCityBatchReadCopy(benchmark::State& state)
{
    UpcReader r = UpcReader::Of<S>();
    for (auto _ : state)
        r.ReadCopy<S>();
}

template <class A, class B>
void BM_UpcCityBatchReadCopyRatio(benchmark::State& state)
{
    // Each side has its own reader, with bytes written by its own record type, so the two share
    // neither buffer nor decoded-bytes count.
    UpcReader a = UpcReader::Of<A>();
    UpcReader b = UpcReader::Of<B>();
    RecBenchRatioLoop(
        state, [&] { return a.TimedReadCopy<A>(); }, [&] { return b.TimedReadCopy<B>(); });
}

struct UpcNetgen
{
    using Batch = ::upcCityBatch;
};
struct UpcThrift
{
    using Batch = tfthrift::upcCityBatch;
};

// Number 25 gives "175;1;Player 8;City number 25;L3": 25 * 7, 25 % 12, 25 / 3, the number itself
// and a fixed level. The largest first field is 699993.
std::vector<std::string> UpcTexts()
{
    std::vector<std::string> texts;
    texts.reserve(s_UpcTextCount);
    for (int i = 0; i < s_UpcTextCount; ++i)
        texts.push_back(std::to_string(i * 7) + ";" + std::to_string(i % 12) + ";Player " + std::to_string(i / 3) +
                        ";City number " + std::to_string(i) + ";L3");
    return texts;
}

void BM_UpcItemTextsRecord(benchmark::State& state)
{
    const std::vector<std::string> texts = UpcTexts();
    // One item serves all texts, as in the plain loop below, so neither side is charged for
    // constructing a record per text.
    upcItemCityCreate item;
    for (auto _ : state)
    {
        for (const std::string& t : texts)
        {
            item.DeserializeFromBuffer(t);
            benchmark::DoNotOptimize(item.m_strLevel.data());
        }
    }
}

// The same fields: two numbers each with the byte after it, three strings up to ';'.
void UpcPlainField(const char*& p, const char* end, std::string& out)
{
    // Without a ';' the field runs to the end of the text, as the level does. When p is already at
    // end the search covers no bytes and the field becomes empty.
    const char* stop = static_cast<const char*>(std::memchr(p, ';', end - p));
    if (!stop)
        stop = end;
    out.assign(p, stop);
    // Steps over the ';' but never past end: after "Player 8;" p stands on the first letter of the
    // city name.
    p = stop == end ? end : stop + 1;
}

void BM_UpcItemTextsFromChars(benchmark::State& state)
{
    const std::vector<std::string> texts = UpcTexts();
    upcItemCityCreate item;
    for (auto _ : state)
    {
        for (const std::string& t : texts)
        {
            const char* p = t.data();
            const char* end = p + t.size();
            // from_chars stops at the first byte that is not a digit, and the + 1 skips it. In
            // "175;1;Player 8" p moves to index 4 and then to 6. This relies on a separator after
            // both numbers, which UpcTexts writes in each text.
            p = std::from_chars(p, end, item.m_uCityId).ptr + 1;
            p = std::from_chars(p, end, item.m_uSlotId).ptr + 1;
            UpcPlainField(p, end, item.m_strPlayerName);
            UpcPlainField(p, end, item.m_strCityName);
            UpcPlainField(p, end, item.m_strLevel);
            benchmark::DoNotOptimize(item.m_strLevel.data());
        }
    }
}
} // namespace

BENCHMARK(BM_UpcCityBatchReadCopy<UpcNetgen>)->Name("CityBatch_ReadCopy/netgen");
BENCHMARK(BM_UpcCityBatchReadCopy<UpcThrift>)->Name("CityBatch_ReadCopy/thrift");
// The netgen time is divided by thrift's, so 1.2 is the highest value that meets the target.
BENCHMARK(BM_UpcCityBatchReadCopyRatio<UpcNetgen, UpcThrift>)->Name("CityBatch_ReadCopy/ratio");
// No ratio is reported for the texts: divide this time by that of the from_chars entry to compare
// with the target of 1.5.
BENCHMARK(BM_UpcItemTextsRecord)->Name("ItemTexts_Read/record");
BENCHMARK(BM_UpcItemTextsFromChars)->Name("ItemTexts_Read/from_chars");
