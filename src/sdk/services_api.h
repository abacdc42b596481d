// The HTTP/JSON API of the game-services server (maze-server), as both its client and the
// server spell it: paths, member names, limits and the save-name rule. Everything is under
// /v1; every call but the health check and account creation and sign-in carries
// "Authorization: Bearer TOKEN". Errors are {"error": "words a player can read"}.
//
//   POST   /v1/accounts                 {name, password}  -> 201 {player_id, token}; 409 taken; 400 bad
//   POST   /v1/sessions                 {name, password}  -> 200 {player_id, token}; 401; 429 + Retry-After
//   DELETE /v1/sessions                                   -> 204 (the token stops working)
//   GET    /v1/me                                         -> 200 {player_id, name}
//   POST   /v1/me/password              {old, new}        -> 204 (every other session ends)
//   DELETE /v1/me                       {password}        -> 204 (the account and all it owns)
//   GET    /v1/health                                     -> 200 {ok: true}
//   GET    /v1/saves/{name}                               -> 200 body + ETag; 404
//   PUT    /v1/saves/{name}   If-Match: E | If-None-Match: *  -> 200/201 + ETag; 412; 413; 428
//   POST   /v1/achievements/{id}        {progress}        -> 200 {id, progress} (the highest kept)
//   GET    /v1/achievements                               -> 200 {achievements: [{id, progress}]}
//   POST   /v1/leaderboards/{id}/scores {score}           -> 200 {best, rank} (the best kept)
//   GET    /v1/leaderboards/{id}?limit=N | ?around=me     -> 200 {rows: [{rank, name, score}]}
#pragma once
#include <cstddef>
#include <string_view>

namespace ServicesApi {
inline constexpr std::string_view kPrefix = "/v1";
inline constexpr std::string_view kName = "name";
inline constexpr std::string_view kPassword = "password";
inline constexpr std::string_view kOldPassword = "old";
inline constexpr std::string_view kNewPassword = "new";
inline constexpr std::string_view kPlayerId = "player_id";
inline constexpr std::string_view kToken = "token";
inline constexpr std::string_view kError = "error";
inline constexpr std::string_view kProgress = "progress";
inline constexpr std::string_view kScore = "score";
inline constexpr std::string_view kBest = "best";
inline constexpr std::string_view kRank = "rank";
inline constexpr std::string_view kRows = "rows";
inline constexpr std::string_view kAchievements = "achievements";
inline constexpr std::string_view kId = "id";

inline constexpr size_t kMinPasswordBytes = 8;
inline constexpr size_t kMaxPasswordBytes = 256;
inline constexpr size_t kMaxSaveBytes = 1 << 20;  // a saved game's body
inline constexpr size_t kMaxSaveNameLength = 64;
inline constexpr int kMaxLeaderboardRows = 100;

// A saved game's name: 1 to 64 of A-Z, a-z, 0-9, '_' and '-'.
constexpr bool ValidSaveName(std::string_view name) {
  if (name.empty() || name.size() > kMaxSaveNameLength) return false;
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}
}  // namespace ServicesApi
