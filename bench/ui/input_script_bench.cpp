// Playing an input script (--input) whose events all fall due in one frame: N swipes in
// frame 1, each a touch in that frame and four more in the next four. The player's cost
// must grow with N, not with N squared.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/ui/input_script.h"

namespace {

void BM_SwipesInOneFrame(benchmark::State& state) {
  const int swipes = static_cast<int>(state.range(0));
  std::string text;
  for (int i = 0; i < swipes; ++i) text += "1 swipe left\n";
  std::string error;
  const std::vector<InputEvent> events = *InputScript::Parse(text, error);
  for (auto _ : state) {
    Engine engine(std::make_unique<HeadlessBackend>());
    InputScriptPlayer player(engine, events);
    engine.RunFrames(6);
    benchmark::DoNotOptimize(player.finished());
  }
  state.SetItemsProcessed(state.iterations() * swipes);
}
BENCHMARK(BM_SwipesInOneFrame)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
