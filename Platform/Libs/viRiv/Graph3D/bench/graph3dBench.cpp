// The cost of the device context's lock and draw counting over a bare call of the
// immediate context taken under a std::mutex.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "DeviceContext.h"
#include "mgStats.h"
#include "tfD3D11Control.h"

namespace
{
struct Fixture
{
    Fixture()
    {
        D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION, &m_pDevice,
                          nullptr, &m_pContext);
        m_pContext->AddRef(); // one reference for the wrapper, one kept here
        m_pWrapper = new DeviceContext(m_pContext, &m_Stats);
    }
    ~Fixture()
    {
        delete m_pWrapper;
        m_pContext->Release();
        m_pDevice->Release();
    }
    ID3D11Device* m_pDevice = nullptr;
    ID3D11DeviceContext* m_pContext = nullptr;
    mgStats m_Stats;
    DeviceContext* m_pWrapper = nullptr;
};

Fixture& GetFixture()
{
    static Fixture s_Fixture;
    return s_Fixture;
}

void DeviceContextDrawIndexed(benchmark::State& state)
{
    DeviceContext& context = *GetFixture().m_pWrapper;
    for (auto _ : state)
        context.DrawIndexed(36, 0, 0);
}
BENCHMARK(DeviceContextDrawIndexed);

void BareDrawIndexedUnderMutex(benchmark::State& state)
{
    ID3D11DeviceContext* context = GetFixture().m_pContext;
    std::mutex lock;
    for (auto _ : state)
    {
        std::lock_guard<std::mutex> guard(lock);
        context->DrawIndexed(36, 0, 0);
    }
}
BENCHMARK(BareDrawIndexedUnderMutex);

// Keeps each benchmark's time per iteration to print the difference at the end.
class Reporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.iterations > 0)
                m_Times[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> m_Times;
};
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto wrapped = reporter.m_Times.find("DeviceContextDrawIndexed");
    const auto bare = reporter.m_Times.find("BareDrawIndexedUnderMutex");
    if (wrapped != reporter.m_Times.end() && bare != reporter.m_Times.end())
        std::printf("DeviceContext::DrawIndexed costs %.1f ns more per call than the bare call under a mutex\n",
                    wrapped->second - bare->second);
    benchmark::Shutdown();
    return 0;
}
