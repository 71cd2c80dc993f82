#include "core/row_codes.h"

#include <algorithm>
#include <array>

uint64_t row_code(const std::vector<int>& row) {
  uint64_t code = 0;
  for (int entry : row) code = code << kRowEntryBits | static_cast<uint64_t>(entry);
  return code;
}

std::vector<int> row_of_code(uint64_t code, int n) {
  std::vector<int> row(n - 1);
  const uint64_t kEntryMask = (uint64_t{1} << kRowEntryBits) - 1;
  for (int c = n - 2; c >= 0; --c, code >>= kRowEntryBits)
    row[c] = static_cast<int>(code & kEntryMask);
  return row;
}

uint64_t last_row_code(int n) {
  std::vector<int> row;
  for (int entry = n - 2; entry >= 0; --entry) row.push_back(entry);
  return row_code(row);
}

namespace {

// The last code of each count of numbers.
const std::array<uint64_t, kMaxNumbers + 1> kLastCodes = [] {
  std::array<uint64_t, kMaxNumbers + 1> codes{};
  for (int n = 2; n <= kMaxNumbers; ++n) codes[n] = last_row_code(n);
  return codes;
}();

}  // namespace

// The joined code is ((left << right_bits) | (right + ones)) << kRowEntryBits:
// it grows with the left code, and within one left code with the right
// one. So the left side's part is the range's top bits; the right side
// is bounded by the range only where every left code of the part is the
// one at an end of the range.
SideCodes split_codes(CodeRange codes, int left_count, int right_count) {
  if (codes.whole()) return {};
  int shift = kRowEntryBits * right_count;
  uint64_t left_lo = codes.lo >> shift;
  uint64_t left_hi = codes.hi >> shift;
  // A side the range does not bound is left whole.
  SideCodes sides{{left_lo, std::min(left_hi, kLastCodes[left_count])}, {}};
  if (sides.left.empty() || sides.left.lo != sides.left.hi) {
    if (left_lo == 0 && left_hi >= kLastCodes[left_count]) sides.left = {};
    return sides;
  }
  int right_bits = kRowEntryBits * (right_count - 1);
  uint64_t mask = (uint64_t{1} << right_bits) - 1;
  uint64_t ones = kRowEntryOnes & mask;
  constexpr uint64_t kEntry = (uint64_t{1} << kRowEntryBits) - 1;
  if (sides.left.lo == left_lo) {
    // The least (left << right_bits) | (right + ones) at or above lo.
    uint64_t least = (codes.lo >> kRowEntryBits) + ((codes.lo & kEntry) != 0);
    if (least >> right_bits != left_lo) return {{1, 0}, {1, 0}};
    sides.right.lo = (least & mask) > ones ? (least & mask) - ones : 0;
  }
  if (sides.left.hi == left_hi) {
    uint64_t most = (codes.hi >> kRowEntryBits) & mask;
    if (most < ones) return {{1, 0}, {1, 0}};
    sides.right.hi = most - ones;
  }
  return sides;
}
