#include "value/every_order_search.h"

#include <algorithm>
#include <unordered_map>

#include "threads/sorted_runs.h"
#include "value/value_query.h"

namespace {

// The sub-multisets as the query's parts.
struct MultisetParts {
  using Part = uint32_t;
  const MultisetTables& tables;

  int longest() const { return tables.longest(); }
  int count(uint32_t id) const { return tables.numbers().count(id); }
  const ValueTable& table(uint32_t id) const { return tables.table(id); }
  PartSplit<uint32_t> split(uint32_t id, uint32_t left) const { return {left, id - left}; }
  template <typename Visit>
  void for_each_split(uint32_t id, Visit visit) const {
    tables.numbers().for_each_split(
        id, [&](uint32_t left, uint32_t right) { visit(left, left, right); });
  }
  PartFormula leaf(uint32_t id, double value) const {
    return number_formula(static_cast<uint64_t>(tables.numbers().rank_of_number(id)), value);
  }
  // The first numbers of an order are the left part's, or all of the left
  // part's numbers are among them.
  bool may_begin(uint32_t left, OrderPrefix prefix) const {
    const NumberMultiset& numbers = tables.numbers();
    int count = numbers.count(left);
    OrderPrefix shared = prefix.head(count);
    uint32_t begun = 0;
    for (int i = 0; i < shared.length; ++i) {
      begun += numbers.id_of_rank(static_cast<int>(
          shared.key >> (kRankBits * (shared.length - 1 - i)) & ((1u << kRankBits) - 1)));
    }
    return count >= prefix.length ? numbers.within(begun, left) : begun == left;
  }
};

struct OrderSink final : FormulaSink {
  OrderSink(std::vector<OrderedFormula>* formulas, Held* held, uint64_t first_order,
            uint64_t last_order, int n, bool drop_plain_repeats)
      : formulas(formulas),
        held(held),
        first_order(first_order),
        last_order(last_order),
        n(n),
        drop_plain_repeats(drop_plain_repeats) {}

  std::vector<OrderedFormula>* formulas;
  Held* held;
  uint64_t first_order;
  uint64_t last_order;
  int n;
  bool drop_plain_repeats;

  void put(PartFormula formula, double) override {
    if (formula.order < first_order || formula.order > last_order) return;
    if (drop_plain_repeats && surely_repeats(formula, n)) return;
    formulas->push_back({formula.order, formula.row_code, formula.ope_index});
    held->add(1);
  }
};

// Rough figures for the choice of the largest tabled size, as for spans
// (table_length.cc), memoised by sub-multiset: the distinct values of one
// are counted where its table is built, else guessed from its candidates.
class CostModel {
 public:
  CostModel(const MultisetTables& tables, int longest) : tables_(tables), longest_(longest) {}

  double distinct_values(uint32_t id) {
    const NumberMultiset& numbers = tables_.numbers();
    if (numbers.count(id) <= tables_.longest()) {
      return static_cast<double>(tables_.table(id).values.size());
    }
    auto [it, fresh] = distinct_.try_emplace(id, 0.0);
    if (!fresh) return it->second;
    double candidates = 0;
    numbers.for_each_split(id, [&](uint32_t l, uint32_t r) {
      candidates += 4.0 * distinct_values(l) * distinct_values(r);
    });
    return distinct_[id] = candidates / 2;
  }

  // Preimage searches of a query over id with tables up to longest_.
  double searches(uint32_t id) {
    const NumberMultiset& numbers = tables_.numbers();
    if (numbers.count(id) <= longest_) return 0;
    auto found = searches_.find(id);
    if (found != searches_.end()) return found->second;
    double total = 0;
    numbers.for_each_split(id, [&](uint32_t l, uint32_t r) {
      bool left_tabled = numbers.count(l) <= longest_;
      bool right_tabled = numbers.count(r) <= longest_;
      if (left_tabled && right_tabled) {
        total += 4 * std::min(distinct_values(l), distinct_values(r));
      } else if (left_tabled) {
        total += 4 * distinct_values(l) * (1 + searches(r) / 2);
      } else {
        total += 4 * distinct_values(r) * (1 + searches(l) / 2);
      }
    });
    return searches_[id] = total;
  }

