// Reading a large generated XML document: our reader building its tree, against
// expat parsing the same text without building anything.
#include <benchmark/benchmark.h>

#include <expat.h>

#include <ctime>
#include <memory>
#include <string>
#include <utility>

#include "oxFixedString.h"
#include "oxMem.h"
#include "oxXML.h"

namespace
{
// About 6 MB: 40000 records of attributes, a child element and a text each.
const std::string& LargeDocument()
{
    static const std::string text = [] {
        std::string s = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<City name=\"Bench\">\n";
        for (int i = 0; i < 40000; ++i)
        {
            const std::string n = std::to_string(i);
            s += "\t<Building id=\"" + n + "\" kind=\"house_" + std::to_string(i % 37) + "\" level=\"" +
                 std::to_string(i % 5) + "\">\n\t\t<Position x=\"" + std::to_string(i * 1.5) + "\" y=\"" +
                 std::to_string(i % 1000) + ".25\"/>\n\t\t<Owner>Citizen number " + n +
                 "</Owner>\n\t\t<Flags>residential</Flags>\n\t</Building>\n";
        }
        s += "</City>\n";
        return s;
    }();
    return text;
}

// The interned texts go with the table at exit.
struct TableHolder
{
    oxFixedStringTable* m_pTable = OX_NEW(0) oxFixedStringTable();
    ~TableHolder() { OX_DELETE(m_pTable); }
};

oxFixedStringTable& Table()
{
    static TableHolder holder;
    return *holder.m_pTable;
}

// The XML node pools installed for the scope, with the block sizes the game's document
// bank gives them.
struct InstalledPools
{
    oxXMLNodePool* m_pPools[oxEXMLNodeKind_COUNT] = {};
    InstalledPools()
    {
        const s32 perBlock[oxEXMLNodeKind_COUNT] = {5000, 10000, 1000, 500};
        for (u32 k = 0; k < oxEXMLNodeKind_COUNT; ++k)
        {
            m_pPools[k] = oxXMLNodePool::Create((oxEXMLNodeKind)k, perBlock[k]);
            if (m_pPools[k])
                m_pPools[k]->Install();
        }
    }
    ~InstalledPools()
    {
        for (u32 k = 0; k < oxEXMLNodeKind_COUNT; ++k)
            if (oxXMLNodePool::GetInstalled((oxEXMLNodeKind)k) == m_pPools[k])
                oxXMLNodePool::Uninstall((oxEXMLNodeKind)k);
        for (s32 k = oxEXMLNodeKind_COUNT - 1; k >= 0; --k)
            if (m_pPools[k])
                m_pPools[k]->Retire();
    }
};

// range(0): node pools installed; range(1): a fresh fixed-string table for every
// parse (every text interned anew) instead of one already holding the document's texts.
void BM_XMLReaderBuildsTree(benchmark::State& state)
{
    const bool pools = state.range(0) != 0;
    const bool freshTable = state.range(1) != 0;
    std::unique_ptr<InstalledPools> installed;
    if (pools)
        installed = std::make_unique<InstalledPools>();
    const std::string& text = LargeDocument();
    oxFixedStringTable* table = nullptr;
    auto parse = [&]() {
        oxXML* doc = OX_NEW(0) oxXML();
        const bool ok = doc->ParseText(text.c_str(), (u32)text.size(), nullptr, nullptr);
        return std::make_pair(doc, ok);
    };
    if (!freshTable)
    {
        Table();
        OX_DELETE(parse().first); // the texts are in the table from here on
    }
    for (auto _ : state)
    {
        if (freshTable)
        {
            state.PauseTiming();
            table = OX_NEW(0) oxFixedStringTable();
            state.ResumeTiming();
        }
        auto [doc, ok] = parse();
        benchmark::DoNotOptimize(ok);
        state.PauseTiming();
        if (!ok || doc->FindPath("City")->GetChildCount() != 40000)
            state.SkipWithError("parse failed");
        OX_DELETE(doc);
        if (table)
            OX_DELETE(table);
        table = nullptr;
        state.ResumeTiming();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_XMLReaderBuildsTree)
    ->ArgNames({"pools", "fresh_table"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

void BM_ExpatParseOnly(benchmark::State& state)
{
    const std::string& text = LargeDocument();
    for (auto _ : state)
    {
        XML_Parser parser = XML_ParserCreate(nullptr);
        const XML_Status status = XML_Parse(parser, text.c_str(), (int)text.size(), 1);
        if (status != XML_STATUS_OK)
            state.SkipWithError("expat failed");
        XML_ParserFree(parser);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_ExpatParseOnly)->Unit(benchmark::kMillisecond);

// CPU time of this thread, in seconds: waits for a busy machine's other work are not counted.
double ThreadSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

// The two parsers in turn on the same document (our reader with the node pools installed and
// its texts in the table, expat parsing only), so a load change on the machine hits
// both alike. The reported time is ours (thread CPU time); "ratio" is ours over expat's.
void BM_XMLReaderOverExpat(benchmark::State& state)
{
    InstalledPools installed;
    Table();
    const std::string& text = LargeDocument();
    auto parse = [&]() {
        oxXML* doc = OX_NEW(0) oxXML();
        const bool ok = doc->ParseText(text.c_str(), (u32)text.size(), nullptr, nullptr);
        return std::make_pair(doc, ok);
    };
    OX_DELETE(parse().first);
    double ours = 0.0;
    double expat = 0.0;
    for (auto _ : state)
    {
        const double start = ThreadSeconds();
        XML_Parser parser = XML_ParserCreate(nullptr);
        const XML_Status status = XML_Parse(parser, text.c_str(), (int)text.size(), 1);
        XML_ParserFree(parser);
        const double middle = ThreadSeconds();
        auto [doc, ok] = parse();
        const double end = ThreadSeconds();
        if (status != XML_STATUS_OK || !ok || doc->FindPath("City")->GetChildCount() != 40000)
            state.SkipWithError("parse failed");
        OX_DELETE(doc);
        const double expatTime = middle - start;
        const double ourTime = end - middle;
        expat += expatTime;
        ours += ourTime;
        state.SetIterationTime(ourTime);
    }
    if (expat > 0.0)
        state.counters["ratio"] = ours / expat;
    state.counters["expat_ms"] = benchmark::Counter(expat * 1000.0, benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_XMLReaderOverExpat)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
