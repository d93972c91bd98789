// The value records netgen writes against thrift's own C++ of the same
// definitions (namespace tfthrift, built for this benchmark only): a list of
// 10,000 mnuCityDef and a topology of 50 continents, written and read through
// the protocol interface the service code uses. Target: at most 1.2 times
// thrift's time.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <thrift/protocol/TCompactProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include "mnuTypesThrift_types.h"
#include "mnuTypes_types.h"

using apache::thrift::protocol::TCompactProtocol;
using apache::thrift::protocol::TProtocol;
using apache::thrift::transport::TMemoryBuffer;

namespace
{
const int s_CityCount = 10000;
const int s_ContinentCount = 50;
const int s_RegionsPerContinent = 8;

// Numbers and names of a definition, written in place.
template <class Def>
void Name(Def& d, int32_t id, const std::string& name)
{
    d.m_Id = id;
    d.m_strName = name;
}

template <class City>
std::vector<City> Cities()
{
    std::vector<City> v;
    v.resize(s_CityCount);
    for (int i = 0; i < s_CityCount; ++i)
        Name(v[i], i, "City number " + std::to_string(i));
    return v;
}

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
            Name(g.m_Def, c * 100 + r, "Region " + std::to_string(r));
            k.m_Regions.push_back(g);
        }
        p.m_Continents.push_back(k);
    }
    return p;
}

struct Wire
{
    std::shared_ptr<TMemoryBuffer> m_pBuffer = std::make_shared<TMemoryBuffer>(1 << 20);
    TCompactProtocol m_Protocol{m_pBuffer};
    TProtocol* Protocol() { return &m_Protocol; }
};

template <class City>
void WriteCities(TProtocol* p, const std::vector<City>& v)
{
    p->writeListBegin(apache::thrift::protocol::T_STRUCT, static_cast<uint32_t>(v.size()));
    for (const City& c : v)
        c.write(p);
    p->writeListEnd();
}

template <class City>
void ReadCities(TProtocol* p, std::vector<City>& v)
{
    apache::thrift::protocol::TType type;
    uint32_t count = 0;
    p->readListBegin(type, count);
    for (uint32_t i = 0; i < count; ++i)
    {
        City c;
        c.read(p);
        v.push_back(std::move(c));
    }
    p->readListEnd();
}

template <class S>
void BM_CityListWrite(benchmark::State& state)
{
    const auto cities = Cities<typename S::City>();
    Wire w;
    for (auto _ : state)
    {
        w.m_pBuffer->resetBuffer();
        WriteCities(w.Protocol(), cities);
        benchmark::DoNotOptimize(w.m_pBuffer->available_read());
    }
}

template <class S>
void BM_CityListRead(benchmark::State& state)
{
    Wire w;
    WriteCities(w.Protocol(), Cities<typename S::City>());
    const std::string bytes = w.m_pBuffer->getBufferAsString();
    for (auto _ : state)
    {
        w.m_pBuffer->resetBuffer(reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data())),
                                 static_cast<uint32_t>(bytes.size()));
        std::vector<typename S::City> v;
        ReadCities(w.Protocol(), v);
        benchmark::DoNotOptimize(v.data());
    }
}

template <class S>
void BM_TopologyWrite(benchmark::State& state)
{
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
        typename S::Planet p;
        p.read(w.Protocol());
        benchmark::DoNotOptimize(p.m_Continents.data());
    }
}

// The record types of each side.
struct Netgen
{
    using City = ::mnuCityDef;
    using Planet = ::mnuPlanetTopology;
    using Continent = ::mnuContinentTopology;
    using Region = ::mnuRegionTopology;
};
struct Thrift
{
    using City = tfthrift::mnuCityDef;
    using Planet = tfthrift::mnuPlanetTopology;
    using Continent = tfthrift::mnuContinentTopology;
    using Region = tfthrift::mnuRegionTopology;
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
