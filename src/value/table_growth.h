// How far the value tables grow: half the numbers (rounded up) where they
// fit, and at least half rounded down, so that one side of every split of
// a larger part is tabled; never all of them, so that the root is always a
// query; one number more at a time while the tables cost less than the
// searches they save, as far as the budgets allow. The same for the spans
// of one order and the sub-multisets of every order: `Parts` is the
// query's (query.h).
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>

#include "value/value_limits.h"

/// Rough figures of a query over tables up to `longest` numbers, memoised
/// by part: the distinct values of a part are counted where its table is
/// built, else guessed from its candidates (about half are distinct).
template <typename Parts>
class TableCost {
 public:
  using Part = typename Parts::Part;

  TableCost(const Parts& parts, int longest) : parts_(parts), longest_(longest) {}

  double distinct_values(Part part) {
    if (parts_.count(part) <= parts_.longest()) {
      return static_cast<double>(parts_.table(part).values.size());
    }
    auto [it, fresh] = distinct_.try_emplace(part, 0.0);
    if (!fresh) return it->second;
    double candidates = 0;
    parts_.for_each_split(part, [&](uint32_t, Part l, Part r) {
      candidates += 4.0 * distinct_values(l) * distinct_values(r);
    });
    return distinct_[part] = candidates / 2;
  }

  // Preimage searches of a query over the part: every value of a tabled
  // side is tried, and about half of the tries on a larger side go on into
  // it.
  double searches(Part part) {
    if (parts_.count(part) <= longest_) return 0;
    auto found = searches_.find(part);
    if (found != searches_.end()) return found->second;
    double total = 0;
    parts_.for_each_split(part, [&](uint32_t, Part l, Part r) {
      bool left_tabled = parts_.count(l) <= longest_;
      bool right_tabled = parts_.count(r) <= longest_;
      if (left_tabled && right_tabled) {
        total += 4 * std::min(distinct_values(l), distinct_values(r));
      } else if (left_tabled) {
        total += 4 * distinct_values(l) * (1 + searches(r) / 2);
      } else {
        total += 4 * distinct_values(r) * (1 + searches(l) / 2);
      }
    });
    return searches_[part] = total;
  }

 private:
  const Parts& parts_;
  int longest_;
  std::map<Part, double> distinct_;
  std::map<Part, double> searches_;
};

/// Whether tables one number larger, whose build tries `candidates` steps,
/// pay for themselves. Measured on 11 to 16 numbers, a candidate step of
/// the build costs about four preimage searches, and searches() counts
/// about a quarter of the searches made, so the two figures compare as
/// they stand. Tables with derivations also make answers cheaper to
/// expand, hence their margin; tables of values alone make them dearer.
template <typename Parts>
bool worth_growing(const Parts& parts, typename Parts::Part whole, uint64_t candidates,
                   const ValueTableLimits& limits) {
  int longest = parts.longest();
  double margin = candidates <= limits.derivation_budget ? 1.5 : 1.0;
  return static_cast<double>(candidates) + TableCost<Parts>(parts, longest + 1).searches(whole) <
         margin * TableCost<Parts>(parts, longest).searches(whole);
}

/// Grows the tables of n numbers one number at a time, up to the size the
/// limits set or, by cost, while pays(next) says that size pays; a size
/// that fits(next) refuses is never built. Sizes past the derivation budget
/// hold values alone. False when even half the numbers, rounded down, do
/// not fit.
template <typename Tables, typename Fits, typename Pays>
bool grow_tables(Tables* tables, int n, const ValueTableLimits& limits, int threads, Fits fits,
                 Pays pays) {
  int least = (n + 1) / 2;
  int most = std::max(1, n - 1);
  int wanted = limits.longest > 0 ? std::clamp(limits.longest, least, most) : 0;
  while (tables->longest() < most) {
    int next = tables->longest() + 1;
    if (!fits(next)) return tables->longest() >= n / 2;
    if (tables->longest() >= least) {
      if (wanted > 0 && tables->longest() >= wanted) break;
      if (wanted == 0 && !pays(next)) break;
    }
    tables->grow(tables->candidates(next) <= limits.derivation_budget, threads);
  }
  return true;
}
