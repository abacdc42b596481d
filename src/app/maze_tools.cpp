// maze-tools: makes and checks the maze content the game ships.
//
//   maze-tools generate --out DIR [--only FILE,...] [--part K/N] [--jobs N]
//       Makes DIR/MazeData/Maze_1.txt ... Maze_1000.txt, MazeTimeMode_0.txt ... _30.txt
//       and DIR/GameTable.json with the map editor's scene, run headless, from fixed
//       seeds: the same bytes on every run, however many processes make them. The maps
//       are shared out over N processes, one per core unless --jobs says otherwise.
//       --part K/N makes every N-th map from the K-th (0-based) in this process alone,
//       so that N runs elsewhere make the whole set.
//   maze-tools validate [--strict] DIR
//       Checks every map (*.txt) in DIR as the game reads it: one line per map with its
//       fewest swipes and any warnings, then a summary line counting the maps ok, warned
//       and failed; exits 1 when any map fails. A map fails when the game refuses it or
//       cannot clear it; with --strict a warning fails it too.
//   maze-tools curve DIR
//       The fewest swipes of the stage maps in DIR, by steps of 50 levels.
//   maze-tools plan
//       The size, seed and target of every map, without making them.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "level/shipped_maps.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/workers.h"
#include "tools/content.h"
#include "tools/map_check.h"

namespace fs = std::filesystem;

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: maze-tools generate --out DIR [--only FILE,...] [--part K/N] [--jobs N]\n"
               "       maze-tools validate [--strict] DIR\n"
               "       maze-tools curve DIR\n"
               "       maze-tools plan\n");
  return 2;
}

// Map files sorted by name, then by the number at the end of the name. None, with one
// line on stderr, when `dir` is not a folder that can be listed.
std::optional<std::vector<fs::path>> MapFiles(const std::string& tool, const std::string& dir) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    std::fprintf(stderr, "maze-tools %s: %s is not a folder\n", tool.c_str(), Debug::Quote(dir, 200).c_str());
    return std::nullopt;
  }
  std::vector<fs::path> files;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == ".txt") files.push_back(it->path());
  if (ec) {
    std::fprintf(stderr, "maze-tools %s: cannot list %s: %s\n", tool.c_str(), Debug::Quote(dir, 200).c_str(),
                 ec.message().c_str());
    return std::nullopt;
  }
  auto key = [](const fs::path& p) {
    const std::string stem = p.stem().string();
    size_t i = stem.size();
    while (i > 0 && std::isdigit(static_cast<unsigned char>(stem[i - 1]))) --i;
    const long n = i < stem.size() ? std::stol(stem.substr(i, 9)) : -1;
    return std::make_pair(stem.substr(0, i), n);
  };
  std::sort(files.begin(), files.end(), [&](const fs::path& a, const fs::path& b) { return key(a) < key(b); });
  return files;
}

int Generate(int argc, char** argv) {
  std::string out;
  std::set<std::string> only;
  int part = 0, parts = 1, jobs = 0;
  bool partGiven = false;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
      out = argv[++i];
    else if (std::strcmp(argv[i], "--part") == 0 && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%d/%d", &part, &parts) != 2 || parts < 1 || part < 0 || part >= parts) return Usage();
      partGiven = true;
    } else if (std::strcmp(argv[i], "--jobs") == 0 && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%d", &jobs) != 1 || jobs < 1) return Usage();
    } else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
      std::stringstream ss(argv[++i]);
      for (std::string f; std::getline(ss, f, ',');) only.insert(f);
    } else
      return Usage();
  }
  if (out.empty()) return Usage();
  // Every core by default; a given part is made in this process alone.
  if (jobs == 0) jobs = partGiven ? 1 : Workers::CoreCount();
  const auto t0 = std::chrono::steady_clock::now();

  // The maps of this run, in plan order; worker k makes every jobs-th of them from the
  // k-th. Each map comes from its own seed in a fresh engine, so the bytes do not
  // depend on who makes it.
  std::vector<std::string> mine;
  int seen = 0;
  for (const auto& plans : {Content::StagePlan(), Content::TimePlan()})
    for (const Content::MapPlan& p : plans)
      if (seen++ % parts == part && (only.empty() || only.count(p.fileName) > 0)) mine.push_back(p.fileName);
  const std::string mapDir = Files::Combine(out, std::string(ShippedMaps::kFolder));
  if (!Files::CreateDirectories(mapDir)) {
    std::fprintf(stderr, "generate: cannot make %s\n", mapDir.c_str());
    return 1;
  }
  const int workers = std::max(1, std::min(jobs, static_cast<int>(mine.size())));
  const int rc = Workers::Run(workers, [&](int k) {
    std::set<std::string> share;
    for (size_t i = static_cast<size_t>(k); i < mine.size(); i += static_cast<size_t>(workers)) share.insert(mine[i]);
    int made = 0;
    std::string error;
    const bool ok = Content::GenerateAll(
        out, [&](const Content::MapPlan& p) { return share.count(p.fileName) > 0; },
        [&](const Content::MapPlan& p, const Content::MadeMap&) {
          if (++made % 100 == 0) std::fprintf(stderr, "%d maps made (%s)\n", made, p.fileName.c_str());
        },
        &error, workers == 1 ? ".staging" : ".staging-" + std::to_string(k), false);
    if (!ok) std::fprintf(stderr, "generate: %s\n", error.c_str());
    return ok ? 0 : 1;
  });
  std::string error;
  if (rc != 0 || !Content::WriteGameTable(out, &error)) {
    if (!error.empty()) std::fprintf(stderr, "generate: %s\n", error.c_str());
    return 1;
  }
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("generated %zu maps and GameTable.json into %s in %.1f s (%d process%s)\n", mine.size(), out.c_str(), s,
              workers, workers == 1 ? "" : "es");
  return 0;
}

