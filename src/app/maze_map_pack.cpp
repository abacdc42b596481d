// maze-map-pack: packs the maze maps of a folder for the browser page.
//
//   maze-map-pack FOLDER OUT
//       Every map file FOLDER/NAME.txt goes into the pack OUT (level/map_pack.h) under
//       NAME, in name order. Each is read back from the written pack and compared with
//       its file, byte for byte; exits 1 when one differs or nothing can be written.
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "level/map_pack.h"
#include "platform/files.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: maze-map-pack FOLDER OUT\n");
    return 2;
  }
  const std::string folder = argv[1], out = argv[2];
  std::vector<std::string> names = Files::ListDirectory(folder);
  std::sort(names.begin(), names.end());
  std::vector<std::pair<std::string, std::string>> files;
  size_t textBytes = 0;
  for (const std::string& name : names) {
    if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".txt") != 0) continue;
    std::string why;
    auto text = Files::ReadAll(Files::Combine(folder, name), &why);
    if (!text) {
      std::fprintf(stderr, "maze-map-pack: %s: %s\n", name.c_str(), why.c_str());
      return 1;
    }
    textBytes += text->size();
    files.emplace_back(name.substr(0, name.size() - 4), std::move(*text));
  }
  if (files.empty()) {
    std::fprintf(stderr, "maze-map-pack: no map files (*.txt) in %s\n", folder.c_str());
    return 1;
  }
  const std::string pack = MapPack::Build(files);
  if (!Files::WriteAllText(out, pack)) {
    std::fprintf(stderr, "maze-map-pack: cannot write %s\n", out.c_str());
    return 1;
  }
  // What was written, read back.
  MapPack::Reader reader;
  const auto written = Files::ReadAll(out);
  if (!written || !reader.Open(*written) || reader.size() != files.size()) {
    std::fprintf(stderr, "maze-map-pack: %s does not read back as a pack\n", out.c_str());
    return 1;
  }
  for (size_t i = 0; i < files.size(); ++i) {
    if (reader.NameAt(i) != files[i].first || reader.TextAt(i) != files[i].second) {
      std::fprintf(stderr, "maze-map-pack: %s does not read back as its file\n", files[i].first.c_str());
      return 1;
    }
  }
  std::printf("maze-map-pack: %zu maps, %zu bytes of text in %zu bytes\n", files.size(), textBytes, pack.size());
  return 0;
}
