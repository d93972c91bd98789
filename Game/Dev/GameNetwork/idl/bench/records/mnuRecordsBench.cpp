// The value records netgen writes against thrift's own C++ of the same
// definitions (namespace tfthrift, built for this benchmark only): lists of
// 10,000 mnuCityDef, of 10,000 mnuCityData and of 1,000 mnuCitySaveMacro with 8
// gems each, and a topology of 50 continents, written and read through the
// protocol interface the service code uses. Target: at most 1.2 times thrift's
// time.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <thrift/protocol/TCompactProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include "mnuTypesThrift_types.h"
#include "mnuTypes_types.h"
#include "recBenchRatio.h"

using apache::thrift::protocol::TCompactProtocol;
using apache::thrift::protocol::TProtocol;
using apache::thrift::transport::TMemoryBuffer;

namespace
{
const int s_CityCount = 10000;
const int s_SaveCount = 1000;
const int s_GemsPerSave = 8;
const int s_ContinentCount = 50;
// With 50 continents this makes 400 regions in a topology.
const int s_RegionsPerContinent = 8;

// Numbers and names of a definition, written in place.
template <class Def>
void Name(Def& d, int32_t id, const std::string& name)
{
    // Both record families name these fields alike, so one template fills either and the two sides
    // get equal values.
    d.m_Id = id;
    d.m_strName = name;
}

// Builds the list in either record family. The records are created by resize and then filled in
// place, so none is copied.
template <class City>
std::vector<City> Cities()
{
    std::vector<City> v;
    v.resize(s_CityCount);
    for (int i = 0; i < s_CityCount; ++i)
        Name(v[i], i, "City number " + std::to_string(i));
    return v;
}

// S is one of the alias structs below, Netgen or Thrift; its nested names choose the record types,
// and the values come out the same for both.
template <class S>
typename S::Planet MakePlanet()
{
    typename S::Planet p;
    Name(p.m_Def, 1, "Terra");
    for (int c = 0; c < s_ContinentCount; ++c)
    {
        typename S::Continent k;
        Name(k.m_Def, c, "Continent " + std::to_string(c));
        for (int r = 0; r < s_RegionsPerContinent; ++r)
        {
            typename S::Region g;
            // Ids stay distinct because a continent has fewer than 100 regions: region 5 of
            // continent 3 gets 305.
            Name(g.m_Def, c * 100 + r, "Region " + std::to_string(r));
            k.m_Regions.push_back(g);
        }
        p.m_Continents.push_back(k);
    }
    return p;
}

// A memory buffer with a compact protocol on top. The buffer has to be declared first, since
// members are initialized in order and the protocol is built from it.
struct Wire
{
    // Starts at 1 MiB and grows when a write needs more.
    std::shared_ptr<TMemoryBuffer> m_pBuffer = std::make_shared<TMemoryBuffer>(1 << 20);
    TCompactProtocol m_Protocol{m_pBuffer};
    // Handing out the base type makes both sides pay for the same virtual calls, rather than
    // letting one be compiled against the concrete protocol.
    TProtocol* Protocol() { return &m_Protocol; }
};

// A city of the planet list with its last simulation summary.
template <class Data>
std::vector<Data> CityData()
{
    std::vector<Data> v;
    v.resize(s_CityCount);
    for (int i = 0; i < s_CityCount; ++i)
    {
        Data& d = v[i];
        d.m_iCityId = i;
        // Integer division gives three neighbouring cities the same player: 9, 10 and 11 all
        // belong to player 3, and the player name below follows the same rule.
        d.m_iPlayerId = i / 3;
        d.m_iSlotId = i * 2;
        d.m_strCityName = "City number " + std::to_string(i);
        d.m_strPlayerName = "Player " + std::to_string(i / 3);
        d.m_bPlayerConnected = i % 2 == 0;
        d.m_strLevel = "Town";
        d.m_LastSimInfos.m_fCashFlow = i * 0.5;
        d.m_LastSimInfos.m_fCash = i * 1000.25;
        d.m_LastSimInfos.m_iPopulation = i * 7;
        d.m_LastSimInfos.m_fUnemploymentRate = 0.05;
        d.m_LastSimInfos.m_fPercentFirmBenefitTax = 12.5;
        // Four elements for each city, the first from 0 to 29, so each record also costs a small
        // list allocation.
        d.m_LastSimInfos.m_vTokenProduction = {i % 30, 4, 0, 12};
    }
    return v;
}

// A save summary with every scalar set and its lists at their bounds' sizes.
template <class Macro, class Gem>
std::vector<Macro> Saves()
{
    std::vector<Macro> v;
    v.resize(s_SaveCount);
    for (int i = 0; i < s_SaveCount; ++i)
    {
        Macro& m = v[i];
        m.m_nCityId = i;
        m.m_nPlayerId = i / 2;
        m.m_fBudget = i * 10.5;
        m.m_fCash = i * 1000.25;
        m.m_nTotalPopulation = i * 40;
        // City 5 gets 5, 10, 15 and 20; the larger the city number, the more bytes these
        // variable-length integers take.
        m.m_vPopulationWealth = {i, i * 2, i * 3, i * 4};
        m.m_fUnemploymentRate = 0.07;
        m.m_fCityIncome = i * 3.25;
        m.m_nHotels = i % 12;
        m.m_fPollutionLevel = 0.4;
        m.m_nRoad_CapacityTotal = 5000 + i;
        m.m_nAir_Scope = 3;
        m.m_vfUnemploymentRateWealth = {0.01, 0.05, 0.1, 0.2};
        m.m_vTokenProduction.assign(30, i % 7);
        // Eight gems for each of 1,000 saves, so the list holds 8,000 nested records, each with
        // two lists of its own.
        for (int g = 0; g < s_GemsPerSave; ++g)
        {
            Gem gem;
            gem.m_fCash = g * 100.5;
            gem.m_fBudget = g * 50.25;
            gem.m_nTotalTourist = g * 11;
            gem.m_vTourist = {g, g + 1, g + 2, g + 3};
            gem.m_fTouristSatisfactionTotal = 0.5;
            gem.m_vfTouristSatisfaction = {0.25, 0.5, 0.75, 1.0};
            m.m_vGems.push_back(gem);
        }
        m.m_vGpSimId = {i, i + 1};
        m.m_vGpBpId = {7, 8};
    }
    return v;
}

// Writes a bare list, outside any struct: the header with element type and count, then the records
// one after the other. ReadList expects exactly this layout.
template <class R>
void WriteList(TProtocol* p, const std::vector<R>& v)
{
    p->writeListBegin(apache::thrift::protocol::T_STRUCT, static_cast<uint32_t>(v.size()));
    for (const R& c : v)
        c.write(p);
    p->writeListEnd();
}

// Appends to v, so the caller passes an empty vector to get just the list that was written. The
// count comes from the header, while R alone decides how the elements are decoded.
template <class R>
void ReadList(TProtocol* p, std::vector<R>& v)
{
    apache::thrift::protocol::TType type;
    uint32_t count = 0;
    p->readListBegin(type, count);
    for (uint32_t i = 0; i < count; ++i)
    {
        // A new record for each element keeps values of the previous one from showing through
        // where a field is absent. It is then moved, so its strings and lists are not copied.
        R c;
        c.read(p);
        // Nothing is reserved beforehand, so the growth of the vector, with the moves it causes,
        // is part of the time on both sides.
        v.push_back(std::move(c));
    }
    p->readListEnd();
}

template <class R>
void ListWrite(benchmark::State& state, const std::vector<R>& list)
{
    Wire w;
    for (auto _ : state)
    {
        // Empties the buffer but keeps its memory. Once the first pass has grown it to the size of
        // the list, later passes measure encoding and not allocation; without the reset the bytes
        // would pile up.
        w.m_pBuffer->resetBuffer();
        WriteList(w.Protocol(), list);
        // The number of bytes written is used as a result, so the writes can't be dropped as dead
        // work.
        benchmark::DoNotOptimize(w.m_pBuffer->available_read());
    }
}

template <class R>
void ListRead(benchmark::State& state, const std::vector<R>& list)
{
    Wire w;
    WriteList(w.Protocol(), list);
    // A separate copy is needed because the loop points the buffer at these bytes, and in doing so
    // the buffer gives up the storage it wrote them to.
    const std::string bytes = w.m_pBuffer->getBufferAsString();
    for (auto _ : state)
    {
        // The buffer only observes the string, so nothing is copied and the string must outlive
        // the loop. The const_cast is there for the signature: decoding does not write to the
        // bytes.
        w.m_pBuffer->resetBuffer(reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data())),
                                 static_cast<uint32_t>(bytes.size()));
        // Created and destroyed inside the loop, so allocating and freeing the records counts as
        // part of reading.
        std::vector<R> v;
        ReadList(w.Protocol(), v);
        benchmark::DoNotOptimize(v.data());
    }
}

