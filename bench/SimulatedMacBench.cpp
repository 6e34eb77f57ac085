#include "DisplayCore/Json/JsonWriter.h"
#include "DisplayCore/Persistence/DisconnectedDisplayStore.h"
#include "DisplayMac/Backend/MacDisplayBackend.h"
#include "Platform/Simulated/SimulatedMac.h"
#include "Platform/Simulated/SimulatedScreenList.h"
#include "bench/BenchFolder.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

using lumenta::Json;

Json mode(int width, int height, int pixelWidth, int pixelHeight, double refreshRate) {
    return Json{{"width", width}, {"height", height}, {"pixelWidth", pixelWidth}, {"pixelHeight", pixelHeight},
                {"refreshRate", refreshRate}};
}

// A row of `count` displays: a built-in ProMotion panel with HDR and a backlight,
// then 4K monitors with HDR and DDC/CI and 1080p monitors in turn, each with
// its own UUID and serial.
std::string machineOf(int count) {
    Json displays = Json::array();
    int x = 0;
    for (int index = 0; index < count; ++index) {
        char uuid[40];
        std::snprintf(uuid, sizeof uuid, "00000000-0000-4000-8000-%012d", index + 1);
        Json display{{"id", index + 1}, {"uuid", uuid}, {"serial", 1000 + index}, {"origin", {{"x", x}, {"y", 0}}}};
        int width = 0;
        if (index == 0) {
            Json promotion = mode(1512, 982, 3024, 1964, 120);
            promotion["variableRefresh"] = true;
            promotion["proMotion"] = true;
            promotion["minimumRefreshRate"] = 24;
            display.update({{"name", "Built-in Liquid Retina XDR Display"}, {"vendor", 1552}, {"model", 41270},
                            {"builtIn", true},
                            {"modes", {promotion, mode(1512, 982, 3024, 1964, 60), mode(1352, 878, 2704, 1756, 120),
                                       mode(1800, 1169, 3600, 2338, 120)}},
                            {"hdr", {{"supported", true}}},
                            {"backlight", {{"level", 0.8}}}});
            width = 1512;
        } else if (index % 2 == 1) {
            display.update({{"name", "DELL U2723QE " + std::to_string(index)}, {"vendor", 4268}, {"model", 16788},
                            {"modes", {mode(1920, 1080, 3840, 2160, 60), mode(2560, 1440, 5120, 2880, 60),
                                       mode(3840, 2160, 3840, 2160, 60), mode(3840, 2160, 3840, 2160, 30),
                                       mode(1920, 1080, 1920, 1080, 60), mode(1280, 720, 2560, 1440, 60)}},
                            {"hdr", {{"supported", true}}},
                            {"ddc", {{"vcp", {{"0x10", {{"current", 60}, {"maximum", 100}}},
                                              {"0x12", {{"current", 75}, {"maximum", 100}}}}}}}});
            width = 1920;
        } else {
            display.update({{"name", "HP 24mh " + std::to_string(index)}, {"vendor", 8718}, {"model", 13296},
                            {"modes", {mode(1920, 1080, 1920, 1080, 60), mode(1920, 1080, 1920, 1080, 50),
                                       mode(1680, 1050, 1680, 1050, 60), mode(1280, 720, 1280, 720, 60),
                                       mode(960, 540, 1920, 1080, 60)}}});
            width = 1920;
        }
        x += width;
        displays.push_back(std::move(display));
    }
    return lumenta::writeJson(Json{{"displays", displays}});
}

// The simulated Mac over a generated machine and a backend over it as the app
// runs one: screens from the simulation, no wait between steps.
struct SimulatedRig {
    explicit SimulatedRig(int displays)
        : mac(lumenta::SimulatedMac::fromBytes(machineOf(displays),
                                               {.statePath = folder.path() / "state.json", .clock = {}})),
          backend(std::make_shared<lumenta::MacDisplayBackend>(
              mac->services(), lumenta::AppKitServices{.screens = std::make_shared<lumenta::SimulatedScreenList>(mac)},
              [](double) {},
              lumenta::DisconnectedDisplayStore{.url = folder.path() / "disconnected-displays.json"}, [] {})) {}

    BenchFolder folder;
    std::shared_ptr<lumenta::SimulatedMac> mac;
    std::shared_ptr<lumenta::MacDisplayBackend> backend;
};

// Refresh Displays: one full discovery through the backend.
void BM_SimulatedMacRefresh(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    SimulatedRig rig(count);
    for (auto _ : state) {
        auto displays = rig.backend->discover();
        if (displays.size() != static_cast<size_t>(count)) {
            state.SkipWithError("the refresh did not find every display");
            break;
        }
        benchmark::DoNotOptimize(displays);
    }
    state.counters["displays"] = count;
}
BENCHMARK(BM_SimulatedMacRefresh)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

size_t residentBytes() {
    long pages = 0;
    long resident = 0;
    if (FILE* file = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(file, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(file);
    }
    return static_cast<size_t>(resident) * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

// Memory over many refreshes of 8 displays: what the process holds after them
// beyond what it held after the first one.
void BM_SimulatedMacRefreshMemory(benchmark::State& state) {
    SimulatedRig rig(8);
    (void)rig.backend->discover();
    const size_t before = residentBytes();
    for (auto _ : state) benchmark::DoNotOptimize(rig.backend->discover());
    const size_t after = residentBytes();
    const double grown = static_cast<double>(after) - static_cast<double>(before);
    state.counters["rss_growth_kB"] = grown / 1024;
    state.counters["kB_per_refresh"] = grown / 1024 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SimulatedMacRefreshMemory)->Iterations(10000)->Unit(benchmark::kMillisecond);

}  // namespace
