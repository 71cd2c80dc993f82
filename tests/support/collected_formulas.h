// A sink for the tests of the value query: every formula it is handed,
// as a set, so that two queries' findings compare whatever their order.
#pragma once

#include <cstdint>
#include <set>
#include <tuple>

#include "value/formula_sink.h"

using FoundFormulas = std::set<std::tuple<uint64_t, uint64_t, uint64_t, double>>;

struct CollectedFormulas final : FormulaSink {
  FoundFormulas found;
  void put(PartFormula f, double value) override {
    found.insert({f.order, f.row_code, f.ope_index, value});
  }
};
