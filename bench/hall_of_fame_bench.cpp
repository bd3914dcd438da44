// What the Hall of Fame costs: loading the 180 values inside the start-up's
// settings transaction, writing them all at shutdown, and writing the nine
// tables into the page's 180 labels, with every entry filled.
#include "app/main_window.h"
#include "tests/harness.h"

#include <benchmark/benchmark.h>

namespace {

// A store whose nine tables are full, so that every value is read and every label shows.
tg::test::HarnessOptions fullTables()
{
    return {.prepare = [](tg::SettingsStore& store, const std::filesystem::path&) {
        tg::RegistryKey key(store, tg::settingsKey);
        tg::RegistryKey hs(key, tg::hallOfFameSubkey);
        for (const tg::HallOfFameTableKind& table : tg::hallOfFameTables())
            for (int k = 0; k < tg::hallOfFameEntries; ++k) {
                const std::string n = std::to_string(k);
                hs.writeInteger(std::string(table.prefix) + "Mov" + n, 10 + k);
                hs.writeBinary(std::string(table.prefix) + "Tim" + n, std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0x80, 0x3F});
                hs.writeString(std::string(table.prefix) + "Ini" + n, "ABC");
                hs.writeString(std::string(table.prefix) + "Init" + n, "XYZ");
            }
        hs.close();
        key.close();
    }};
}

void LoadHallOfFame(benchmark::State& state)
{
    tg::test::Harness h(fullTables());
    for (auto _ : state) {
        tg::RegistryKey key(h.store(), tg::settingsKey);
        h.form().loadHallOfFame(key);
        key.close();
    }
}
BENCHMARK(LoadHallOfFame)->Unit(benchmark::kMillisecond);

void SaveHallOfFame(benchmark::State& state)
{
    tg::test::Harness h(fullTables());
    for (auto _ : state) {
        tg::RegistryKey key(h.store(), tg::settingsKey);
        h.form().saveHallOfFame(key);
        key.close();
    }
}
BENCHMARK(SaveHallOfFame)->Unit(benchmark::kMillisecond);

void ShowHallOfFameTables(benchmark::State& state)
{
    tg::test::Harness h(fullTables());
    for (auto _ : state)
        h.form().showHallOfFameTables();
}
BENCHMARK(ShowHallOfFameTables)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
