// Work spread over processes, for the tools' batch jobs (making the shipped content).
// Each worker is a copy of this process made before it starts (fork): it shares nothing
// with the others afterwards, so code with process-wide state (the engine, the random
// source, the physics world) runs in every worker as it does alone.
#pragma once
#include <functional>

namespace Workers {
// The processor cores this process may run on (its affinity mask; at least 1).
int CoreCount();
// Runs work(0) .. work(count - 1), each in its own process, all at once, and waits for
// them. A worker's result is its work's return value (0 for success). Returns 0 when
// every worker returned 0, else the first other result by worker order (1 for a worker
// that died). With count 1, runs work(0) in this process.
int Run(int count, const std::function<int(int worker)>& work);
}  // namespace Workers
