/*
 * Walks a hexadecimal text record by record for Collect. The first call to Next only finds the
 * first marker and reports the bytes read. Each later call decodes the record at the current match
 * and then seeks the next marker. A call after the last match reports the end. In the character
 * form, each record that stops short is tallied by cause, and Faults adds counts taken over the
 * whole text.
 */
#include "HexTextRecords.h"

#include "records/HexText.h"

namespace records {

template <class Char>
HexTextRecords<Char>::HexTextRecords(std::basic_string_view<Char> text)
    : HexTextRecords(text, RunEnd::Done, text.size()) {}

template <class Char>
HexTextRecords<Char>::HexTextRecords(std::basic_string_view<Char> text, RunEnd textEnd, uint64_t bytes)
    : text_(text), textEnd_(textEnd), bytes_(bytes) {}

template <class Char>
Found HexTextRecords<Char>::Next() {
  constexpr size_t npos = std::basic_string_view<Char>::npos;
  if (!started_) {
    started_ = true;
    // Made from a file whose first read failed: there was nothing to search.
    if (text_.empty() && textEnd_ != RunEnd::Done) {
      match_ = npos;
      return Found::Ended(textEnd_, 0);
    }
    match_ = FindHexMarker(text_, 0);
    if constexpr (kPasted) endRun_ = TextEndRun(text_);
    // Counted as the run's end counts it: the text's own source.
    return Found::ReadSoFar(bytes_);
  }
  if (match_ == npos) return Found::Ended(textEnd_, bytes_);
  fw::MemoryBlock bytes;
  if constexpr (kPasted) {
    HexCut cut = HexCut::None;
    bytes = HexRecordBytes(text_, match_, endRun_, cut);
    switch (cut) {
      case HexCut::None: break;
      case HexCut::TextEnd: ++cuts_.endCutRecords; break;
      case HexCut::Separator: ++cuts_.cutRecords; break;
      // A cut by a foreign character counts among cutRecords and again in cutByOther.
      case HexCut::Other:
        ++cuts_.cutRecords;
        ++cuts_.cutByOther;
        break;
    }
  } else {
    bytes = HexRecordBytes(text_, match_);
  }
  Found f = Found::Of(DecodeRecord(bytes, 0, Decoder::MainWindow));
  // The search resumes after the whole pattern, so a marker overlapping this one's pattern is
  // never found, while one inside the record's later bytes still is.
  match_ = FindHexMarker(text_, match_ + kPatternLength);
  return f;
}

template <class Char>
template <std::same_as<char32_t> C>
HexTextFaults HexTextRecords<Char>::Faults() const {
  // Holds only the records Next has read so far.
  HexTextFaults f = cuts_;
  f.splitMarkers = CountSplitMarkers(text_);
  f.otherCharacters = CountOtherCharacters(text_);
  return f;
}

template class HexTextRecords<char>;
template class HexTextRecords<char32_t>;
// A member template: the class's instantiation leaves it out.
template HexTextFaults HexTextRecords<char32_t>::Faults() const;

std::vector<RecordTexts> FindRecordsInHexText(std::u32string_view text) {
  HexTextRecords<char32_t> src(text);
  return Collect(src);
}

std::vector<RecordTexts> FindRecordsInHexText(std::string_view text) {
  HexTextRecords<char> src(text);
  return Collect(src);
}

}  // namespace records
