#include "value/span_growth.h"

#include <algorithm>

namespace {

// Distinct values of a span: counted where its table is built, else
// guessed from the candidates (about half of them are distinct).
double distinct_values(const SpanTables& tables, int lo, int count) {
  if (count <= tables.longest()) return static_cast<double>(tables.table(lo, count).values.size());
  double candidates = 0;
  for (int left = 1; left < count; ++left) {
    candidates +=
        4.0 * distinct_values(tables, lo, left) * distinct_values(tables, lo + left, count - left);
  }
  return candidates / 2;
}

// A rough count of the preimage searches of a query over the span with
// tables up to longest numbers: every value of a table side is tried, and
// about half of the tries on a longer side go on into it.
double searches(const SpanTables& tables, int longest, int lo, int count) {
  if (count <= longest) return 0;
  double total = 0;
  for (int left = 1; left < count; ++left) {
    int right = count - left;
    double dl = left <= longest ? distinct_values(tables, lo, left) : 0;
    double dr = right <= longest ? distinct_values(tables, lo + left, right) : 0;
    if (left <= longest && right <= longest) {
      total += 4 * std::min(dl, dr);
    } else if (left <= longest) {
      total += 4 * dl * (1 + searches(tables, longest, lo + left, right) / 2);
    } else {
      total += 4 * dr * (1 + searches(tables, longest, lo, left) / 2);
    }
  }
  return total;
}

// Whether tables one number longer pay for themselves. Measured on 11 to
// 16 numbers, a candidate step of the build costs about four preimage
// searches, and searches() counts about a quarter of the searches made, so
// the two figures compare as they stand. Tables with derivations also make
// answers cheaper to expand, hence their margin; tables of values alone
// make them dearer.
bool worth_growing(const SpanTables& tables, int n, const ValueTableLimits& limits) {
  int longest = tables.longest();
  uint64_t candidates = tables.candidates(longest + 1);
  if (candidates > limits.value_budget) return false;
  double margin = candidates <= limits.derivation_budget ? 1.5 : 1.0;
  return static_cast<double>(candidates) + searches(tables, longest + 1, 0, n) <
         margin * searches(tables, longest, 0, n);
}

}  // namespace

// Tables of at least half the numbers, so that one side of every split of
// a longer span is a table; longer while that pays; never the whole
// arrangement. Tables past the budget for derivations hold values alone.
void grow_span_tables(SpanTables* tables, int n, const ValueTableLimits& limits, int threads) {
  int least = (n + 1) / 2;
  int most = std::max(1, n - 1);
  int wanted = limits.longest > 0 ? std::clamp(limits.longest, least, most) : 0;
  while (tables->longest() < most) {
    if (tables->longest() >= least) {
      if (wanted > 0 && tables->longest() >= wanted) break;
      if (wanted == 0 && !worth_growing(*tables, n, limits)) break;
    }
    tables->grow(tables->candidates(tables->longest() + 1) <= limits.derivation_budget, threads);
  }
  tables->release_buffers();
}
