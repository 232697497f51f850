#include "Results.h"

#include <sys/mman.h>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "framework/core/Text.h"
#include "records/Search.h"

namespace records {

const std::string EnteteTabule =
    "Précision\tType\tLongitude 1\tLatitude 1\tLongitude 2\tLatitude 2\tAdresse 1\tAdresse 2\tAdresse 3";

namespace {
// What a spreadsheet takes for the start of a formula. Some (Gnumeric)
// trim the white space in front of a field before they decide what it is,
// the no-break space (Windows-1252's A0, stored as UTF-8) among it.
bool StartsFormula(std::string_view text, int column) {
  if (column < kAddr1) return false;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || (c >= '\t' && c <= '\r')) ++i;
    else if (c == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xA0') i += 2;
    else return c == '=' || c == '+' || c == '-' || c == '@';
  }
  return false;
}

// What would end the cell or the row, or open a quoted cell.
constexpr bool BreaksCell(char c) { return c == '\t' || c == '\n' || c == '\r' || c == '"'; }

// Whether any byte of the word breaks a cell: a byte is zero after the
// exclusive or with it spread over the word. Exact for "any".
constexpr uint64_t kOnes = 0x0101010101010101u;
constexpr bool AnyZeroByte(uint64_t x) { return ((x - kOnes) & ~x & (kOnes << 7)) != 0; }
inline bool WordBreaksCell(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return AnyZeroByte(w ^ (kOnes * '\t')) || AnyZeroByte(w ^ (kOnes * '\n')) || AnyZeroByte(w ^ (kOnes * '\r')) ||
         AnyZeroByte(w ^ (kOnes * '"'));
}

#if defined(__SSE2__)
bool SixteenBreakCell(const char* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i tabOrLf = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\t')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
  const __m128i crOrQuote = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(v, _mm_set1_epi8('"')));
  return _mm_movemask_epi8(_mm_or_si128(tabOrLf, crOrQuote)) != 0;
}
#endif

// Every export text is written out whole, a million rows at times: the
// fields are looked at many bytes at a time (the last ones overlapping the
// ones before), almost none needing more.
inline bool HasBreak(std::string_view text) {
  const size_t n = text.size();
#if defined(__SSE2__)
  if (n >= 16) {
    for (size_t i = 0; i + 16 < n; i += 16)
      if (SixteenBreakCell(text.data() + i)) return true;
    return SixteenBreakCell(text.data() + n - 16);
  }
#endif
  if (n < 8) {
    for (const char c : text)
      if (BreaksCell(c)) return true;
    return false;
  }
  for (size_t i = 0; i + 8 < n; i += 8)
    if (WordBreaksCell(text.data() + i)) return true;
  return WordBreaksCell(text.data() + n - 8);  // the last eight, overlapping
}
}  // namespace

void AppendExportField(std::string& out, std::string_view text, int column) {
  const bool apostrophe = StartsFormula(text, column);
  if (!HasBreak(text)) {
    if (apostrophe) out += '\'';
    out += text;
    return;
  }
  out += '"';
  if (apostrophe) out += '\'';
  // Rare: such a field is written a character at a time.
  for (const char c : text) {
    out += c;
    if (c == '"') out += '"';
  }
  out += '"';
}

std::string RecordLine(const RecordTexts& r) {
  std::string line = "\r";
  for (int c = 0; c < kFieldCount; ++c) {
    if (c > 0) line += '\t';
    AppendExportField(line, r.text[c], c);
  }
  return line;
}

// ---- ExportView ------------------------------------------------------------

static_assert(kFieldCount <= 16, "a row's fields needing care are bits of a 16-bit mask");

size_t ExportView::rowBytes(Careful& careful) const {
  careful.assign(rows_.size(), 0);
  size_t n = 0;
  for (size_t r = 0; r < rows_.size(); ++r) {
    n += kFieldCount;  // the carriage return and the tabs
    store_->forEachCell(rows_[r], [&](int c, std::string_view t) {
      n += t.size();
      const bool apostrophe = StartsFormula(t, c), quoted = HasBreak(t);
      if (!apostrophe && !quoted) return;
      // What AppendExportField adds to the text.
      careful[r] |= static_cast<uint16_t>(1u << c);
      n += apostrophe;
      if (quoted) n += 2 + static_cast<size_t>(std::count(t.begin(), t.end(), '"'));
    });
  }
  return n;
}

