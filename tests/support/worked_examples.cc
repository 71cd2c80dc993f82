/*
 * Pairs small inputs with their targets and, for some, the exact lines expected, and turns a row
 * into a case that either search can run. Those lines hold for the typed order alone, so a case
 * does not carry them.
 */
#include "worked_examples.h"

#include <cstdint>

// A row ending in Lines{} expects no line at all, while one that leaves the lines off holds
// nullopt. The table is filled at program start, so a global in another source file that reads it
// during its own initialisation may find it empty.
const std::vector<WorkedExample> kWorkedExamples = {
    {{1, 2, 3}, 6, false, -1, Lines{"1+2+3=6", "1×2×3=6"}},
    {{1, 2, 3}, 6, true, -1, Lines{"1+2+3=6", "1*2*3=6"}},
    {{8, 2, 2}, 2, false, -1, Lines{"8÷2-2=2", "8÷2÷2=2", "8÷(2+2)=2", "8÷2×2=2"}},
    {{-3, 5, 2}, 4, false, -1, Lines{"(-3)+5+2=4", "((-3)+5)×2=4"}},
    // 1÷49×49 rounds below 1, 1÷3×3 to exactly 1.
    {{1, 49, 49},
     1,
     false,
     -1,
     Lines{"1+49-49=1", "1-49+49=1", "1×49÷49=1", "1-(49-49)=1", "1÷(49÷49)=1"}},
    {{1, 3, 3},
     1,
     false,
     -1,
     Lines{"1+3-3=1", "1-3+3=1", "1×3÷3=1", "1÷3×3=1", "1-(3-3)=1", "1÷(3÷3)=1"}},
    {{2, 2}, 0, false, -1, Lines{"2-2=0"}},
    {{6, 3}, 2, false, -1, Lines{"6÷3=2"}},
    {{6, 3}, 18, true, -1, Lines{"6*3=18"}},
    {{5, 0}, 0, false, -1, Lines{"5×0=0"}},
    {{0, 5}, 0, false, -1, Lines{"0×5=0", "0÷5=0"}},
    {{-2, -3}, 6, false, -1, Lines{"(-2)×(-3)=6"}},
    {{-2, -3}, 1, false, -1, Lines{"(-2)-(-3)=1"}},
    {{-2, -3}, 1, true},
    {{1, 4}, -3, false, -1, Lines{"1-4=-3"}},
    {{1, 2, 3}, 100, false, -1, Lines{}},
    {{1, 2, 3, 4}, 10},
    {{2, 2, 3}, 7},
    {{2, 2, 2, 3}, 12},
    {{1, 1, 2, 2}, 4},
    {{0, 0, 3, -3}, 0},
    {{8, 4, 2, 1}, 2, true},
    {{1, 49, 49, 3}, 3},
    // 12÷(2×(6÷3)) is written 12÷2×6÷3, unlike 12÷((2×6)÷3): as a
    // divisor, a product that does not lean left is no sure repeat.
    {{12, 2, 6, 3}, 3},
    {{12, 2, 6, 3}, 3, true},
    {{9007199254740993, 9007199254740992, 1, 2}, 9007199254740994},
    {{INT64_MAX, INT64_MIN, 1, 2}, 0},
    // 1+(2+3) repeats 1+2+3 wherever it stands.
    {{4, 1, 2, 3, 2}, 12},
    {{1, 2, 3, 4, 5}, 15, false, 30},
    {{1, 2, 3, 4, 5}, 15, false, 1},
};

// rand_flag goes before com_flag; both are bool, so swapping them would still compile.
Case case_of(const WorkedExample& example, bool rand_flag) {
  return {example.nums, example.ans, rand_flag, example.com_flag, example.max_count};
}