int Validate(const std::string& dir, bool strict) {
  const auto found = MapFiles("validate", dir);
  if (!found) return 1;
  const auto& files = *found;
  int ok = 0, warned = 0, failed = 0;
  for (const auto& f : files) {
    const auto text = Files::ReadAll(f.string());
    MapCheck::Report r;
    if (text) {
      r = MapCheck::Check(*text, f.filename().string());
    } else {
      r.name = f.filename().string();
      r.faults.push_back("cannot be read");
    }
    if (!r.ok(strict))
      ++failed;
    else if (!r.warnings.empty())
      ++warned;
    else
      ++ok;
    std::printf("%s\n", MapCheck::Line(r, strict).c_str());
  }
  std::printf("validate: %zu maps checked: %d ok, %d warned, %d failed%s\n", files.size(), ok, warned, failed,
              strict ? " (strict: warnings fail)" : "");
  return failed == 0 && !files.empty() ? 0 : 1;
}

int Curve(const std::string& dir) {
  const auto files = MapFiles("curve", dir);
  if (!files) return 1;
  // Stage maps only ("Maze_" names); one whose level cannot be read from its name is
  // refused before anything is counted.
  std::vector<std::pair<int, fs::path>> maps;
  std::vector<std::string> refused;
  for (const auto& f : *files) {
    const std::string name = f.stem().string();
    if (name.rfind(ShippedMaps::kStageStem, 0) != 0) continue;
    if (const int level = ShippedMaps::StageNumber(name); level > 0)
      maps.emplace_back(level, f);
    else
      refused.push_back(f.filename().string());
  }
  if (!refused.empty()) {
    const std::string more = refused.size() > 1 ? ", nor are " + std::to_string(refused.size() - 1) + " more" : "";
    std::fprintf(stderr, "maze-tools curve: %s is not a stage map name (%s.txt to %s.txt)%s\n",
                 Debug::Quote(refused[0]).c_str(), ShippedMaps::StageName(ShippedMaps::kFirstStage).c_str(),
                 ShippedMaps::StageName(ShippedMaps::kLastStage).c_str(), more.c_str());
    return 1;
  }
  std::map<int, std::vector<int>> byStep;
  for (const auto& [level, f] : maps) {
    const std::string name = f.stem().string();
    const auto text = Files::ReadAll(f.string());
    if (!text) continue;
    const auto r = MapCheck::Check(*text, name);
    if (r.ok()) byStep[(level - 1) / 50].push_back(r.fewestSwipes);
  }
  std::printf("levels      min  mean   max\n");
  for (auto& [step, v] : byStep) {
    double sum = 0;
    for (int x : v) sum += x;
    std::printf("%4d-%-4d  %4d %5.1f %5d\n", step * 50 + 1, step * 50 + 50, *std::min_element(v.begin(), v.end()),
                sum / v.size(), *std::max_element(v.begin(), v.end()));
  }
  return 0;
}

int Plan() {
  std::vector<Content::MapPlan> all = Content::StagePlan();
  for (const auto& p : Content::TimePlan()) all.push_back(p);
  for (const auto& p : all)
    std::printf("%-22s %2dx%-2d seed %-12llu target %d\n", p.fileName.c_str(), p.xSize, p.ySize,
                static_cast<unsigned long long>(p.seed), p.targetSwipes);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  // The tools' own chatter ("Finished", "Path Found", ...) stays out of the output.
  Debug::SetStderrLevel(LogLevel::Warning);
  const std::string cmd = argv[1];
  if (cmd == "generate") return Generate(argc, argv);
  if (cmd == "validate" && argc == 3) return Validate(argv[2], false);
  if (cmd == "validate" && argc == 4 && std::strcmp(argv[2], "--strict") == 0) return Validate(argv[3], true);
  if (cmd == "curve" && argc == 3) return Curve(argv[2]);
  if (cmd == "plan" && argc == 2) return Plan();
  return Usage();
}
