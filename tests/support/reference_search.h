// The plain search, written step by step the way the program was first
// designed: both tables held in full, every pair of rows tried, every
// formula text built, and text records of what was handled. Slow, but
// obviously faithful; the fast search must print exactly what this prints.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ReferenceTables {
  int n;
  std::vector<std::vector<int64_t>> order_slice;
  std::vector<std::vector<int64_t>> ope_slice;
};

/// Both tables for n numbers (n at most 9 or so: they grow as (n-1)! and 4^(n-1)).
ReferenceTables build_reference_tables(int n);

/// Appends the lines printed for one arrangement; counts *max_count down.
void reference_search_arrangement(const ReferenceTables& tables, const std::vector<int64_t>& par,
                                  int64_t ans, bool com_flag, int64_t* max_count,
                                  std::vector<std::string>* lines);

/// The arrangements searched by the item-number scan with its text record.
std::vector<std::vector<int64_t>> reference_arrangements(std::vector<int64_t> nums, bool rand_flag);

/// Every answer line of a run: the scan, each arrangement searched.
std::vector<std::string> reference_run_lines(const std::vector<int64_t>& nums, int64_t ans,
                                             bool rand_flag, bool com_flag, int64_t max_count);
