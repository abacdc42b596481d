// Face names read from font files' own tables: small fonts made here, byte by byte.
#include "platform/render/font_faces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void Put16(std::string& b, uint32_t v) {
  b += char(v >> 8 & 0xFF);
  b += char(v & 0xFF);
}
void Put32(std::string& b, uint32_t v) {
  Put16(b, v >> 16);
  Put16(b, v & 0xFFFF);
}
void Set32(std::string& b, size_t at, uint32_t v) {
  std::string w;
  Put32(w, v);
  b.replace(at, 4, w);
}

struct Name {
  uint16_t platform, encoding, id;
  std::string bytes;  // as stored in the file
};
std::string Utf16(const std::u16string& s) {
  std::string b;
  for (char16_t c : s) Put16(b, c);
  return b;
}
Name Windows(uint16_t id, const std::u16string& s) { return {3, 1, id, Utf16(s)}; }

std::string NameTable(const std::vector<Name>& names) {
  std::string t, storage;
  Put16(t, 0);
  Put16(t, uint16_t(names.size()));
  Put16(t, uint16_t(6 + 12 * names.size()));
  for (const Name& n : names) {
    Put16(t, n.platform);
    Put16(t, n.encoding);
    Put16(t, 0x409);
    Put16(t, n.id);
    Put16(t, uint16_t(n.bytes.size()));
    Put16(t, uint16_t(storage.size()));
    storage += n.bytes;
  }
  return t + storage;
}

// A face: its table directory (a 'head' table and, unless `names` is null, a 'name'
// table) at `at`, the tables after it. Table offsets count from the file's start.
std::string FaceAt(size_t at, const std::vector<Name>* names, uint32_t version = 0x4F54544F /* OTTO */) {
  const uint16_t tables = names != nullptr ? 2 : 1;
  std::string dir, body;
  Put32(dir, version);
  Put16(dir, tables);
  Put16(dir, 0);
  Put16(dir, 0);
  Put16(dir, 0);
  const size_t first = at + 12 + 16 * tables;
  const std::string head(54, '\0'), name = names != nullptr ? NameTable(*names) : "";
  dir += "head";
  Put32(dir, 0);
  Put32(dir, uint32_t(first));
  Put32(dir, uint32_t(head.size()));
  body += head;
  if (names != nullptr) {
    dir += "name";
    Put32(dir, 0);
    Put32(dir, uint32_t(first + body.size()));
    Put32(dir, uint32_t(name.size()));
    body += name;
  }
  return dir + body;
}

std::string Collection(const std::vector<std::vector<Name>>& faces) {
  std::string file = "ttcf";
  Put32(file, 0x00010000);
  Put32(file, uint32_t(faces.size()));
  const size_t offsets = file.size();
  file += std::string(4 * faces.size(), '\0');
  for (size_t i = 0; i < faces.size(); ++i) {
    Set32(file, offsets + 4 * i, uint32_t(file.size()));
    file += FaceAt(file.size(), &faces[i]);
  }
  return file;
}

std::vector<std::string> Families(const std::string& file, size_t face = 0) {
  auto faces = FontFaces::ReadBytes(file);
  if (!faces || face >= faces->size()) return {"<unreadable>"};
  return (*faces)[face].families;
}

TEST(FontFaces, APlainFontHasOneFaceWithItsFamilyNames) {
  const std::vector<Name> names = {
      Windows(1, u"Sans Book"), Windows(2, u"Regular"),
      Windows(16, u"Sans"),     Windows(1, u"Sans Book"),  // the same name for another language: listed once
      {1, 0, 1, "Sans Mac"},                               // Macintosh Roman
  };
  const std::string file = FaceAt(0, &names, 0x00010000);
  auto faces = FontFaces::ReadBytes(file);
  ASSERT_TRUE(faces);
  ASSERT_EQ(faces->size(), 1u);
  EXPECT_EQ((*faces)[0].families, (std::vector<std::string>{"Sans Book", "Sans", "Sans Mac"}));
  // Apple's 'true' and CFF's 'OTTO' tags are fonts too.
  EXPECT_EQ(Families(FaceAt(0, &names, 0x74727565)).size(), 3u);
  EXPECT_EQ(Families(FaceAt(0, &names)).size(), 3u);
}

