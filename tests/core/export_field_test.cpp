// How the export writes a field, so that a spreadsheet reads back the text
// the lists show: the rule spelled out here, on its own, against the
// program's writer for one field and for whole export texts.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "framework/core/RowStore.h"
#include "records/Record.h"
#include "records/Results.h"

namespace {

// The rule: an address whose first character other than white space (tab,
// LF, VT, FF, CR, space, the no-break space) is = + - @ gets an apostrophe
// in front of it all; then a field holding a double quote, a tab, a CR or a
// LF is quoted, its double quotes doubled.
std::string spelledOut(const std::string& text, int column) {
  std::string t = text;
  std::string rest = t;
  for (;;) {
    if (!rest.empty() && std::string("\t\n\v\f\r ").find(rest[0]) != std::string::npos) rest.erase(0, 1);
    else if (rest.starts_with("\xC2\xA0")) rest.erase(0, 2);
    else break;
  }
  if (column >= records::kAddr1 && !rest.empty() && std::string("=+-@").find(rest[0]) != std::string::npos) t = "'" + t;
  if (t.find_first_of("\"\t\r\n") == std::string::npos) return t;
  std::string q = "\"";
  for (const char c : t) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

std::string written(const std::string& text, int column) {
  std::string out = "<";  // what the field is appended to stays
  records::AppendExportField(out, text, column);
  return out;
}

}  // namespace

TEST(ExportField, WrittenSoThatASpreadsheetReadsItBack) {
  struct Case {
    std::string text;
    int column;
    std::string want;
  };
  const Case cases[] = {
      {"Rue B", records::kAddr1, "Rue B"},
      {"", records::kAddr1, ""},
      {"\"Le Zinc", records::kAddr1, "\"\"\"Le Zinc\""},
      {"Bar \"Chez L\xC3\xA9on\"", records::kAddr2, "\"Bar \"\"Chez L\xC3\xA9on\"\"\""},
      {"\"", records::kAddr3, "\"\"\"\""},
      {"A\tB", records::kAddr1, "\"A\tB\""},
      {"C\rD", records::kAddr2, "\"C\rD\""},
      {"E\nF", records::kAddr3, "\"E\nF\""},
      {"=1+2", records::kAddr1, "'=1+2"},
      {"+33 1", records::kAddr2, "'+33 1"},
      {"-12 rue", records::kAddr3, "'-12 rue"},
      {"@home", records::kAddr1, "'@home"},
      {"a=b", records::kAddr1, "a=b"},
      {"Saint-Denis", records::kAddr1, "Saint-Denis"},
      {"=HYPERLINK(\"http://x/\"&A1;\"clic\")", records::kAddr1, "\"'=HYPERLINK(\"\"http://x/\"\"&A1;\"\"clic\"\")\""},
      {"'abc", records::kAddr1, "'abc"},  // no formula start: as it is
      // White space in front, which some spreadsheets trim before they
      // decide: the apostrophe goes before it all.
      {" =1+2", records::kAddr1, "' =1+2"},
      {"\t=1+2", records::kAddr2, "\"'\t=1+2\""},
      {"\r=1+2", records::kAddr3, "\"'\r=1+2\""},
      {"\n=1+2", records::kAddr1, "\"'\n=1+2\""},
      {"\xC2\xA0=1+2", records::kAddr1, "'\xC2\xA0=1+2"},
      {" =HYPERLINK(\"http://x/\";\"x\")", records::kAddr2, "\"' =HYPERLINK(\"\"http://x/\"\";\"\"x\"\")\""},
      {"\v\f -2", records::kAddr3, "'\v\f -2"},
      {" \xC2\xA0 \xC2\xA0@x", records::kAddr1, "' \xC2\xA0 \xC2\xA0@x"},
      {" \t\r\n+", records::kAddr1, "\"' \t\r\n+\""},
      // White space alone, or before anything else, or a character that is
      // not the no-break space: as it is.
      {"   ", records::kAddr1, "   "},
      {"\xC2\xA0", records::kAddr1, "\xC2\xA0"},
      {" Rue =B", records::kAddr1, " Rue =B"},
      {"\xC2\xA9=", records::kAddr1, "\xC2\xA9="},
      {"\x08=1", records::kAddr1, "\x08=1"},
      {" -1.25", records::kLon1, " -1.25"},
      // Coordinates and the code texts are not addresses.
      {"-1.25", records::kLon1, "-1.25"},
      {"-0.00001", records::kLat2, "-0.00001"},
      {"(3) Favoris", records::kType, "(3) Favoris"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(written(c.text, c.column), "<" + c.want) << c.text;
    EXPECT_EQ(c.want, spelledOut(c.text, c.column)) << c.text;
  }
}

// A field is looked at many bytes at a time: a character that breaks a
// cell is found wherever it stands, in fields of every length around those
// steps, and nothing else makes a field quoted.
TEST(ExportField, FoundAtEveryPlaceInFieldsOfEveryLength) {
  for (size_t n = 1; n <= 40; ++n)
    for (size_t at = 0; at < n; ++at)
      for (const char c : {'\t', '\n', '\r', '"', ' ', '\'', '\x08', '\x0b', '\x0c', '!', '#', '\xC3'}) {
        std::string text(n, 'x');
        text[at] = c;
        EXPECT_EQ(written(text, records::kAddr2), "<" + spelledOut(text, records::kAddr2))
            << n << " " << at << " " << int(c);
      }
}

// The export texts of stored rows: each field written by the rule, the
// header, a carriage return before each record and nothing after the last.
TEST(ExportField, ExportTextsOfStoredRows) {
  const std::vector<std::array<std::string, records::kFieldCount>> rows = {
      {"(3) No de rue", "(5) Saisie par adresse", "-1.25", "45.5", "2.1", "48.2", "\"Le Zinc", "=1+2", "E\nF"},
      {"(1) centre ville", "(3) Favoris", "2.2", "-45.5", "2.1", "48.2", "Rue B", "", ""},
      {"(3) No de rue", "(6) Saisie \xC3\xA0 partir du POI", "2.3", "45.5", "2.1", "48.2",
       std::string(37, 'y') + "\t" + std::string(20, 'z'), "@home", "Bar \"Chez L\xC3\xA9on\""},
  };
  auto store = std::make_shared<fw::RowStore>(records::kFieldCount);
  std::vector<fw::RowStore::Id> ids;
  std::string want = records::EnteteTabule;
  for (const auto& r : rows) {
    ids.push_back(store->append([&](int c) { return std::string_view(r[static_cast<size_t>(c)]); }));
    std::string line = "\r";
    for (int c = 0; c < records::kFieldCount; ++c) line += (c ? "\t" : "") + spelledOut(r[static_cast<size_t>(c)], c);
    records::RecordTexts texts;
    texts.text = r;
    EXPECT_EQ(records::RecordLine(texts), line);
    want += line;
  }
  records::ExportView view;
  view.append(store, ids);
  EXPECT_EQ(view.withHeader(), want);
  view.putHeaderInFront();
  EXPECT_EQ(view.str(), want);

  // Rows of a store that another store follows are written out as text of
  // their own when the other's rows come, by the same rule.
  auto other = std::make_shared<fw::RowStore>(records::kFieldCount);
  const fw::RowStore::Id last = other->append([&](int c) { return std::string_view(rows[2][static_cast<size_t>(c)]); });
  records::ExportView split;
  split.append(store, std::span(ids).first(2));
  split.append(other, std::span(&last, 1));
  EXPECT_EQ(split.withHeader(), want);
}
