// The SQLite store in the server's own process: what its log does under steady reads and
// writes, which the API tests cannot see.
#include "server/sqlite_store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "testing/temp_dir.h"

namespace {

TEST(ServerSqliteStore, TheLogIsCopiedBackAndReusedWhileReadsNeverStop) {
  // Writers replace big saves, 80 MB in all, while readers look up a session without a
  // pause: their snapshots must not keep the log from being copied into the database file,
  // and the log's file must be written again from its start, not grown without end.
  TempDir dir;
  const std::string path = dir / "store.db";
  constexpr int kWriters = 4, kRounds = 80;
  constexpr size_t kBytes = 256 * 1024;
  // Every byte differs from the writer's last save: the store cannot rewrite only a part.
  const auto bodyOf = [](int writer, int round) {
    std::string b(kBytes, static_cast<char>('a' + round % 26));
    b[0] = static_cast<char>('0' + writer);
    return b;
  };
  {
    std::string why;
    std::unique_ptr<server::Store> store = server::OpenSqliteStore(path, &why);
    ASSERT_TRUE(store) << why;
    const std::optional<int64_t> player = store->CreateAccount("Reader", "reader", "hash");
    ASSERT_TRUE(player);
    store->AddSession("token", *player, 1000);

    std::atomic<bool> stop{false};
    std::atomic<int64_t> reads{0}, wrongReads{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r) {
      readers.emplace_back([&] {
        while (!stop) {
          if (store->SessionPlayer("token", 1000, 3600, 3600) != player) ++wrongReads;
          ++reads;
        }
      });
    }
    std::vector<std::thread> writers;
    std::atomic<int> failedPuts{0};
    for (int w = 0; w < kWriters; ++w) {
      writers.emplace_back([&, w] {
        std::optional<int64_t> version;
        for (int n = 0; n < kRounds; ++n) {
          const server::PutOutcome out = store->PutSave(*player, "S" + std::to_string(w), bodyOf(w, n), version);
          if (out.result == server::PutResult::Conflict) ++failedPuts;
          version = out.version;
        }
      });
    }
    for (std::thread& t : writers) t.join();
    stop = true;
    for (std::thread& t : readers) t.join();
    EXPECT_EQ(0, failedPuts);
    EXPECT_EQ(0, wrongReads);
    EXPECT_GT(reads, 0);

    const auto written = static_cast<std::uintmax_t>(kWriters) * kRounds * kBytes;
    EXPECT_LT(std::filesystem::file_size(path + "-wal"), written / 2) << "the log grew with every write";
    EXPECT_GE(std::filesystem::file_size(path), kWriters * kBytes) << "the saves never reached the file";
  }
  // Closed and opened again: every save is its writer's last.
  std::string why;
  std::unique_ptr<server::Store> again = server::OpenSqliteStore(path, &why);
  ASSERT_TRUE(again) << why;
  const std::optional<server::Account> account = again->FindAccount("reader");
  ASSERT_TRUE(account);
  for (int w = 0; w < kWriters; ++w) {
    const std::optional<server::SavedGame> save = again->GetSave(account->id, "S" + std::to_string(w));
    ASSERT_TRUE(save) << "writer " << w;
    EXPECT_EQ(kRounds, save->version) << "writer " << w;
    EXPECT_TRUE(save->body == bodyOf(w, kRounds - 1)) << "writer " << w;
  }
}

}  // namespace
