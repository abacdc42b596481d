// The stage table holder: loads the "GameTable" resource (a FlatBuffers buffer of the
// schema game_table.fbs) once when it starts, and answers lookups by level number for
// the rest of its life. Rows are views into the loaded buffer, which it keeps.
//
// A table that cannot be used (resource absent or unreadable, buffer failing the
// FlatBuffers verifier, a Stage given twice in one vector) logs one error naming the
// file and what is wrong with it, once per run, and leaves the table empty: every
// lookup then gives no row, so the game plays on without fish rewards.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <typeindex>
#include <vector>

#include "level/game_table_generated.h"
#include "platform/not_copied.h"
#include "platform/object.h"

class TableReader : public Behaviour<TableReader> {
 public:
  // The holder of the scene; set when it is created (and again when it starts).
  static inline TableReader* instance = nullptr;
  // Scene: the resource to load.
  std::string tableResource = "GameTable";
  // The rows by row type (GameTable::TableStage or GameTable::TableDarkStage), then
  // by their Stage value. A copy of the reader starts with none (they are views into
  // this reader's buffer) and loads its own when it starts.
  NotCopied<std::map<std::type_index, std::map<int, const void*>>> tableDictData;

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
    return tableDictData[std::type_index(typeid(T))].emplace(id, table).second;
  }
  // The row of type T whose Stage is `id`; null when there is none.
  template <class T>
  const T* Get(int id) const {
    const auto type = tableDictData.find(std::type_index(typeid(T)));
    if (type == tableDictData.end()) return nullptr;
    const auto row = type->second.find(id);
    return row == type->second.end() ? nullptr : static_cast<const T*>(row->second);
  }
  // Every row of type T, by ascending Stage.
  template <class T>
  std::vector<const T*> GetAll() const {
    std::vector<const T*> rows;
    const auto type = tableDictData.find(std::type_index(typeid(T)));
    if (type == tableDictData.end()) return rows;
    rows.reserve(type->second.size());
    for (const auto& [id, row] : type->second) rows.push_back(static_cast<const T*>(row));
    return rows;
  }
  // The classic row of level `index` (the level number itself, 1-based).
  const GameTable::TableStage* GetClassicMaze(int index) const { return Get<GameTable::TableStage>(index); }
  // The dark-mode row of level `index`.
  const GameTable::TableDarkStage* GetDarkMaze(int index) const { return Get<GameTable::TableDarkStage>(index); }

 private:
  // Reads a buffer into the rows: "" when it is a valid table, else what is wrong.
  std::string Read(std::vector<uint8_t> bytes);
  bool Reject(const std::string& why, bool oncePerRun);
  NotCopied<std::vector<uint8_t>> buffer_;
};
