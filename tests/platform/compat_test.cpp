// Our own floating-point text forms against the standard library's, which this build
// has: they must give the same bytes, since the browser build, whose library lacks
// them, writes and reads the same map and save texts with ours.
#include "platform/compat.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

#if defined(__cpp_lib_to_chars)

// 0 plain, 1 scientific, 2 fixed, 3 general; precision < 0: shortest.
template <class T>
std::string Std(T v, int fmt, int precision) {
  // Room for the longest fixed text: the largest double has 309 digits before the point, and the
  // smallest needs 324 places after it.
  char buf[512];
  const std::chars_format f[] = {std::chars_format{}, std::chars_format::scientific, std::chars_format::fixed,
                                 std::chars_format::general};
  std::to_chars_result r;
  // The overload without a format picks fixed or scientific by length and takes no precision, so
  // f[0] is only a placeholder.
  if (fmt == 0)
    r = std::to_chars(buf, buf + sizeof buf, v);
  else if (precision < 0)
    r = std::to_chars(buf, buf + sizeof buf, v, f[fmt]);
  else
    r = std::to_chars(buf, buf + sizeof buf, v, f[fmt], precision);
  return r.ec == std::errc() ? std::string(buf, r.ptr) : "<error>";
}

template <class T>
std::string Own(T v, int fmt, int precision) {
  char buf[512];
  // The flag marks a float, since the shortest digits depend on the type: 0.1f is 0.1 as a float,
  // but 0.10000000149011612 once widened to double.
  const auto r = Compat::ToCharsOwn(buf, buf + sizeof buf, v, std::is_same_v<T, float>, fmt, precision);
  return r.ec == std::errc() ? std::string(buf, r.ptr) : "<error>";
}

// Every form the game uses (and the rest) on one value.
template <class T>
void ExpectSameText(T v) {
  for (int fmt = 0; fmt < 4; ++fmt) {
    // The bits printed on failure are those of the value widened to double, for floats too.
    EXPECT_EQ(Own(v, fmt, -1), Std(v, fmt, -1)) << "fmt " << fmt << " bits " << Compat::BitCast<uint64_t>(double(v));
    if (fmt == 0) continue;
    for (int p : {0, 1, 6, 9}) EXPECT_EQ(Own(v, fmt, p), Std(v, fmt, p)) << "fmt " << fmt << " precision " << p;
  }
}

std::vector<float> EdgeFloats() {
  using L = std::numeric_limits<float>;
  // Exact ties matter at precision 0: 2.5 must give 2 and -14.5 must give -14, rounding half to
  // even.
  return {0.0f, -0.0f, 1.0f, -1.0f, 0.1f, 0.5f, 2.5f, -14.5f, 1.0f / 3.0f, 100.0f, 1e7f, 12345678.0f, 123456792.0f,
          1e10f, 1e20f, 1e-5f, 1e-6f, 0.0001234567f, 9999999.0f, 16777216.0f, 8388608.5f, L::max(), L::min(),
          L::denorm_min(), L::epsilon(), 9.999999e-5f, 999999.94f, 0.3f,
          // Powers of two, where the interval that reads back is lopsided.
          std::ldexp(1.0f, 90), std::ldexp(1.0f, -90), std::ldexp(1.0f, 127), std::ldexp(1.0f, -126), L::infinity(),
          -L::infinity()};
}

TEST(CompatText, FloatsAsTheLibraryWritesThem) {
  for (float v : EdgeFloats()) ExpectSameText(v);
  std::mt19937 rng(20261224);
  for (int i = 0; i < 20000; ++i) {
    // Random bits rather than random numbers, so that every exponent comes up, subnormals
    // included. The fixed seed makes a failure repeat.
    const float v = Compat::BitCast<float>(static_cast<uint32_t>(rng()));
    if (!std::isnan(v)) ExpectSameText(v);
  }
  // Every power of two.
  for (int e = -149; e <= 127; ++e) ExpectSameText(std::ldexp(1.0f, e));
}

