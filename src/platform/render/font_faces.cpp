#include "platform/render/font_faces.h"

#include <algorithm>
#include <cstdio>

namespace FontFaces {
namespace {
constexpr uint32_t Tag(const char (&t)[5]) {
  return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 | uint32_t(uint8_t(t[2])) << 8 |
         uint32_t(uint8_t(t[3]));
}
constexpr uint32_t kCollection = Tag("ttcf");
constexpr uint32_t kTrueType = 0x00010000;
constexpr uint32_t kOpenType = Tag("OTTO");  // CFF outlines
constexpr uint32_t kAppleTrueType = Tag("true");
constexpr uint32_t kNameTable = Tag("name");
constexpr uint16_t kFamilyName = 1, kTypographicFamilyName = 16;
// A name table is a few kilobytes; one far larger is not read.
constexpr uint32_t kMaxNameTableBytes = 1u << 20;

uint16_t U16(std::string_view b, size_t at) { return uint16_t(uint8_t(b[at]) << 8 | uint8_t(b[at + 1])); }
uint32_t U32(std::string_view b, size_t at) { return uint32_t(U16(b, at)) << 16 | U16(b, at + 2); }

void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | c >> 6);
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | c >> 12);
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | c >> 18);
    out += char(0x80 | (c >> 12 & 0x3F));
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// UTF-16BE (the Unicode and Windows platforms); a lone surrogate becomes U+FFFD and an
// odd last byte is dropped.
std::string FromUtf16(std::string_view b) {
  std::string out;
  for (size_t i = 0; i + 1 < b.size(); i += 2) {
    uint32_t c = U16(b, i);
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < b.size() && U16(b, i + 2) >= 0xDC00 && U16(b, i + 2) < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (U16(b, i + 2) - 0xDC00);
      i += 2;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  return out;
}

// Macintosh Roman: its ASCII half as it is, the rest as U+FFFD (family names that
// matter here are ASCII, and every face also names itself in UTF-16).
std::string FromMacRoman(std::string_view b) {
  std::string out;
  for (char ch : b) AppendUtf8(out, uint8_t(ch) < 0x80 ? uint32_t(uint8_t(ch)) : 0xFFFD);
  return out;
}

// The family names in one face's name table (`t`, the whole table).
void ReadNames(std::string_view t, Face& face) {
  if (t.size() < 6) return;
  const uint16_t count = U16(t, 2);
  const size_t storage = U16(t, 4);
  for (size_t r = 0; r < count && 6 + (r + 1) * 12 <= t.size(); ++r) {
    const size_t at = 6 + r * 12;
    const uint16_t platform = U16(t, at), encoding = U16(t, at + 2), nameId = U16(t, at + 6);
    const size_t length = U16(t, at + 8), offset = storage + U16(t, at + 10);
    if (nameId != kFamilyName && nameId != kTypographicFamilyName) continue;
    if (offset + length > t.size()) continue;
    const std::string_view raw = t.substr(offset, length);
    std::string name;
    if (platform == 0 || platform == 3)
      name = FromUtf16(raw);
    else if (platform == 1 && encoding == 0)
      name = FromMacRoman(raw);
    else
      continue;
    if (!name.empty() && std::find(face.families.begin(), face.families.end(), name) == face.families.end())
      face.families.push_back(std::move(name));
  }
}

// One face from its table directory at `at`; false when the directory cannot be read.
bool ReadFace(const ReadAt& read, uint32_t at, Face& face) {
  std::string head;
  if (!read(at, 12, head)) return false;
  const uint32_t version = U32(head, 0);
  if (version != kTrueType && version != kOpenType && version != kAppleTrueType) return false;
  const uint16_t tables = U16(head, 4);
  std::string dir;
  if (uint64_t(at) + 12 + uint64_t(tables) * 16 > UINT32_MAX || !read(at + 12, uint32_t(tables) * 16, dir))
    return false;
  for (size_t i = 0; i < tables; ++i) {
    if (U32(dir, i * 16) != kNameTable) continue;
    const uint32_t offset = U32(dir, i * 16 + 8), length = U32(dir, i * 16 + 12);
    std::string table;
    // A name table that cannot be read leaves the face without names: it is still a face.
    if (length <= kMaxNameTableBytes && read(offset, length, table)) ReadNames(table, face);
    break;
  }
  return true;
}
}  // namespace

std::optional<std::vector<Face>> Read(const ReadAt& read) {
  std::string head;
  if (!read(0, 12, head)) return std::nullopt;
  std::vector<uint32_t> starts;
  if (U32(head, 0) == kCollection) {
    const uint32_t count = std::min<uint32_t>(U32(head, 8), kMaxFaces);
    std::string offsets;
    if (count == 0 || !read(12, count * 4, offsets)) return std::nullopt;
    for (uint32_t i = 0; i < count; ++i) starts.push_back(U32(offsets, i * 4));
  } else {
    starts.push_back(0);
  }
  std::vector<Face> faces(starts.size());
  for (size_t i = 0; i < starts.size(); ++i)
    if (!ReadFace(read, starts[i], faces[i])) return std::nullopt;
  return faces;
}

std::optional<std::vector<Face>> ReadBytes(std::string_view bytes) {
  return Read([bytes](uint32_t offset, uint32_t length, std::string& out) {
    if (offset > bytes.size() || length > bytes.size() - offset) return false;
    out.assign(bytes.substr(offset, length));
    return true;
  });
}

std::optional<std::vector<Face>> ReadFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rbe");
  if (f == nullptr) return std::nullopt;
  auto faces = Read([f](uint32_t offset, uint32_t length, std::string& out) {
    out.resize(length);
    return std::fseek(f, long(offset), SEEK_SET) == 0 && std::fread(out.data(), 1, length, f) == length;
  });
  std::fclose(f);
  return faces;
}

int FirstFaceNamed(const std::vector<Face>& faces, std::string_view part) {
  for (size_t i = 0; i < faces.size(); ++i)
    for (const std::string& name : faces[i].families)
      if (name.find(part) != std::string::npos) return int(i);
  return -1;
}
}  // namespace FontFaces
