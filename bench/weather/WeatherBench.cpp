// Parsing a recorded answer of the weather service and building its record.
#include "platform/Log.h"
#include "weather/HKWeatherObject.h"

#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

// Reads the whole file unchanged, in binary mode; a file that cannot be opened throws, so a
// benchmark never runs on empty text by mistake.
std::string fixture(const std::string& name)
{
    const std::string path = std::string(FIXTURES_DIR) + "/weather/" + name;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("missing fixture " + path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void parseAndBuild(benchmark::State& state, const char* name)
{
    platform::setLogSink([](const std::string&) {});  // the empty answer logs its missing elements
    // Read once before the loop, so disk time stays out of the figures.
    const std::string answer = fixture(name);
    for (auto _ : state) {
        // A fresh document each time, so building and freeing the tree are part of the measured
        // cost.
        pugi::xml_document document;
        // load_buffer parses a copy of its own, which leaves `answer` intact for the next
        // iteration.
        document.load_buffer(answer.data(), answer.size());
        HKWeatherObject record = HKWeatherObject::weatherObjectFromDocument(document.document_element());
        benchmark::DoNotOptimize(record);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(answer.size()));
    // Takes the silent sink out again, so it does not stay in place for the benchmarks that
    // follow.
    platform::setLogSink({});
}

}  // namespace

BENCHMARK_CAPTURE(parseAndBuild, glasgow, "yql-weather-glasgow-gb-metric.xml");
BENCHMARK_CAPTURE(parseAndBuild, changsha, "yql-weather-changsha-cn-metric.xml");
BENCHMARK_CAPTURE(parseAndBuild, zurich, "yql-weather-zurich-ch-imperial.xml");
BENCHMARK_CAPTURE(parseAndBuild, emptyResults, "yql-empty-results.xml");