template <class S>
void BM_CityListWrite(benchmark::State& state)
{
    // The temporary list lives until ListWrite returns and is built before its loop starts, so its
    // construction is not timed.
    ListWrite(state, Cities<typename S::City>());
}

template <class S>
void BM_CityListRead(benchmark::State& state)
{
    // Each side reads bytes that its own records wrote; the ratio benchmarks further down give
    // both sides the same bytes.
    ListRead(state, Cities<typename S::City>());
}

template <class S>
void BM_CityDataWrite(benchmark::State& state)
{
    ListWrite(state, CityData<typename S::Data>());
}

template <class S>
void BM_CityDataRead(benchmark::State& state)
{
    ListRead(state, CityData<typename S::Data>());
}

template <class S>
void BM_SaveMacroWrite(benchmark::State& state)
{
    // The macro and gem types are passed together, because Saves can't derive the gem type from
    // the macro.
    ListWrite(state, Saves<typename S::Macro, typename S::Gem>());
}

template <class S>
void BM_SaveMacroRead(benchmark::State& state)
{
    ListRead(state, Saves<typename S::Macro, typename S::Gem>());
}

template <class S>
void BM_TopologyWrite(benchmark::State& state)
{
    // Built once; the loop only encodes it again and again into the same buffer.
    const auto planet = MakePlanet<S>();
    Wire w;
    for (auto _ : state)
    {
        w.m_pBuffer->resetBuffer();
        planet.write(w.Protocol());
        benchmark::DoNotOptimize(w.m_pBuffer->available_read());
    }
}

