#include "platform/compat.h"

#include <locale.h>

#include <cctype>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace Compat {
namespace {

// printf and strtod in the "C" locale, whatever the program's locale is.
class CLocale {
 public:
  CLocale() {
    static locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    old_ = c != nullptr ? uselocale(c) : nullptr;
  }
  ~CLocale() {
    if (old_ != nullptr) uselocale(old_);
  }
  CLocale(const CLocale&) = delete;
  CLocale& operator=(const CLocale&) = delete;

 private:
  locale_t old_ = nullptr;
};

std::string Printf(const char* conv, int precision, double v) {
  char spec[8] = {'%', '.', '*', conv[0], '\0'};
  CLocale c;
  const int n = std::snprintf(nullptr, 0, spec, precision, v);
  std::string s(static_cast<size_t>(n), '\0');
  std::snprintf(s.data(), s.size() + 1, spec, precision, v);
  return s;
}

bool ReadsBack(const std::string& text, double v, bool isFloat) {
  CLocale c;
  if (isFloat) return std::strtof(text.c_str(), nullptr) == static_cast<float>(v);
  return std::strtod(text.c_str(), nullptr) == v;
}

// The shortest decimal digits of a finite, positive `v` that read back as it, and the
// exponent of the first: v ≈ 0.d1d2... × 10^(exp+1). Among candidates of that length
// the closest wins; the correctly rounded one is it unless it falls outside the
// interval that reads back (at a power of two, where the interval is lopsided), when
// its neighbour on the wide side may still be inside.
void Shortest(double v, bool isFloat, std::string& digits, int& exp) {
  const int maxDigits = isFloat ? 9 : 17;
  for (int n = 1; n <= maxDigits; ++n) {
    const std::string sci = Printf("e", n - 1, v);  // d.ddde±XX
    const size_t e = sci.find('e');
    std::string d = sci.substr(0, 1) + (e > 2 ? sci.substr(2, e - 2) : "");
    const int x = std::atoi(sci.c_str() + e + 1);
    auto text = [](const std::string& ds, int ex) { return "0." + ds + "e" + std::to_string(ex + 1); };
    if (ReadsBack(text(d, x), v, isFloat)) {
      digits = d;
      exp = x;
      return;
    }
    // The neighbours one unit in the last place away.
    for (int step : {-1, +1}) {
      std::string nd = d;
      int nx = x;
      int i = static_cast<int>(nd.size()) - 1;
      if (step > 0) {
        while (i >= 0 && nd[i] == '9') nd[i--] = '0';
        if (i < 0) {
          nd.insert(nd.begin(), '1');
          nd.pop_back();
          ++nx;
        } else {
          ++nd[i];
        }
      } else {
        while (i >= 0 && nd[i] == '0') nd[i--] = '9';
        if (i < 0) continue;
        --nd[i];
        if (nd[0] == '0') {
          if (nd.size() == 1) continue;
          nd.erase(0, 1);
          nd.push_back('9');
          --nx;
        }
      }
      if (ReadsBack(text(nd, nx), v, isFloat)) {
        digits = nd;
        exp = nx;
        return;
      }
    }
  }
  const std::string sci = Printf("e", maxDigits - 1, v);
  const size_t e = sci.find('e');
  digits = sci.substr(0, 1) + sci.substr(2, e - 2);
  exp = std::atoi(sci.c_str() + e + 1);
}

std::string Scientific(const std::string& d, int exp) {
  std::string s = d.substr(0, 1);
  if (d.size() > 1) s += "." + d.substr(1);
  const int mag = exp < 0 ? -exp : exp;
  s += exp < 0 ? "e-" : "e+";
  if (mag < 10) s += '0';
  return s + std::to_string(mag);
}

// Shortest fixed form: a whole number past its shortest digits is written exactly.
std::string Fixed(double a, const std::string& d, int exp) {
  const int n = static_cast<int>(d.size());
  if (exp >= n - 1) return Printf("f", 0, a);
  if (exp >= 0) return d.substr(0, static_cast<size_t>(exp + 1)) + "." + d.substr(static_cast<size_t>(exp + 1));
  return "0." + std::string(static_cast<size_t>(-exp - 1), '0') + d;
}

void DropTrailingZeros(std::string& s) {
  const size_t point = s.find('.');
  if (point == std::string::npos) return;
  const size_t e = s.find_first_of("eE", point);
  const size_t end = e == std::string::npos ? s.size() : e;
  size_t cut = end;
  while (cut > point + 1 && s[cut - 1] == '0') --cut;
  if (cut == point + 1) cut = point;
  s.erase(cut, end - cut);
}

std::string Format(double v, bool isFloat, int fmt, int precision) {
  if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
  const std::string sign = std::signbit(v) ? "-" : "";
  if (std::isinf(v)) return sign + "inf";
  const double a = std::fabs(v);
  if (precision >= 0) {
    switch (fmt) {
      case 1: return sign + Printf("e", precision, a);
      case 2: return sign + Printf("f", precision, a);
      default: {
        // As %g, with the trailing zeros dropped.
        std::string s = Printf("g", precision, a);
        DropTrailingZeros(s);
        return sign + s;
      }
    }
  }
  if (a == 0) return sign + (fmt == 1 ? "0e+00" : "0");
  std::string d;
  int exp = 0;
  Shortest(a, isFloat, d, exp);
  switch (fmt) {
    case 1: return sign + Scientific(d, exp);
    case 2: return sign + Fixed(a, d, exp);
    // As %g at its default precision: scientific below 1e-4 and from 1e6 on.
    case 3: return sign + (exp < -4 || exp >= 6 ? Scientific(d, exp) : Fixed(a, d, exp));
    default: {
      const std::string f = Fixed(a, d, exp), s = Scientific(d, exp);
      return sign + (f.size() <= s.size() ? f : s);
    }
  }
}

bool StartsWithNoCase(const char* p, const char* last, const char* word) {
  for (; *word != '\0'; ++p, ++word)
    if (p == last || (*p | 0x20) != *word) return false;
  return true;
}

// The end of the longest decimal number at `p`, or `p` when there is none.
const char* ScanNumber(const char* p, const char* last) {
  const char* q = p;
  bool digits = false;
  while (q != last && *q >= '0' && *q <= '9') ++q, digits = true;
  if (q != last && *q == '.') {
    ++q;
    while (q != last && *q >= '0' && *q <= '9') ++q, digits = true;
  }
  if (!digits) return p;
  if (q != last && (*q == 'e' || *q == 'E')) {
    const char* r = q + 1;
    if (r != last && (*r == '+' || *r == '-')) ++r;
    const char* s = r;
    while (r != last && *r >= '0' && *r <= '9') ++r;
    if (r != s) q = r;
  }
  return q;
}

template <class T>
std::from_chars_result Parse(const char* first, const char* last, T& out) {
  const char* p = first;
  const bool negative = p != last && *p == '-';
  if (negative) ++p;
  if (StartsWithNoCase(p, last, "inf")) {
    p += StartsWithNoCase(p, last, "infinity") ? 8 : 3;
    out = negative ? -HUGE_VAL : HUGE_VAL;
    return {p, std::errc()};
  }
  if (StartsWithNoCase(p, last, "nan")) {
    p += 3;
    // nan(n-char-sequence), taken only when the bracket closes.
    if (p != last && *p == '(') {
      const char* q = p + 1;
      while (q != last && (std::isalnum(static_cast<unsigned char>(*q)) || *q == '_')) ++q;
      if (q != last && *q == ')') p = q + 1;
    }
    out = negative ? -NAN : NAN;
    return {p, std::errc()};
  }
  const char* end = ScanNumber(p, last);
  if (end == p) return {first, std::errc::invalid_argument};
  const std::string text(first, end);
  CLocale c;
  errno = 0;
  const T v = std::is_same_v<T, float> ? static_cast<T>(std::strtof(text.c_str(), nullptr))
                                       : static_cast<T>(std::strtod(text.c_str(), nullptr));
  // Out of range: overflow, or so small that it became zero; a subnormal result stands.
  if (errno == ERANGE && (v == 0 || std::isinf(v))) return {end, std::errc::result_out_of_range};
  out = v;
  return {end, std::errc()};
}

}  // namespace

std::to_chars_result ToCharsOwn(char* first, char* last, double v, bool isFloat, int fmt, int precision) {
  const std::string s = Format(isFloat ? static_cast<double>(static_cast<float>(v)) : v, isFloat, fmt, precision);
  if (static_cast<size_t>(last - first) < s.size()) return {last, std::errc::value_too_large};
  std::memcpy(first, s.data(), s.size());
  return {first + s.size(), std::errc()};
}

std::from_chars_result FromCharsOwn(const char* first, const char* last, double& v) { return Parse(first, last, v); }
std::from_chars_result FromCharsOwn(const char* first, const char* last, float& v) { return Parse(first, last, v); }

}  // namespace Compat
