// The root query of the value search: one value over the whole of the
// numbers, shared out among threads in pieces, within a budget of the
// formulas held.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "threads/address_space.h"
#include "threads/progress.h"
#include "threads/workers.h"
#include "value/formula_budget.h"
#include "value/order_prefix.h"
#include "value/part_window.h"
#include "value/query.h"

/// The root query over the whole of the numbers for one value, its orders
/// beginning with the prefix, shared out among threads in pieces. Each
/// thread's formulas go through the sink that make_sink(worker, &formulas,
/// &budget) gives it, whose codes() bound the row codes of the pieces it is
/// yet to take. Each thread's list comes back as it stands; nothing when
/// the formulas held pass the budget. With reserve, each list has room for
/// that many formulas ahead. After each piece, done(share, budget_held)
/// is told the share of the pieces' work done (by their cost) and the
/// share of the budget the formulas held take, on the thread that did it. With spare, each thread's list starts from one of its lists,
/// emptied, keeping its room; when the formulas pass the budget, the lists
/// go back there, emptied.
template <typename Formula, typename Parts, typename MakeSink>
std::optional<std::vector<std::vector<Formula>>> query_root(
    const Parts& parts, typename Parts::Part whole, double answer, uint64_t budget, int threads,
    size_t reserve, MakeSink make_sink, OrderPrefix prefix = {}, const QueryDone& done = nullptr,
    std::vector<std::vector<Formula>>* spare = nullptr) {
  struct Worker {
    Worker(const Parts& parts, SplitFilterStore* filters, std::atomic<int64_t>* held, uint64_t most)
        : query(parts, filters), budget(held, most) {}
    Query<Parts> query;
    FormulaBudget budget;
    std::vector<Formula> formulas;
  };
  threads = std::max(threads, 1);
  std::atomic<int64_t> held{0};
  // Under a limit on the address space, what it leaves is the windows'.
  SplitFilterStore filters(address_space_limited() ? 0 : kSplitFilterBytes);
  std::vector<std::unique_ptr<Worker>> workers;
  for (int w = 0; w < threads; ++w) {
    workers.push_back(std::make_unique<Worker>(parts, &filters, &held, budget));
    if (spare && static_cast<size_t>(w) < spare->size()) {
      workers.back()->formulas = std::move((*spare)[w]);
      workers.back()->formulas.clear();
    }
    if (reserve > 0) {
      try {
        workers.back()->formulas.reserve(reserve);
      } catch (const std::bad_alloc&) {
      }
    }
  }
  // Several pieces a thread for each split and operator, so that the
  // threads finish together.
  std::vector<RootPiece> pieces =
      workers[0]->query.pieces(whole, threads == 1 ? 1 : 8 * threads, prefix);
  // The share done counts each piece at its cost, so that the progress
  // keeps pace with the time.
  double all_cost = 0;
  for (const RootPiece& piece : pieces) all_cost += piece.cost;
  std::atomic<double> cost_done{0};
  try {
    parallel_for(threads, pieces.size(), [&](uint64_t p, int w) {
      Worker& worker = *workers[w];
      auto sink = make_sink(w, &worker.formulas, &worker.budget);
      worker.query.find_split(whole, pieces[p], {answer, answer}, sink,
                              PartWindow{prefix, sink.codes()});
      if (done) {
        // Not fetch_add: libc++ 14 has none for doubles.
        double before = cost_done.load(std::memory_order_relaxed);
        while (!cost_done.compare_exchange_weak(before, before + pieces[p].cost,
                                                std::memory_order_relaxed)) {
        }
        double held_share = static_cast<double>(held.load(std::memory_order_relaxed)) /
                            static_cast<double>(std::max<uint64_t>(budget, 1));
        done((before + pieces[p].cost) / all_cost, std::clamp(held_share, 0.0, 1.0));
      }
    });
  } catch (const TooManyFormulas&) {
    if (spare) {
      spare->clear();
      for (auto& worker : workers) {
        worker->formulas.clear();
        spare->push_back(std::move(worker->formulas));
      }
    }
    return std::nullopt;
  }
  std::vector<std::vector<Formula>> lists;
  for (auto& worker : workers) lists.push_back(std::move(worker->formulas));
  return lists;
}