template <class S>
void BM_TopologyRead(benchmark::State& state)
{
    Wire w;
    MakePlanet<S>().write(w.Protocol());
    const std::string bytes = w.m_pBuffer->getBufferAsString();
    for (auto _ : state)
    {
        w.m_pBuffer->resetBuffer(reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data())),
                                 static_cast<uint32_t>(bytes.size()));
        // A fresh planet on each pass, so that a read never reuses the lists of the pass before.
        typename S::Planet p;
        p.read(w.Protocol());
        benchmark::DoNotOptimize(p.m_Continents.data());
    }
}

// Bytes read again from their start.
void Rewind(Wire& w, const std::string& bytes)
{
    // Sets the read position back to the first byte without copying, so bytes must stay alive and
    // unchanged until the read is over.
    w.m_pBuffer->resetBuffer(reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data())),
                             static_cast<uint32_t>(bytes.size()));
}

// Each returns the thread time of one write or of one read into a fresh record
// (or list) destroyed within the time.
template <class Planet>
double TimedPlanetRead(Wire& w, const std::string& bytes)
{
    // Done before the clock is read, so that only decoding and the life of the record are
    // measured.
    Rewind(w, bytes);
    const double t0 = RecBenchThreadSeconds();
    {
        Planet p;
        p.read(w.Protocol());
        benchmark::DoNotOptimize(p.m_Continents.data());
    }
    // The inner block has ended by now, so the difference includes the destruction of the planet
    // and all its continents.
    return RecBenchThreadSeconds() - t0;
}

template <class R>
double TimedListRead(Wire& w, const std::string& bytes)
{
    // Needed before each read: the previous one left the position at the end of the bytes.
    Rewind(w, bytes);
    const double t0 = RecBenchThreadSeconds();
    {
        std::vector<R> v;
        ReadList(w.Protocol(), v);
        benchmark::DoNotOptimize(v.data());
    }
    return RecBenchThreadSeconds() - t0;
}

// Takes any callable that accepts a TProtocol pointer, so the same timing serves a single planet
// and a whole list.
template <class Write>
double TimedWrite(Wire& w, Write write)
{
    // Both sides start at offset 0 of the same storage, and neither pays for emptying it, since
    // the clock starts afterwards.
    w.m_pBuffer->resetBuffer();
    const double t0 = RecBenchThreadSeconds();
    write(w.Protocol());
    benchmark::DoNotOptimize(w.m_pBuffer->available_read());
    return RecBenchThreadSeconds() - t0;
}

template <class A, class B>
void BM_TopologyReadRatio(benchmark::State& state)
{
    Wire w;
    // Only A writes. Both sides then decode the same bytes, so a difference in time can't come
    // from different input; it requires that B can read what A encodes.
    MakePlanet<A>().write(w.Protocol());
    const std::string bytes = w.m_pBuffer->getBufferAsString();
    RecBenchRatioLoop(
        state, [&] { return TimedPlanetRead<typename A::Planet>(w, bytes); },
        [&] { return TimedPlanetRead<typename B::Planet>(w, bytes); });
}

template <class A, class B>
void BM_TopologyWriteRatio(benchmark::State& state)
{
    Wire w;
    // Both planets exist before the loop and hold equal values, so the lambdas time nothing but
    // the encoding.
    const auto pa = MakePlanet<A>();
    const auto pb = MakePlanet<B>();
    RecBenchRatioLoop(
        state, [&] { return TimedWrite(w, [&](TProtocol* p) { pa.write(p); }); },
        [&] { return TimedWrite(w, [&](TProtocol* p) { pb.write(p); }); });
}

