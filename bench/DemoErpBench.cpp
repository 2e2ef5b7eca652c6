// Time to build the demo ERP: the small one (every scripts/demo and most
// ERP tests build it) and the large one (200,000 items, 1,000,000 stock
// rows) the other benchmarks run on; the large build takes about half a
// minute.
#include "tools/demo-erp/DemoErp.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

template <bool (*Build)(const QString&, QString*)> void buildDemoErp(benchmark::State& state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        QString error;
        if (!Build(dir.path(), &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
    }
}

} // namespace

BENCHMARK(buildDemoErp<demoerp::build>)->Name("demo_erp/small")->Unit(benchmark::kMillisecond);
BENCHMARK(buildDemoErp<demoerp::buildLarge>)->Name("demo_erp/large")->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
