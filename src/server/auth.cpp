/*
 * Hashes and checks passwords and makes session tokens with their stored digests. Hash and Verify
 * each take a turn with Acquire and give it back with Release, and a count under a mutex bounds
 * how many hashes run at once. InitCrypto must have succeeded before the rest is used.
 */
#include "server/auth.h"

#include <sodium.h>

namespace server {
namespace {
std::string Hex(const unsigned char* bytes, size_t n) {
  // sodium_bin2hex also writes a closing NUL, so 32 bytes need 65 characters here and leave 64
  // after the pop.
  std::string out(n * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), bytes, n);
  out.pop_back();
  return out;
}
}  // namespace

bool InitCrypto() { return sodium_init() >= 0; }

PasswordHasher::PasswordHasher(int concurrent, std::chrono::milliseconds wait) : concurrent_(concurrent), wait_(wait) {
  char out[crypto_pwhash_STRBYTES];
  const char* seed = "no account has this password";
  if (crypto_pwhash_str(out, seed, std::char_traits<char>::length(seed), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) == 0)
    dummyHash_ = out;
}

bool PasswordHasher::Acquire() {
  std::unique_lock<std::mutex> lock(mu_);
  // A timeout leaves running_ as it was, so a caller that got false must not call Release.
  if (!freed_.wait_for(lock, wait_, [this] { return running_ < concurrent_; })) return false;
  ++running_;
  return true;
}

void PasswordHasher::Release() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    --running_;
  }
  freed_.notify_one();
}

std::optional<std::string> PasswordHasher::Hash(const std::string& password) {
  if (!Acquire()) return std::nullopt;
  char out[crypto_pwhash_STRBYTES];
  const int rc = crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                   crypto_pwhash_MEMLIMIT_INTERACTIVE);
  Release();
  if (rc != 0) return std::nullopt;  // out of memory
  return std::string(out);
}

std::optional<bool> PasswordHasher::Verify(const std::string& hash, const std::string& password) {
  if (!Acquire()) return std::nullopt;
  const std::string& against = hash.empty() ? dummyHash_ : hash;
  const bool ok = crypto_pwhash_str_verify(against.c_str(), password.data(), password.size()) == 0;
  Release();
  // The dummy hash is made from a real string, so a match against it must still count as a
  // failure.
  return ok && !hash.empty();
}

std::string NewToken() {
  unsigned char bytes[32];
  randombytes_buf(bytes, sizeof bytes);
  return Hex(bytes, sizeof bytes);
}

std::string TokenHash(const std::string& token) {
  unsigned char out[32];
  // No key or salt goes in: the same token gives the same digest, which lets a session be found by
  // equality.
  crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(token.data()), token.size(), nullptr, 0);
  return Hex(out, sizeof out);
}

}  // namespace server
