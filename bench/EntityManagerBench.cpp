// What the entity manager's per-frame work costs as the world fills: one
// update of every entity and one depth-ordered draw, with 100, 1000 and 5000
// entities of one fixed draw depth. The entities do almost nothing, so the
// figures are the manager's own cost per entity; it should grow linearly (or
// as n log n for the ordering), never with the square of the count.

#include "core/EngineGlobals.h"
#include "world/entities/EntityManager.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

class CountingEntity : public RootEntity {
public:
    explicit CountingEntity(int64_t* counter) : counter_(counter) { type = 3001; }
    void Update() override { ++*counter_; }
    int32_t GetDrawDepth() override { return 100; }
    void Draw(BitmapWrapper*, Camera*) override { ++*counter_; }

private:
    int64_t* counter_;
};

void Fill(EntityManager& entities, int64_t count, int64_t* counter) {
    for (int64_t i = 0; i < count; ++i) {
        std::string name = std::to_string(i);
        name.insert(name.begin(), 'E');
        entities.RegisterPointer("NPC", name, new CountingEntity(counter));
    }
}

void BM_EntityUpdateAll(benchmark::State& state) {
    int64_t counter = 0;
    EngineGlobals engine;
    EntityManager entities(engine);
    Fill(entities, state.range(0), &counter);
    for (auto _ : state) entities.UpdateAll();
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}

void BM_EntityDrawSorted(benchmark::State& state) {
    int64_t counter = 0;
    EngineGlobals engine;
    EntityManager entities(engine);
    Fill(entities, state.range(0), &counter);
    for (auto _ : state) entities.DrawSorted(nullptr, nullptr);
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(BM_EntityUpdateAll)->Arg(100)->Arg(1000)->Arg(5000)->Complexity();
BENCHMARK(BM_EntityDrawSorted)->Arg(100)->Arg(1000)->Arg(5000)->Complexity();
