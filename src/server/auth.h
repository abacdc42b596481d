// Passwords and tokens. Passwords are hashed with Argon2id (libsodium's crypto_pwhash_str at
// its interactive limits, 64 MiB each) and never kept or logged in the clear; a few hashes
// run at once at most, so a flood of sign-ins has a memory bound. A token is 256 random bits;
// the store keeps only its hash.
#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

namespace server {

// Starts libsodium; false when it cannot (the server does not start then).
bool InitCrypto();

class PasswordHasher {
 public:
  // At most `concurrent` hashes at once; a caller waits up to `wait` for a turn.
  explicit PasswordHasher(int concurrent = 4, std::chrono::milliseconds wait = std::chrono::milliseconds(3000));
  // The hash of `password`, or none when no turn came in time (the server answers 503).
  std::optional<std::string> Hash(const std::string& password);
  // Whether `password` matches `hash`; none when no turn came in time. An empty hash (an
  // account that does not exist) is checked against a hash of its own, so that a wrong name
  // takes as long as a wrong password.
  std::optional<bool> Verify(const std::string& hash, const std::string& password);

 private:
  bool Acquire();
  void Release();
  const int concurrent_;
  const std::chrono::milliseconds wait_;
  std::mutex mu_;
  std::condition_variable freed_;
  int running_ = 0;
  std::string dummyHash_;
};

// A new token: 64 hexadecimal digits of 256 random bits.
std::string NewToken();
// What the store keeps of a token: its BLAKE2b-256 hash, in hexadecimal.
std::string TokenHash(const std::string& token);

}  // namespace server
