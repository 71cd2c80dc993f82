#include "value_search.h"

#include <algorithm>
#include <stdexcept>

#include "arith.h"
#include "preimage.h"
#include "span_tables.h"

namespace {

/// A formula over a span: its first row code and its operator row, both
/// over the span's own gaps.
struct Shape {
  uint64_t code;
  uint64_t ops;
};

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
          ((left.ops << 2 | op) << (2 * right_gaps)) | right.ops};
}

struct Span {
  int lo;
  int count;
};

class Query {
 public:
  explicit Query(const SpanTables& tables) : tables_(tables) {}

  // The formulas of the span whose guarded value lies in [lo, hi].
  std::vector<Found> find(Span span, ValueRange range) const {
    std::vector<Found> out;
    if (span.count <= tables_.longest()) {
      find_in_table(span, range, &out);
      return out;
    }
    for (int left = 1; left < span.count; ++left) {
      Span l{span.lo, left};
      Span r{span.lo + left, span.count - left};
      for (int code = kAdd; code <= kDiv; ++code) {
        Operator op = static_cast<Operator>(code);
        if (fixes_left(l, r)) {
          find_pairs(op, l, Varying::kRight, r, range, &out);
        } else {
          find_pairs(op, r, Varying::kLeft, l, range, &out);
        }
      }
    }
    return out;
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

  void find_in_table(Span span, ValueRange range, std::vector<Found>* out) const {
    const std::vector<double>& values = tables_.table(span.lo, span.count).values;
    auto first = std::lower_bound(values.begin(), values.end(), range.lo);
    auto last = std::upper_bound(first, values.end(), range.hi);
    std::vector<Shape> shapes;
    for (auto it = first; it != last; ++it) {
      shapes.clear();
      expand(span, static_cast<uint32_t>(it - values.begin()), &shapes);
      for (Shape shape : shapes) out->push_back({shape, *it});
    }
  }

  // The formulas of a table entry, from its derivations.
  void expand(Span span, uint32_t entry, std::vector<Shape>* out) const {
    const SpanTable& table = tables_.table(span.lo, span.count);
    for (uint32_t d = table.starts[entry]; d < table.starts[entry + 1]; ++d) {
      const Derivation& derivation = table.derivations[d];
      if (derivation.left_count == 0) {
        out->push_back({0, 0});
        continue;
      }
      Span l{span.lo, derivation.left_count};
      Span r{span.lo + l.count, span.count - l.count};
      std::vector<Shape> lefts;
      std::vector<Shape> rights;
      expand(l, derivation.left, &lefts);
      expand(r, derivation.right, &rights);
      for (Shape a : lefts) {
        for (Shape b : rights) out->push_back(join(a, derivation.op, b, r.count));
      }
    }
  }

  // For each value x of the fixed side, the other side is asked for the
  // exact preimage of the range; each pair found is checked once more
  // with the guarded operation, which the preimage leaves out.
  void find_pairs(Operator op, Span fixed, Varying side, Span varying, ValueRange range,
                  std::vector<Found>* out) const {
    const std::vector<double>& values = tables_.table(fixed.lo, fixed.count).values;
    std::vector<Shape> fixed_shapes;
    for (uint32_t entry = 0; entry < values.size(); ++entry) {
      double x = values[entry];
      Preimage pre = preimage(op, side, x, range.lo, range.hi);
      fixed_shapes.clear();
      for (int k = 0; k < pre.count; ++k) {
        for (const Found& y : find(varying, pre.ranges[k])) {
          bool right = side == Varying::kRight;
          DoubleResult r = right ? apply_operator(op, x, y.value) : apply_operator(op, y.value, x);
          if (!r.result) continue;
          if (!(r.num >= range.lo && r.num <= range.hi)) {
            throw std::logic_error("a preimage let a value through that misses its range");
          }
          if (fixed_shapes.empty()) expand(fixed, entry, &fixed_shapes);
          for (Shape f : fixed_shapes) {
            Shape shape = right ? join(f, op, y.shape, varying.count)
                                : join(y.shape, op, f, fixed.count);
            out->push_back({shape, r.num});
          }
        }
      }
    }
  }

  const SpanTables& tables_;
};

// Tables of at least half the numbers, so that one side of every split of
// a longer span is a table; longer while the next length stays within the
// budget, and never the whole arrangement.
void grow_tables(SpanTables* tables, int n, const SpanChoice& choice) {
  int least = (n + 1) / 2;
  int most = std::max(1, n - 1);
  int wanted = choice.longest > 0 ? std::clamp(choice.longest, least, most) : 0;
  while (tables->longest() < most) {
    int longest = tables->longest();
    if (wanted > 0 && longest >= wanted) break;
    if (wanted == 0 && longest >= least && tables->candidates(longest + 1) > choice.candidate_budget) {
      break;
    }
    tables->grow();
  }
}

}  // namespace

std::vector<FoundFormula> find_by_value(const std::vector<double>& par, double answer,
                                        uint64_t from_code, const SpanChoice& choice) {
  int n = static_cast<int>(par.size());
  SpanTables tables(par);
  grow_tables(&tables, n, choice);
  std::vector<FoundFormula> formulas;
  for (const Found& found : Query(tables).find({0, n}, {answer, answer})) {
    if (found.shape.code >= from_code) formulas.push_back({found.shape.code, found.shape.ops});
  }
  std::sort(formulas.begin(), formulas.end());
  return formulas;
}
