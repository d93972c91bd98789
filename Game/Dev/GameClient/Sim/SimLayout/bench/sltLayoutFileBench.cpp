// Layout files: the shipped samples repeated to 200 files, loaded by a fresh
// layout manager each round, against expat parsing the same texts, apart and in
// turn. Run from the source folder (the class files and the samples are read from
// Data/).
#include <benchmark/benchmark.h>

#include <expat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sltEditorClassWorld.h"
#include "TestSupport/tfBenchRatio.h"
#include "cbXMLBank.h"
#include "cmNameRegistry.h"
#include "ctTagManager.h"
#include "oxXML.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutManager.h"

namespace
{
constexpr u32 kLayoutFiles = 200;

const std::vector<std::string>& SampleTexts()
{
    static std::vector<std::string> s_Texts;
    if (s_Texts.empty())
        for (const char* path :
             {"Data/Design/Layout/SampleHouse_base.layout", "Data/Design/Layout/SampleHouse_derived.layout",
              "Data/Design/Layout/SampleHouse_low.layout"})
        {
            std::ifstream in(path, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            s_Texts.push_back(text.str());
        }
    return s_Texts;
}

// The application keeps an XML bank for its whole run, and with it the pools the XML
// module takes its nodes from: the files are read with those pools in place.
struct LayoutBenchXMLPools
{
    LayoutBenchXMLPools() { cbXMLBank::s_CreateInstance(); }
    ~LayoutBenchXMLPools() { cbXMLBank::s_DestroyInstance(); }
};

struct LayoutBenchWorld
{
    LayoutBenchWorld()
    {
        tags.Init();
        oxXML tree;
        if (tree.LoadFromFile("Data/Config/Tags.cfg"))
            sltEditorClassWorld::DeclareTagTree(tags, tree.GetFirstChild());
    }
    LayoutBenchXMLPools pools;
    ceTestStringTable strings;
    cmRegistrySet registry;
    ctTagManager tags;
    sltEditorClassWorld classes;
};

// One round: the texts repeated to kLayoutFiles files, loaded by a fresh manager.
bool LoadRound(const std::vector<std::string>& texts)
{
    bool loaded = true;
    sltLayoutManager layouts;
    layouts.Init();
    for (u32 i = 0; i < kLayoutFiles; ++i)
    {
        oxXML document;
        document.Parse(texts[i % texts.size()].c_str());
        const std::string path = "data/bench/layout" + std::to_string(i) + ".layout";
        loaded = layouts.GetLayout(&document, path.c_str()) && loaded;
    }
    layouts.Exit();
    return loaded;
}

// The same files parsed by expat.
bool ParseRoundWithExpat(const std::vector<std::string>& texts)
{
    bool parsed = true;
    for (u32 i = 0; i < kLayoutFiles; ++i)
    {
        const std::string& text = texts[i % texts.size()];
        XML_Parser parser = XML_ParserCreate(nullptr);
        parsed = XML_Parse(parser, text.c_str(), (int)text.size(), 1) == XML_STATUS_OK && parsed;
        XML_ParserFree(parser);
    }
    return parsed;
}

void LoadLayoutFiles(benchmark::State& state)
{
    LayoutBenchWorld world;
    const std::vector<std::string>& texts = SampleTexts();
    for (auto _ : state)
        if (!LoadRound(texts))
            state.SkipWithError("a sample did not load");
}

void ParseWithOx(benchmark::State& state)
{
    LayoutBenchWorld world;
    const std::vector<std::string>& texts = SampleTexts();
    for (auto _ : state)
        for (u32 i = 0; i < kLayoutFiles; ++i)
        {
            oxXML document;
            document.Parse(texts[i % texts.size()].c_str());
        }
}

void ParseWithExpat(benchmark::State& state)
{
    const std::vector<std::string>& texts = SampleTexts();
    for (auto _ : state)
        if (!ParseRoundWithExpat(texts))
            state.SkipWithError("expat failed");
}

// A load round and an expat round in turn: counter "ratio" is the first's time over
// the second's, which a change of load on the machine leaves alone.
void LoadOverExpatInTurn(benchmark::State& state)
{
    LayoutBenchWorld world;
    const std::vector<std::string>& texts = SampleTexts();
    bool ok = true;
    tfBenchSidesInTurn(
        state, [&] { return tfTimeThreadCPU([&] { ok = LoadRound(texts) && ok; }); },
        [&] { return tfTimeThreadCPU([&] { ok = ParseRoundWithExpat(texts) && ok; }); });
    if (!ok)
        state.SkipWithError("a sample did not load or parse");
}
} // namespace

BENCHMARK(LoadLayoutFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseWithExpat)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseWithOx)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadOverExpatInTurn)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    tfBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintRatio("LoadLayoutFiles", "ParseWithExpat", "layout files loaded over expat parsing them");
    return 0;
}
