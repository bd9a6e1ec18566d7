#include "bench/BenchSupport.h"

#include "desktop/ImageWidget.h"
#include "engine/MsgView3.h"
#include "platform/Gdi.h"

#include <QApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string_view>
#include <unistd.h>

namespace {

// The console table, followed by the comparisons once every benchmark has run. With
// --benchmark_repetitions each subject and floor ran several times: the ratio printed is that of
// their medians, beside the lowest and highest ratio of the runs paired in the order they ran
// (with --benchmark_enable_random_interleaving, as scripts/bench.sh runs them, a pair ran close
// together in time).
class ComparingReporter : public benchmark::ConsoleReporter {
public:
    ComparingReporter(std::vector<Comparison> comparisons, bool color)
        : ConsoleReporter(color ? OO_ColorTabular : OO_Tabular),
          comparisons_(std::move(comparisons)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
                seconds_[run.benchmark_name()].push_back(run.real_accumulated_time /
                                                         static_cast<double>(run.iterations));
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        if (comparisons_.empty())
            return;
        std::ostream& out = GetOutputStream();
        out << "\nAgainst the floor (time per iteration, subject / floor; below 1 is faster;"
               " median of the runs, and the lowest and highest ratio of runs paired in order):\n";
        for (const Comparison& c : comparisons_) {
            for (const auto& [name, times] : seconds_) {
                if (!matches(name, c.subject))
                    continue;
                std::string floorName = c.floor + name.substr(c.subject.size());
                const std::vector<double>* floor = find(floorName, c.floor);
                if (!floor || floor->empty())
                    continue;
                const double floorMedian = median(*floor);
                if (floorMedian <= 0)
                    continue;
                double low = 0, high = 0;
                const std::size_t pairs = std::min(times.size(), floor->size());
                for (std::size_t i = 0; i < pairs; ++i) {
                    const double r = times[i] / (*floor)[i];
                    low = i == 0 ? r : std::min(low, r);
                    high = i == 0 ? r : std::max(high, r);
                }
                char line[512];
                std::snprintf(line, sizeof line,
                              "  %-44s / %-40s = %7.3f  (%.3f to %.3f, %zu runs)\n", name.c_str(),
                              floorName.c_str(), median(times) / floorMedian, low, high, pairs);
                out << line;
            }
        }
    }

private:
    static bool matches(const std::string& name, const std::string& prefix) {
        return name == prefix || (name.size() > prefix.size() && name.rfind(prefix, 0) == 0 &&
                                  name[prefix.size()] == '/');
    }

    static double median(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }

    // The floor with the same arguments as the subject, or failing that the floor alone;
    // name becomes the one found. Null when neither ran.
    const std::vector<double>* find(std::string& name, const std::string& plain) const {
        if (auto it = seconds_.find(name); it != seconds_.end())
            return &it->second;
        if (auto it = seconds_.find(plain); it != seconds_.end()) {
            name = plain;
            return &it->second;
        }
        return nullptr;
    }

    std::vector<Comparison> comparisons_;
    std::map<std::string, std::vector<double>> seconds_;
};

} // namespace

int runBenchmarks(int argc, char** argv, const std::function<void()>& registerBenchmarks,
                  std::vector<Comparison> comparisons) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    registerBenchmarks();
    // Google Benchmark applies --benchmark_color only to a reporter of its own making; ours
    // colours a terminal and nothing else.
    const char* term = std::getenv("TERM");
    const bool color = isatty(STDOUT_FILENO) && term && std::string_view(term) != "dumb";
    ComparingReporter reporter(std::move(comparisons), color);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

void prepareImage(TImageWidget& image, int width, int height) {
    image.resize(width, height);
    TCanvas* canvas = image.Canvas();
    PatBlt(canvas->Handle(), 0, 0, image.Width(), image.Height(), WHITENESS);
    canvas->Font->Size = 11;
    canvas->Font->Color = clBlack;
    canvas->Brush->Style = bsClear;
}

void showImage(TImageWidget& image) {
    image.show();
    QApplication::processEvents();
}

void prepareEngine(TMessageOut& engine, TImageWidget& image) {
    engine.FImage = &image;
    engine.FLeft = 0;
    engine.FTop = 0;
    engine.FRight = image.Width();
    engine.FBottom = image.Height();
}
