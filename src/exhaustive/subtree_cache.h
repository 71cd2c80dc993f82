// The memory policy of the subtree tables: which tables are kept, for how
// long, and where their storage comes from. Small tables are always kept;
// large ones share a byte budget, the least recently used making way, and
// the storage of a retired large table is kept as a spare for the next
// table of its size, since fresh memory costs a page fault per page.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class SubtreeCache {
 public:
  /// Sizes in table entries, budget in bytes.
  SubtreeCache(uint64_t small_table_max, uint64_t large_table_budget);

  /// Starts a grouping. Tables found or made since the last call stay put
  /// until the next one, so pointers to them hold for the grouping.
  void start_grouping();

  /// The table kept under key, or nullptr.
  double* find(uint64_t key);

  /// Uninitialised storage of size entries for a new table under key.
  double* make(uint64_t key, uint64_t size);

  /// Retires every table whose key satisfies stale.
  void retire_if(const std::function<bool(uint64_t key)>& stale);

 private:
  struct Table {
    std::unique_ptr<double[]> values;
    uint64_t size;
    uint64_t last_used;  ///< the grouping that last asked for it
  };
  using Tables = std::unordered_map<uint64_t, Table>;

  bool is_large(uint64_t size) const { return size > small_table_max_; }
  void retire(Tables::iterator it);
  void retire_oldest();
  void free_spares();
  std::unique_ptr<double[]> take_spare(uint64_t size);
  std::unique_ptr<double[]> large_storage(uint64_t size);
  std::unique_ptr<double[]> small_storage(uint64_t size);

  uint64_t small_table_max_;
  uint64_t large_table_budget_;
  Tables tables_;
  std::map<uint64_t, std::vector<std::unique_ptr<double[]>>> spares_;  ///< large, by size
  std::map<uint64_t, std::vector<std::unique_ptr<double[]>>> small_spares_;
  uint64_t large_bytes_ = 0;  ///< held by large tables in use
  uint64_t spare_bytes_ = 0;  ///< held by spares
  uint64_t grouping_ = 0;
};
