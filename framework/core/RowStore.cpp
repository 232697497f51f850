/*
 * Packs each row's cells, each a length in 7-bit groups followed by its text, into the last block,
 * and finds a cell by walking its row's lengths.
 */
#include "RowStore.h"

#include <algorithm>

namespace fw {

// Both tables get room first, so commit cannot fail after the text is written; a row larger than 4
// MiB gets a block its own size.
char* RowStore::room(size_t bytes) {
  offsets_.reserveMore(1);
  if (blocks_.empty() || blocks_.back().size - blocks_.back().used < bytes) {
    if (blocks_.size() == blocks_.capacity()) blocks_.reserve(std::max<size_t>(64, 2 * blocks_.size()));
    const size_t size = std::max(kBlock, bytes);
    blocks_.push_back({std::make_unique_for_overwrite<char[]>(size), 0, size});
  }
  return blocks_.back().data.get() + blocks_.back().used;
}

RowStore::Id RowStore::commit(size_t bytes) {
  Block& b = blocks_.back();
  offsets_.push_back((static_cast<uint64_t>(blocks_.size() - 1) << 40) | b.used);
  b.used += bytes;
  return static_cast<Id>(offsets_.size() - 1);
}

std::string_view RowStore::cell(Id row, int column) const {
  if (row >= offsets_.size() || column < 0 || column >= columns_) return {};
  const char* at = rowStart(row);
  for (int c = 0;; ++c) {
    const size_t n = readLength(at);
    if (c == column) return {at, n};
    at += n;
  }
}

}  // namespace fw