TEST(CompatText, DoublesAsTheLibraryWritesThem) {
  using L = std::numeric_limits<double>;
  // The last literal is 2^53 + 1, which no double holds; it becomes 9007199254740992.
  for (double v : {0.0, -0.0, 0.1, 1.0 / 3.0, 1e15, 1e16, 1e-4, 1e-5, 123456.789, L::max(), L::min(), L::denorm_min(),
                   5e-324, 1e300, 9007199254740993.0})
    ExpectSameText(v);
  std::mt19937_64 rng(7);
  for (int i = 0; i < 5000; ++i) {
    const double v = Compat::BitCast<double>(static_cast<uint64_t>(rng()));
    if (!std::isnan(v)) ExpectSameText(v);
  }
  // Every seventh exponent: 300 values, from the smallest subnormal up to 2^1019.
  for (int e = -1074; e <= 1023; e += 7) ExpectSameText(std::ldexp(1.0, e));
}

template <class T>
void ExpectSameReading(const std::string& text) {
  // Both start from the same odd value: a failed read must leave its target alone, so a stray
  // write shows up as a difference from -7.
  T own = T(-7), lib = T(-7);
  const char* b = text.data();
  const char* e = b + text.size();
  const auto o = Compat::FromCharsOwn(b, e, own);
  const auto l = std::from_chars(b, e, lib);
  EXPECT_EQ(o.ec, l.ec) << text;
  EXPECT_EQ(o.ptr - b, l.ptr - b) << text;
  if (std::isnan(lib))
    EXPECT_TRUE(std::isnan(own)) << text;
  else
    EXPECT_EQ(Compat::BitCast<uint64_t>(double(own)), Compat::BitCast<uint64_t>(double(lib))) << text;
}

TEST(CompatText, ReadingAsTheLibraryReads) {
  // 16777217 lies halfway between two floats and goes to the even one, 16777216.
  // 7.0064923216240861e-46 is just above half the smallest float but becomes exactly that half as
  // a double, so reading a float by way of double would give 0.
  const std::vector<std::string> cases = {
      "2.5", "-3", "0.5", "-0.5", "1E-06", "1.234568E+07", ".5", "5.", "-.5", "0", "-0", "00012.50",
      // Rejected or read in part.
      "", "-", ".", "+1", " 1", "e5", "1e", "1e+", "1e-x", "1.5.2", "0x1p3", "1,5", "--1", "1_2",
      // Words.
      "inf", "-INF", "Infinity", "infinit", "nan", "NaN(123)", "nan(", "nanx",
      // Out of range, tiny and exact halfway cases.
      "1e39", "-1e39", "1e-39", "1e-46", "1e-50", "3.4028235e38", "3.4028236e38", "1e309", "1e-400", "16777217",
      "0.10000000000000000555111512312578270211815834045410156250000001", "123456789012345678901234567890",
      "7.0064923216240861e-46", "1.40129846e-45"};
  for (const std::string& c : cases) {
    ExpectSameReading<float>(c);
    ExpectSameReading<double>(c);
  }
  // Whatever our writer writes reads back the same through both.
  std::mt19937 rng(99);
  for (int i = 0; i < 5000; ++i) {
    const float v = Compat::BitCast<float>(static_cast<uint32_t>(rng()));
    if (std::isnan(v)) continue;
    ExpectSameReading<float>(Own(v, 0, -1));
    // Seven significant digits may not lead back to v, so only the two readers are compared with
    // each other.
    ExpectSameReading<float>(Own(v, 1, 6));
  }
}

TEST(CompatText, TooSmallABufferIsRefused) {
  char buf[4];
  // The shortest text, 123.456, needs seven characters and the buffer has four. As with
  // std::to_chars, the error comes with the end of the buffer as its pointer.
  const auto r = Compat::ToCharsOwn(buf, buf + sizeof buf, 123.456, false, 0, -1);
  EXPECT_EQ(r.ec, std::errc::value_too_large);
  EXPECT_EQ(r.ptr, buf + sizeof buf);
}

#endif

TEST(CompatBits, BitCastKeepsEveryBit) {
  EXPECT_EQ(Compat::BitCast<uint32_t>(1.0f), 0x3F800000u);
  // A NaN never equals itself, so its payload is checked as an integer.
  EXPECT_EQ(Compat::BitCast<uint32_t>(Compat::BitCast<float>(0x7FC01234u)), 0x7FC01234u);
  EXPECT_EQ(Compat::BitCast<uint64_t>(-0.0), 0x8000000000000000ull);
}

}  // namespace
