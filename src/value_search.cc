#include "value_search.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "arith.h"
#include "formula.h"
#include "operator_row.h"
#include "preimage.h"
#include "span_tables.h"
#include "written_alike.h"

namespace {

/// A formula over a span: its first row code and its operator row, both
/// over the span's own gaps; the operator at its top (kNumber for a number)
/// and whether it leans left throughout (written_alike.h).
struct Shape {
  uint64_t code;
  uint64_t ops;
  int8_t top;
  bool leans;
};

const Shape kNumberShape{0, 0, kNumber, true};

struct Found {
  Shape shape;
  double value;
};

// 0x11...1 with this many hexadecimal digits (at most 15).
uint64_t ones(int digits) {
  return 0x1111111111111111ull & ((uint64_t{1} << (4 * digits)) - 1);
}

// A grouping whose root splits into sides A and B is first reached by A's
// row, then B's row with every entry one higher (A is one finished operand
// to its left), then 0 for the root's own step. Its operator row is A's,
// the root's operator, B's.
Shape join(Shape left, Operator op, Shape right, int right_count) {
  int right_gaps = right_count - 1;
  return {((left.code << (4 * right_gaps)) | (right.code + ones(right_gaps))) << 4,
          ((left.ops << 2 | op) << (2 * right_gaps)) | right.ops, static_cast<int8_t>(op),
          left.leans && right.leans && leans_over(op, right.top)};
}

struct Span {
  int lo;
  int count;
};

// Thrown when the formulas held pass the budget.
struct TooManyFormulas {};

// Where a query puts the formulas it finds. The root keeps only what the
// lines need, in the smallest form, since answers can number millions, and
// drops at once the formulas that surely repeat an earlier line. Every
// formula held counts against the budget.
struct Sink {
  std::vector<Found>* found = nullptr;
  std::vector<FoundFormula>* formulas = nullptr;
  uint64_t* held = nullptr;
  uint64_t budget = 0;
  uint64_t from_code = 0;
  int n = 0;
  bool drop_plain_repeats = false;

  void put(Shape shape, double value) const {
    if (found) {
      found->push_back({shape, value});
    } else {
      if (shape.code < from_code) return;
      if (drop_plain_repeats && !shape.leans && !has_division(shape.ops, n)) return;
      formulas->push_back({shape.code, shape.ops});
    }
    if (++*held > budget) throw TooManyFormulas{};
  }

  // A sink for the formulas of one side, counted against the same budget.
  Sink side(std::vector<Found>* side_found) const {
    return {side_found, nullptr, held, budget, 0, 0, false};
  }
};

class Query {
 public:
  explicit Query(const SpanTables& tables)
      : tables_(tables), found_(kMaxNumbers), scratch_(2 * kMaxNumbers) {}

  // The formulas of the span whose guarded value lies in [lo, hi].
  void find(Span span, ValueRange range, const Sink& sink, size_t depth = 0) const {
    if (span.count <= tables_.longest()) {
      find_in_table(span, range, sink);
      return;
    }
    for (int left = 1; left < span.count; ++left) {
      Span l{span.lo, left};
      Span r{span.lo + left, span.count - left};
      for (int code = kAdd; code <= kDiv; ++code) {
        Operator op = static_cast<Operator>(code);
        if (fixes_left(l, r)) {
          find_pairs(op, l, Varying::kRight, r, range, sink, depth);
        } else {
          find_pairs(op, r, Varying::kLeft, l, range, sink, depth);
        }
      }
    }
  }

 private:
  // Every value of a table side is tried in turn against the other side:
  // the one side that is a table when the other is longer, else the one
  // with fewer values.
  bool fixes_left(Span l, Span r) const {
    int longest = tables_.longest();
    if (l.count > longest) return false;
    if (r.count > longest) return true;
    return size(l) <= size(r);
  }

  size_t size(Span span) const { return tables_.table(span.lo, span.count).values.size(); }

  void find_in_table(Span span, ValueRange range, const Sink& sink) const {
    const std::vector<double>& values = tables_.table(span.lo, span.count).values;
    auto first = std::lower_bound(values.begin(), values.end(), range.lo);
    auto last = std::upper_bound(first, values.end(), range.hi);
    expand_entries(span, first - values.begin(), last - values.begin(), sink);
  }

  void expand_entries(Span span, size_t first, size_t last, const Sink& sink) const {
    const std::vector<double>& values = tables_.table(span.lo, span.count).values;
    std::vector<Shape> shapes;
    for (size_t entry = first; entry < last; ++entry) {
      shapes.clear();
      expand(span, static_cast<uint32_t>(entry), &shapes);
      for (Shape shape : shapes) sink.put(shape, values[entry]);
    }
  }

  // Appends the formulas of a table entry, from its derivations: the two
  // sides of each derivation are expanded into scratch kept per depth of
  // the expansion, then joined.
  void expand(Span span, uint32_t entry, std::vector<Shape>* out, size_t depth = 0) const {
    for_each_derivation(span, entry, [this, span, out, depth](Derivation derivation) {
      if (derivation.left_count == 0) {
        out->push_back(kNumberShape);
        return;
      }
      Span l{span.lo, derivation.left_count};
      Span r{span.lo + l.count, span.count - l.count};
      std::vector<Shape>& lefts = scratch_[2 * depth];
      std::vector<Shape>& rights = scratch_[2 * depth + 1];
      lefts.clear();
      expand(l, derivation.left, &lefts, depth + 1);
      rights.clear();
      expand(r, derivation.right, &rights, depth + 1);
      for (Shape a : lefts) {
        for (Shape b : rights) out->push_back(join(a, derivation.op, b, r.count));
      }
    });
  }