 private:
  const MultisetTables& tables_;
  int longest_;
  std::unordered_map<uint32_t, double> distinct_;
  std::unordered_map<uint32_t, double> searches_;
};

double query_cost(const MultisetTables& tables, int longest) {
  return CostModel(tables, longest).searches(tables.numbers().whole());
}

// Within the budget of candidate steps, and the values kept within the
// memory budget, guessed from the share of the candidates that were
// distinct one size smaller.
bool fits(const MultisetTables& tables, int count, const ValueTableLimits& limits) {
  uint64_t candidates = tables.candidates(count);
  if (candidates > limits.every_order_value_budget ||
      tables.most_candidates(count) > kMostMultisetTableValues) {
    return false;
  }
  double distinct_share = 1;
  if (count > 2) {
    distinct_share = static_cast<double>(tables.values(count - 1)) /
                     static_cast<double>(std::max<uint64_t>(1, tables.candidates(count - 1)));
  }
  return distinct_share * static_cast<double>(candidates) * sizeof(double) <=
         static_cast<double>(limits.every_order_value_bytes);
}

}  // namespace

// Tables of at least half the numbers, so that one part of every split of
// a larger sub-multiset is a table; larger while that pays, as for spans.
bool grow_every_order_tables(MultisetTables* tables, const ValueTableLimits& limits,
                             int threads) {
  int n = tables->numbers().size();
  int least = (n + 1) / 2;
  int most = std::max(1, n - 1);
  int wanted = limits.longest > 0 ? std::clamp(limits.longest, least, most) : 0;
  while (tables->longest() < most) {
    int next = tables->longest() + 1;
    if (!fits(*tables, next, limits)) return tables->longest() >= least;
    if (tables->longest() >= least) {
      if (wanted > 0 && tables->longest() >= wanted) break;
      if (wanted == 0) {
        uint64_t candidates = tables->candidates(next);
        double margin = candidates <= limits.derivation_budget ? 1.5 : 1.0;
        if (static_cast<double>(candidates) + query_cost(*tables, next) >=
            margin * query_cost(*tables, tables->longest())) {
          break;
        }
      }
    }
    tables->grow(tables->candidates(next) <= limits.derivation_budget, threads);
  }
  return true;
}

namespace {

// The sub-multiset of the numbers of these ranks.
uint32_t id_of_ranks(const NumberMultiset& numbers, const std::vector<int>& ranks) {
  uint32_t id = 0;
  for (int rank : ranks) id += numbers.id_of_rank(rank);
  return id;
}

// The window's orders: the prefix, then the rest of the numbers ascending
// for the first one, descending for the last.
uint64_t window_end(const NumberMultiset& numbers, const std::vector<int>& prefix, bool last) {
  std::vector<int> ranks = prefix;
  uint32_t rest = numbers.whole() - id_of_ranks(numbers, prefix);
  for (int r = 0; r < numbers.distinct(); ++r) {
    int rank = last ? numbers.distinct() - 1 - r : r;
    ranks.insert(ranks.end(), numbers.copies(rest, rank), rank);
  }
  return numbers.order_key(ranks);
}

}  // namespace

std::vector<OrderWindow> split_window(const NumberMultiset& numbers, const OrderWindow& window) {
  std::vector<OrderWindow> windows;
  uint32_t rest = numbers.whole() - id_of_ranks(numbers, window.prefix);
  for (int rank = 0; rank < numbers.distinct(); ++rank) {
    if (numbers.copies(rest, rank) == 0) continue;
    OrderWindow next{window.prefix, window.from};
    next.prefix.push_back(rank);
    if (window_end(numbers, next.prefix, true) >= window.from) windows.push_back(std::move(next));
  }
  return windows;
}

std::optional<std::vector<OrderedFormula>> find_every_order(const MultisetTables& tables,
                                                            double answer,
                                                            const OrderWindow& window,
                                                            bool drop_plain_repeats,
                                                            uint64_t formula_budget, int threads) {
  const NumberMultiset& numbers = tables.numbers();
  int n = numbers.size();
  uint64_t first = std::max(window.from, window_end(numbers, window.prefix, false));
  uint64_t last = window_end(numbers, window.prefix, true);
  OrderPrefix prefix{numbers.order_key(window.prefix), static_cast<int>(window.prefix.size())};
  std::optional<std::vector<std::vector<OrderedFormula>>> lists = query_root<OrderedFormula>(
      MultisetParts{tables}, numbers.whole(), answer, formula_budget, threads, 0,
      [&](int, std::vector<OrderedFormula>* formulas, Held* held) {
        return OrderSink{formulas, held, first, last, n, drop_plain_repeats};
      },
      prefix);
  if (!lists) return std::nullopt;
  return sorted_together(&*lists, threads);
}