template <class A, class B>
void BM_CityListReadRatio(benchmark::State& state)
{
    Wire w;
    // As for the topology, the bytes come from A's records and are read by both sides in turn.
    WriteList(w.Protocol(), Cities<typename A::City>());
    const std::string bytes = w.m_pBuffer->getBufferAsString();
    RecBenchRatioLoop(
        state, [&] { return TimedListRead<typename A::City>(w, bytes); },
        [&] { return TimedListRead<typename B::City>(w, bytes); });
}

template <class A, class B>
void BM_CityListWriteRatio(benchmark::State& state)
{
    Wire w;
    const auto ca = Cities<typename A::City>();
    const auto cb = Cities<typename B::City>();
    // Both lists go through the same WriteList and the same Wire, which leaves the write of the
    // records as the difference between the sides.
    RecBenchRatioLoop(
        state, [&] { return TimedWrite(w, [&](TProtocol* p) { WriteList(p, ca); }); },
        [&] { return TimedWrite(w, [&](TProtocol* p) { WriteList(p, cb); }); });
}

// The record types of each side.
struct Netgen
{
    using City = ::mnuCityDef;
    using Planet = ::mnuPlanetTopology;
    using Continent = ::mnuContinentTopology;
    using Region = ::mnuRegionTopology;
    using Data = ::mnuCityData;
    using Macro = ::mnuCitySaveMacro;
    using Gem = ::mnuCitySaveGem;
};
// Has to offer the same alias names as Netgen, because the templates above look them up by name in
// either struct.
struct Thrift
{
    using City = tfthrift::mnuCityDef;
    using Planet = tfthrift::mnuPlanetTopology;
    using Continent = tfthrift::mnuContinentTopology;
    using Region = tfthrift::mnuRegionTopology;
    using Data = tfthrift::mnuCityData;
    using Macro = tfthrift::mnuCitySaveMacro;
    using Gem = tfthrift::mnuCitySaveGem;
};
} // namespace

BENCHMARK(BM_CityListWrite<Netgen>)->Name("CityList_Write/netgen");
BENCHMARK(BM_CityListWrite<Thrift>)->Name("CityList_Write/thrift");
BENCHMARK(BM_CityListRead<Netgen>)->Name("CityList_Read/netgen");
BENCHMARK(BM_CityListRead<Thrift>)->Name("CityList_Read/thrift");
BENCHMARK(BM_TopologyWrite<Netgen>)->Name("Topology_Write/netgen");
BENCHMARK(BM_TopologyWrite<Thrift>)->Name("Topology_Write/thrift");
BENCHMARK(BM_TopologyRead<Netgen>)->Name("Topology_Read/netgen");
BENCHMARK(BM_TopologyRead<Thrift>)->Name("Topology_Read/thrift");
// Netgen is A, so the counter is its time over thrift's: 6 ms against 5 ms gives 1.2, and a value
// below 1 means that the netgen records were faster.
BENCHMARK(BM_CityListWriteRatio<Netgen, Thrift>)->Name("CityList_Write/ratio");
BENCHMARK(BM_CityListReadRatio<Netgen, Thrift>)->Name("CityList_Read/ratio");
BENCHMARK(BM_TopologyWriteRatio<Netgen, Thrift>)->Name("Topology_Write/ratio");
BENCHMARK(BM_TopologyReadRatio<Netgen, Thrift>)->Name("Topology_Read/ratio");
// The city data and save summaries are registered without a ratio entry; their netgen and thrift
// times have to be divided by hand.
BENCHMARK(BM_CityDataWrite<Netgen>)->Name("CityData_Write/netgen");
BENCHMARK(BM_CityDataWrite<Thrift>)->Name("CityData_Write/thrift");
BENCHMARK(BM_CityDataRead<Netgen>)->Name("CityData_Read/netgen");
BENCHMARK(BM_CityDataRead<Thrift>)->Name("CityData_Read/thrift");
BENCHMARK(BM_SaveMacroWrite<Netgen>)->Name("SaveMacro_Write/netgen");
BENCHMARK(BM_SaveMacroWrite<Thrift>)->Name("SaveMacro_Write/thrift");
BENCHMARK(BM_SaveMacroRead<Netgen>)->Name("SaveMacro_Read/netgen");
BENCHMARK(BM_SaveMacroRead<Thrift>)->Name("SaveMacro_Read/thrift");