  // A table of values alone has its entry's derivations found again: the
  // pairs of its sides' values that give the entry's value.
  template <typename Visit>
  void for_each_derivation(Span span, uint32_t entry, Visit visit) const {
    const SpanTable& table = tables_.table(span.lo, span.count);
    if (table.derived) {
      for (uint32_t d = table.starts[entry]; d < table.starts[entry + 1]; ++d) {
        visit(table.derivation(d));
      }
      return;
    }
    double value = table.values[entry];
    for (int left = 1; left < span.count; ++left) {
      Span l{span.lo, left};
      Span r{span.lo + left, span.count - left};
      const std::vector<double>& lv = tables_.table(l.lo, l.count).values;
      const std::vector<double>& rv = tables_.table(r.lo, r.count).values;
      bool left_fixed = lv.size() <= rv.size();
      SortedValues others = tables_.table(left_fixed ? r.lo : l.lo, left_fixed ? r.count : l.count).sorted();
      const std::vector<double>& fixed = left_fixed ? lv : rv;
      for (int code = kAdd; code <= kDiv; ++code) {
        Operator op = static_cast<Operator>(code);
        Varying side = left_fixed ? Varying::kRight : Varying::kLeft;
        SearchHints hints;
        for (uint32_t x = 0; x < fixed.size(); ++x) {
          IndexRanges pre = preimage_among(others, op, side, fixed[x], value, value, &hints);
          for (int k = 0; k < pre.count; ++k) {
            for (size_t y = pre.first[k]; y < pre.last[k]; ++y) {
              uint32_t li = left_fixed ? x : static_cast<uint32_t>(y);
              uint32_t ri = left_fixed ? static_cast<uint32_t>(y) : x;
              if (!apply_operator(op, lv[li], rv[ri]).result) continue;
              visit(Derivation{static_cast<uint8_t>(left), op, li, ri});
            }
          }
        }
      }
    }
  }

  // For each value x of the fixed side, the other side is asked for the
  // exact preimage of the range; each pair found is checked once more
  // with the guarded operation, which the preimage leaves out.
  void find_pairs(Operator op, Span fixed, Varying side, Span varying, ValueRange range,
                  const Sink& sink, size_t depth) const {
    const std::vector<double>& values = tables_.table(fixed.lo, fixed.count).values;
    bool tabled = varying.count <= tables_.longest();
    SortedValues others{};
    if (tabled) others = tables_.table(varying.lo, varying.count).sorted();
    std::vector<Found>& ys = found_[depth];
    ys.clear();
    std::vector<Shape> fixed_shapes;
    SearchHints hints;
    bool right = side == Varying::kRight;
    for (uint32_t entry = 0; entry < values.size(); ++entry) {
      double x = values[entry];
      *sink.held -= ys.size();
      ys.clear();
      if (tabled) {
        IndexRanges pre = preimage_among(others, op, side, x, range.lo, range.hi, &hints);
        for (int k = 0; k < pre.count; ++k) {
          expand_entries(varying, pre.first[k], pre.last[k], sink.side(&ys));
        }
      } else {
        Preimage pre = preimage(op, side, x, range.lo, range.hi);
        for (int k = 0; k < pre.count; ++k) {
          find(varying, pre.ranges[k], sink.side(&ys), depth + 1);
        }
      }
      fixed_shapes.clear();
      for (const Found& y : ys) {
        DoubleResult r = right ? apply_operator(op, x, y.value) : apply_operator(op, y.value, x);
        if (!r.result) continue;
        if (!(r.num >= range.lo && r.num <= range.hi)) {
          throw std::logic_error("a preimage let a value through that misses its range");
        }
        if (fixed_shapes.empty()) expand(fixed, entry, &fixed_shapes);
        for (Shape f : fixed_shapes) {
          sink.put(right ? join(f, op, y.shape, varying.count) : join(y.shape, op, f, fixed.count),
                   r.num);
        }
      }
    }
    *sink.held -= ys.size();
  }

  const SpanTables& tables_;
  // Scratch kept for the whole query, so that it grows once: the formulas
  // of the other side, one list per depth of the query, and two lists per
  // depth of an expansion. Neither depth reaches the count of numbers.
  mutable std::vector<std::vector<Found>> found_;
  mutable std::vector<std::vector<Shape>> scratch_;
};

}  // namespace

std::optional<std::vector<FoundFormula>> find_by_value(const std::vector<double>& par,
                                                       double answer, uint64_t from_code,
                                                       bool drop_plain_repeats,
                                                       const ValueLimits& limits, int threads) {
  int n = static_cast<int>(par.size());
  SpanTables tables(par);
  grow_tables(&tables, n, limits.tables);
  std::vector<FoundFormula> formulas;
  // Room for as many formulas as n numbers have operator rows under four
  // groupings, within the budget, so that the answers of a long input are
  // seldom copied as they grow: address space only, until filled.
  try {
    formulas.reserve(std::min(limits.formula_budget, 4 * operator_rows(n)));
  } catch (const std::bad_alloc&) {
  }
  uint64_t held = 0;
  Sink root{nullptr, &formulas, &held, limits.formula_budget, from_code, n, drop_plain_repeats};
  try {
    Query(tables).find({0, n}, {answer, answer}, root);
  } catch (const TooManyFormulas&) {
    return std::nullopt;
  }
  std::sort(formulas.begin(), formulas.end());
  return formulas;
}
