// The exhaustive search: each grouping once, through its first
// evaluation-order row, every root value under every operator row compared
// with the answer, and the answers of each scan handed to the answer
// sequence in operator-row order. Tasks of groupings are shared among the
// threads.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "exhaustive/grouping_tasks.h"
#include "exhaustive/subtree_values.h"
#include "formula/grouping_plan.h"
#include "search/search_context.h"

/// A grouping with what the search works out for it once.
struct Grouping {
  GroupingPlan plan;
  std::vector<uint64_t> subtree_keys;
  uint64_t row_code;
};

/// What one thread of the exhaustive search keeps from task to task: its
/// subtree tables, and the scratch of its scans.
struct ScanThread {
  explicit ScanThread(const SubtreeLimits& limits) : values(limits) {}

  /// Readies the subtree tables for the arrangement of the numbers par,
  /// leaving out the formulas that surely repeat.
  void start(const std::vector<double>& par, uint64_t serial);

  SubtreeValues values;  ///< kept across groupings and arrangements
  uint64_t values_serial = UINT64_MAX;
  std::vector<uint64_t> hits;  ///< operator rows of the answers of a scan
  std::vector<double> buffer;  ///< root values of a piece
};

class ExhaustiveSearch {
 public:
  /// Up to nine numbers every grouping is made here once and shared by the
  /// threads; beyond, each task makes its own.
  ExhaustiveSearch(SearchContext* context, int n);

  /// Searches the groupings the tasks hand out; false once the search must
  /// stop (count limit used up, output lost).
  bool search(GroupingTasks* tasks);

 private:
  void search_task(const GroupingTask& task, Emitter<AnswerBatch>* out);
  bool search_stretch(const GroupingStretch& stretch, Emitter<AnswerBatch>* out);

  SearchContext* context_;
  std::vector<std::unique_ptr<ScanThread>> scans_;  ///< one a thread
  std::vector<Grouping> kept_;                      ///< every grouping, for small counts of numbers
};