void ExportView::writeRows(std::string& out, const Careful& careful) const {
  for (size_t r = 0; r < rows_.size(); ++r) {
    out += '\r';
    store_->forEachCell(rows_[r], [&](int c, std::string_view t) {
      if (c > 0) out += '\t';
      if (careful[r] >> c & 1) AppendExportField(out, t, c);
      else out += t;
    });
  }
}

std::string ExportView::written(size_t headers) const {
  Careful careful;
  const size_t size = headers * EnteteTabule.size() + text_.size() + rowBytes(careful);
  std::string out;
  out.reserve(size);
  for (size_t h = 0; h < headers; ++h) out += EnteteTabule;
  out += text_;
  writeRows(out, careful);
  // Reserved exactly: a million rows' text must not grow in one step.
  assert(out.size() == size);
  return out;
}

std::string ExportView::str() const { return written(headers_); }

std::string ExportView::withHeader() const {
  if (empty()) return {};
  bool hasHeader = headers_ > 0;
  if (!hasHeader && text_.size() >= EnteteTabule.size())
    hasHeader = text_.compare(0, EnteteTabule.size(), EnteteTabule) == 0;
  // Text shorter than the header that begins it, with row lines after:
  // those start with a carriage return, which no header holds.
  return written(hasHeader ? headers_ : 1);
}

void ExportView::clear() {
  headers_ = 0;
  std::string().swap(text_);
  rows_ = {};
  store_.reset();
}

std::shared_ptr<void> ExportView::takeStore() {
  auto held = std::make_shared<std::pair<std::shared_ptr<const fw::RowStore>, fw::ChunkedVector<fw::RowStore::Id>>>(
      std::move(store_), std::move(rows_));
  clear();
  return held;
}

void ExportView::append(const std::shared_ptr<const fw::RowStore>& store, std::span<const fw::RowStore::Id> rows) {
  if (rows.empty()) return;
  rows_.reserveMore(rows.size());
  if (store != store_) {
    if (!rows_.empty()) {
      // Rows of another store: their lines become text of their own.
      std::string lines;
      Careful careful;
      lines.reserve(rowBytes(careful));
      writeRows(lines, careful);
      text_ += lines;
      rows_ = {};
      rows_.reserveMore(rows.size());
    }
    store_ = store;
  }
  for (fw::RowStore::Id id : rows) rows_.push_back(id);
}

// ---- the step ----------------------------------------------------------------

namespace {
// Address space the batch and the views' own growth may need: the list
// views keep a few bytes per row and grow that in one step, which must not
// be where memory runs out (the toolkit does not survive it). Mapped as the
// allocator maps a block this large, and never touched: asking costs the
// same whatever the size.
void tryRoomFor(size_t rowsHeld) {
  const size_t bytes = (size_t{32} << 20) + rowsHeld * 32;
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  ::munmap(p, bytes);
}
}  // namespace

void ajoutePoints(ResultsHost& host, std::span<const RecordTexts> batch, Lists lists) {
  if (batch.empty()) return;
  const std::shared_ptr<fw::RowStore> store = host.Store();
  // Tried again each time the store passes a multiple of a batch's rows:
  // what is added in between is far below the margin tried.
  const size_t held = store->size();
  if (held == 0 || held / kBatch != (held + batch.size()) / kBatch) tryRoomFor(held);
  // Every allocation of the step comes before anything shows the batch.
  store->reserveRows(batch.size());
  std::vector<fw::RowStore::Id> all, unique;
  all.reserve(batch.size());
  for (const RecordTexts& r : batch)
    all.push_back(store->append([&r](int c) { return std::string_view(r.text[static_cast<size_t>(c)]); }));
  const bool both = lists == Lists::Both;
  host.Pressepapier(0).reserveMore(all.size());
  if (both) {
    host.Pressepapier(1).reserveMore(all.size());
    host.AppendNewPoints(all, unique);
  }
  host.AppendRows(all);
  host.Pressepapier(0).append(store, all);
  if (both) host.Pressepapier(1).append(store, unique);
  host.ShowRecord(batch.back());
  if (both) host.NameTab(1);
}

void ClosingStep(ResultsHost& host) {
  host.Pressepapier(0).putHeaderInFront();
  host.Pressepapier(1).putHeaderInFront();
}

}  // namespace records
