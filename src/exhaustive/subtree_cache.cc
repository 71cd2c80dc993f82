#include "exhaustive/subtree_cache.h"

#include <algorithm>

namespace {

// Spares and tables in use together stay within this many budgets.
const uint64_t kSpareFactor = 4;

}  // namespace

SubtreeCache::SubtreeCache(uint64_t small_table_max, uint64_t large_table_budget)
    : small_table_max_(small_table_max), large_table_budget_(large_table_budget) {}

void SubtreeCache::start_grouping() { ++grouping_; }

double* SubtreeCache::find(uint64_t key) {
  auto found = tables_.find(key);
  if (found == tables_.end()) return nullptr;
  found->second.last_used = grouping_;
  return found->second.values.get();
}

double* SubtreeCache::make(uint64_t key, uint64_t size) {
  // Marked as in use at once: the tables it is made from may need room.
  Table& table = tables_[key];
  table.last_used = grouping_;
  table.size = size;
  if (is_large(size)) {
    table.values = large_storage(size);
  } else {
    table.values = small_storage(size);
  }
  return table.values.get();
}

void SubtreeCache::retire_if(const std::function<bool(uint64_t key)>& stale) {
  for (auto it = tables_.begin(); it != tables_.end();) {
    if (stale(it->first)) {
      retire(it++);
    } else {
      ++it;
    }
  }
}

// Storage of a retired table is kept as a spare. Small spares are never
// more than the small tables once held; freeing and taking them again would
// make the allocator give memory back and ask for it again, which costs
// every thread of the process.
void SubtreeCache::retire(Tables::iterator it) {
  uint64_t size = it->second.size;
  if (is_large(size)) {
    large_bytes_ -= size * sizeof(double);
    spare_bytes_ += size * sizeof(double);
    spares_[size].push_back(std::move(it->second.values));
  } else {
    small_spares_[size].push_back(std::move(it->second.values));
  }
  tables_.erase(it);
}

std::unique_ptr<double[]> SubtreeCache::small_storage(uint64_t size) {
  std::vector<std::unique_ptr<double[]>>& spares = small_spares_[size];
  if (spares.empty()) return std::unique_ptr<double[]>(new double[size]);
  std::unique_ptr<double[]> storage = std::move(spares.back());
  spares.pop_back();
  return storage;
}

void SubtreeCache::free_spares() {
  for (auto& [size, spares] : spares_) spares.clear();
  spare_bytes_ = 0;
}

// Retires the large tables that served longest ago until those in use fill
// three quarters of the budget; tables of the current grouping stay, as
// pointers into them are in use.
void SubtreeCache::retire_oldest() {
  std::vector<std::pair<uint64_t, uint64_t>> candidates;  // last used, key
  for (const auto& [key, table] : tables_) {
    if (is_large(table.size) && table.last_used < grouping_) {
      candidates.push_back({table.last_used, key});
    }
  }
  std::sort(candidates.begin(), candidates.end());
  for (const auto& candidate : candidates) {
    if (large_bytes_ <= large_table_budget_ / 4 * 3) break;
    retire(tables_.find(candidate.second));
  }
}

std::unique_ptr<double[]> SubtreeCache::take_spare(uint64_t size) {
  std::vector<std::unique_ptr<double[]>>& spares = spares_[size];
  if (spares.empty()) return nullptr;
  std::unique_ptr<double[]> storage = std::move(spares.back());
  spares.pop_back();
  spare_bytes_ -= size * sizeof(double);
  large_bytes_ += size * sizeof(double);
  return storage;
}

// A spare of the size, or new memory, retiring old tables when those in
// use fill the budget. Spares are freed only when they pass a few times
// the budget: they are not touched while they wait, so they cost the
// caches nothing, and fresh memory costs a page fault a page.
std::unique_ptr<double[]> SubtreeCache::large_storage(uint64_t size) {
  if (auto spare = take_spare(size)) return spare;
  uint64_t bytes = size * sizeof(double);
  if (large_bytes_ + bytes > large_table_budget_) {
    retire_oldest();
    if (auto spare = take_spare(size)) return spare;
  }
  if (spare_bytes_ + large_bytes_ + bytes > kSpareFactor * large_table_budget_) free_spares();
  std::unique_ptr<double[]> storage(new double[size]);
  large_bytes_ += bytes;
  return storage;
}
