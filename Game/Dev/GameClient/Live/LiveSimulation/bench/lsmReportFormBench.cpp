// A report definition reading one form of 32,000 fields against eight definitions reading forms
// of 4,000 fields each: the same number of fields, so the "ratio" counter (the large form's time
// over the small forms') is near 1 when a form is read in time linear in its fields and near 8
// when each field's name is looked for among the fields before it.
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/tfBenchRatio.h"
#include "TestSupport/tfStringTable.h"
#include "lsmReportDefinition.h"
#include "mpPropertyManager.h"
#include "oxXML.h"

namespace
{
constexpr u32 k_LargeFields = 32000;
constexpr u32 k_SmallForms = 8;

std::unique_ptr<oxXML> MakeReport(u32 fields)
{
    std::string text = "<report><theme>global</theme><priority>20</priority></report><form>";
    for (u32 i = 0; i < fields; ++i)
        text += "<field" + std::to_string(i) + ">value " + std::to_string(i) + "</field" + std::to_string(i) + ">";
    text += "</form>";
    std::unique_ptr<oxXML> document(new oxXML());
    if (!document->Parse(text.c_str()))
        return nullptr;
    return document;
}

void LargeFormAgainstSmallForms(benchmark::State& state)
{
    tfEnsureStringTable();
    const bool ownProperties = !mpPropertyManager::s_GetInstance();
    if (ownProperties)
        mpPropertyManager::Create(false);
    mpPropertyManager::s_GetInstance()->RegisterTypes();
    const std::unique_ptr<oxXML> large = MakeReport(k_LargeFields);
    const std::unique_ptr<oxXML> small = MakeReport(k_LargeFields / k_SmallForms);
    if (!large || !small)
    {
        state.SkipWithError("the forms do not parse");
        return;
    }
    s32 read = 0;
    tfBenchSidesInTurn(
        state,
        [&]() {
            lsmReportDefinition definition("large.report");
            const double seconds = tfTimeThreadCPU([&]() { definition.ReadXML(large.get()); });
            read += definition.GetPriority();
            return seconds;
        },
        [&]() {
            std::vector<std::unique_ptr<lsmReportDefinition>> definitions;
            for (u32 i = 0; i < k_SmallForms; ++i)
                definitions.emplace_back(new lsmReportDefinition("small.report"));
            const double seconds = tfTimeThreadCPU([&]() {
                for (const auto& definition : definitions)
                    definition->ReadXML(small.get());
            });
            for (const auto& definition : definitions)
                read += definition->GetPriority();
            return seconds;
        });
    benchmark::DoNotOptimize(read);
    if (ownProperties)
        mpPropertyManager::Destroy();
}
BENCHMARK(LargeFormAgainstSmallForms)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

BENCHMARK_MAIN();
