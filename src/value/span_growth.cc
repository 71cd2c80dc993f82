#include "value/span_growth.h"

#include "value/span_parts.h"
#include "value/table_growth.h"

// Every length fits: the budget of candidate steps bounds only the growth
// that cost chooses.
void grow_span_tables(SpanTables* tables, int n, const ValueTableLimits& limits, int threads) {
  SpanParts parts{*tables};
  grow_tables(
      tables, n, limits, threads, [](int) { return true; },
      [&](int next) {
        uint64_t candidates = tables->candidates(next);
        return candidates <= limits.value_budget &&
               worth_growing(parts, Span{0, n}, candidates, limits);
      });
  tables->release_buffers();
}
