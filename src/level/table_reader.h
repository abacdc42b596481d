// The stage table holder: loads the "GameTable" resource (a FlatBuffers buffer of the
// schema game_table.fbs) once when it starts, and answers lookups by level number for
// the rest of its life. Rows are views into the loaded buffer, which it keeps.
//
// The table's bytes and rows, once read and verified, are kept for the app's life and
// shared by every holder that loads the same file unchanged (each stage scene starts
// one): a file written again since (another size or time) is read afresh.
//
// A table that cannot be used (resource absent or unreadable, buffer failing the
// FlatBuffers verifier, a Stage given twice in one vector) logs one error naming the
// file and what is wrong with it, once per run, and leaves the table empty: every
// lookup then gives no row, so the game plays on without fish rewards.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "level/game_table_generated.h"
#include "platform/not_copied.h"
#include "platform/object.h"

// The fish a clear of a level earns: the level, which fish (its row's FishID) and its size.
struct FishReward {
  int level = 0;
  int fishId = 0;
  float size = 0;
  bool operator==(const FishReward&) const = default;
};

class TableReader : public Behaviour<TableReader> {
 public:
  // The holder of the scene; set when it is created (and again when it starts).
  static inline TableReader* instance = nullptr;
  // Scene: the resource to load.
  std::string tableResource = "GameTable";
  using RowMap = std::map<std::type_index, std::map<int, const void*>>;
  // The rows by row type (GameTable::TableStage or GameTable::TableDarkStage), then
  // by their Stage value; shared with the other holders of the same table until one
  // of them adds a row (which then gets its own copy). A copy of the reader starts
  // with none and loads its own when it starts.
  class Rows {
   public:
    bool empty() const { return map_ == nullptr || map_->empty(); }
    const RowMap& map() const;
    RowMap& Edit();
    void clear() { map_.reset(); }
    void Share(std::shared_ptr<const RowMap> m) { map_ = std::move(m); }
    const std::shared_ptr<const RowMap>& shared() const { return map_; }

   private:
    std::shared_ptr<const RowMap> map_;
  };
  NotCopied<Rows> tableDictData;

  ~TableReader() override;

  void Awake() override;
  void Start() override;

  // Loads tableResource (the compiled "GameTable.bytes" first, then the plain name).
  // False when the table is left empty; the error names the file, and the same error
  // is not logged again in this run.
  bool Load();
  // Verifies and reads a buffer; replaces whatever was loaded. False when the table
  // is left empty (the error is logged each time).
  bool LoadFromBytes(std::vector<uint8_t> bytes);

  // Puts a row under its own type and the key `id`; false (nothing changed) when the
  // type already has a row with that key.
  template <class T>
  bool Add(int id, const T* table) {
    const auto& rows = tableDictData.map();
    const auto type = rows.find(std::type_index(typeid(T)));
    if (type != rows.end() && type->second.count(id) > 0) return false;
    return tableDictData.Edit()[std::type_index(typeid(T))].emplace(id, table).second;
  }
  // The row of type T whose Stage is `id`; null when there is none.
  template <class T>
  const T* Get(int id) const {
    const auto& rows = tableDictData.map();
    const auto type = rows.find(std::type_index(typeid(T)));
    if (type == rows.end()) return nullptr;
    const auto row = type->second.find(id);
    return row == type->second.end() ? nullptr : static_cast<const T*>(row->second);
  }
  // Every row of type T, by ascending Stage.
  template <class T>
  std::vector<const T*> GetAll() const {
    std::vector<const T*> rows;
    const auto& all = tableDictData.map();
    const auto type = all.find(std::type_index(typeid(T)));
    if (type == all.end()) return rows;
    rows.reserve(type->second.size());
    for (const auto& [id, row] : type->second) rows.push_back(static_cast<const T*>(row));
    return rows;
  }
  // The classic row of level `index` (the level number itself, 1-based).
  const GameTable::TableStage* GetClassicMaze(int index) const { return Get<GameTable::TableStage>(index); }
  // The dark-mode row of level `index`.
  const GameTable::TableDarkStage* GetDarkMaze(int index) const { return Get<GameTable::TableDarkStage>(index); }

  // The fish rule: a clear of `level` earns a fish when the level's row of its mode (0
  // classic, 1 dark) has its Reward set. None for a level without a row or a reward.
  std::optional<FishReward> FishOf(int mode, int level) const;
  // Every fish of `mode`, by ascending level.
  std::vector<FishReward> FishOfMode(int mode) const;

 private:
  // Reads a buffer into the rows: "" when it is a valid table, else what is wrong.
  std::string Read(std::vector<uint8_t> bytes);
  bool Reject(const std::string& why, bool oncePerRun);
  NotCopied<std::shared_ptr<const std::vector<uint8_t>>> buffer_;
};