TEST(FontFaces, NamesAreDecodedToUtf8) {
  struct Case {
    const char* what;
    Name name;
    std::string want;
  };
  const Case cases[] = {
      {"Hangul", Windows(1, u"\uBCF8\uACE0\uB515"), "\xEB\xB3\xB8\xEA\xB3\xA0\xEB\x94\x95"},
      {"a surrogate pair", Windows(1, u"A\U0001F600"), "A\xF0\x9F\x98\x80"},
      {"a lone surrogate", Windows(1, std::u16string(u"A") + char16_t(0xD800) + u"B"),
       "A\xEF\xBF\xBD"
       "B"},
      {"an odd last byte", {3, 1, 1, Utf16(u"AB") + std::string(1, '\0')}, "AB"},
      {"the Unicode platform", {0, 3, 1, Utf16(u"Uni")}, "Uni"},
      {"Mac Roman beyond ASCII", {1, 0, 1, "Caf\x8E"}, "Caf\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    const std::vector<Name> names = {c.name};
    EXPECT_EQ(Families(FaceAt(0, &names)), std::vector<std::string>{c.want}) << c.what;
  }
  // Other platforms and Macintosh encodings are not read.
  const std::vector<Name> others = {{2, 0, 1, "ISO"}, {1, 1, 1, "\x82\xa0"}, {3, 1, 4, Utf16(u"Full name")}};
  EXPECT_TRUE(Families(FaceAt(0, &others)).empty());
}

TEST(FontFaces, ACollectionListsEachFaceAndTheFirstOneNamedIsFound) {
  const std::string file = Collection({
      {Windows(1, u"Noto Sans CJK JP")},
      {Windows(1, u"Noto Sans CJK KR Bold"), Windows(16, u"Noto Sans CJK KR")},
      {Windows(1, u"Noto Sans Mono CJK KR")},
      {},
  });
  auto faces = FontFaces::ReadBytes(file);
  ASSERT_TRUE(faces);
  ASSERT_EQ(faces->size(), 4u);
  EXPECT_EQ((*faces)[0].families, std::vector<std::string>{"Noto Sans CJK JP"});
  EXPECT_TRUE((*faces)[3].families.empty());
  EXPECT_EQ(FontFaces::FirstFaceNamed(*faces, "KR"), 1);
  EXPECT_EQ(FontFaces::FirstFaceNamed(*faces, "Mono"), 2);
  EXPECT_EQ(FontFaces::FirstFaceNamed(*faces, "SC"), -1);
  // Only the first kMaxFaces faces of a large collection are read.
  std::vector<std::vector<Name>> many(FontFaces::kMaxFaces + 3, {Windows(1, u"Face")});
  faces = FontFaces::ReadBytes(Collection(many));
  ASSERT_TRUE(faces);
  EXPECT_EQ(faces->size(), FontFaces::kMaxFaces);
}

TEST(FontFaces, WhatIsNotAReadableFontIsRefused) {
  const std::vector<Name> names = {Windows(1, u"Sans")};
  const std::string plain = FaceAt(0, &names);
  const std::string two = Collection({{Windows(1, u"A")}, {Windows(1, u"B")}});
  std::string zeroFaces = two;
  Set32(zeroFaces, 8, 0);
  std::string faceOutside = two;
  Set32(faceOutside, 16, uint32_t(two.size() + 100));
  std::string faceAtHeader = two;  // an offset to the collection header, not to a face
  Set32(faceAtHeader, 12, 0);
  std::string manyTables = plain;  // the directory says more tables than the file holds
  manyTables[4] = '\x7F';
  struct Case {
    const char* what;
    std::string file;
  };
  const Case cases[] = {
      {"empty", ""},
      {"short", plain.substr(0, 8)},
      {"text", "Hello, this is not a font at all"},
      {"no faces", zeroFaces},
      {"the face offsets cut off", two.substr(0, 14)},
      {"a face past the end", faceOutside},
      {"a face at the header", faceAtHeader},
      {"the table directory cut off", plain.substr(0, 30)},
      {"more tables than there are", manyTables},
  };
  for (const Case& c : cases) EXPECT_FALSE(FontFaces::ReadBytes(c.file)) << c.what;
}

TEST(FontFaces, ABrokenNameTableLeavesTheFaceWithoutThoseNames) {
  const std::vector<Name> names = {Windows(1, u"Good"), Windows(16, u"Bad")};
  const std::string file = FaceAt(0, &names);
  const size_t nameDir = 12 + 16;          // the second directory entry
  const size_t nameAt = 12 + 2 * 16 + 54;  // the name table, after 'head'
  const size_t secondRecord = nameAt + 6 + 12;
  std::string stringOutside = file;  // the second name's text lies past its table
  stringOutside[secondRecord + 10] = '\x7F';
  std::string tableOutside = file;
  Set32(tableOutside, nameDir + 8, uint32_t(file.size() + 10));
  std::string tooManyRecords = file;  // records that would run past the table are not read
  tooManyRecords[nameAt + 2] = '\x7F';
  EXPECT_EQ(Families(stringOutside), std::vector<std::string>{"Good"});
  EXPECT_TRUE(Families(tableOutside).empty());
  EXPECT_EQ(Families(tooManyRecords), (std::vector<std::string>{"Good", "Bad"}));
  // A face without a name table is still a face.
  auto faces = FontFaces::ReadBytes(FaceAt(0, nullptr));
  ASSERT_TRUE(faces);
  EXPECT_EQ(faces->size(), 1u);
  EXPECT_TRUE((*faces)[0].families.empty());
}

}  // namespace
