#include "search/answer_sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

struct Written {
  std::vector<std::string> writes;
  bool fail = false;
};

AnswerSequence sequence_into(Written* written, int64_t max_count) {
  return AnswerSequence(
      [written](std::string_view lines) {
        if (written->fail) return false;
        written->writes.emplace_back(lines);
        return true;
      },
      max_count);
}

// A batch of lines; a line given a key is one the record decides.
struct LineSpec {
  std::string text;
  bool recorded = false;
  uint64_t key = 0;
};

AnswerBatch batch_of(uint64_t serial, const std::vector<LineSpec>& lines) {
  AnswerBatch batch;
  batch.serial = serial;
  for (const LineSpec& line : lines) {
    batch.text += line.text + "\n";
    batch.lines.push_back({batch.text.size(), line.recorded, FormulaKey{line.key, 0}});
  }
  return batch;
}

TEST(AnswerSequence, WritesEachBatchAtOnce) {
  Written written;
  AnswerSequence sequence = sequence_into(&written, -1);
  EXPECT_TRUE(sequence.take(batch_of(0, {{"a"}, {"b"}})));
  EXPECT_TRUE(sequence.take(batch_of(0, {})));
  EXPECT_EQ(written.writes, (std::vector<std::string>{"a\nb\n"}));
  EXPECT_EQ(sequence.lines(), 2u);
  EXPECT_FALSE(sequence.done());
}

// Of recorded lines only the first with a key is written, within one
// arrangement; the lines around a repeat still go out, in order.
TEST(AnswerSequence, RecordDropsRepeatsWithinAnArrangement) {
  Written written;
  AnswerSequence sequence = sequence_into(&written, -1);
  sequence.take(batch_of(0, {{"a"}, {"x", true, 7}, {"b"}}));
  sequence.take(batch_of(0, {{"c"}, {"x", true, 7}, {"d"}, {"y", true, 8}}));
  sequence.take(batch_of(1, {{"x", true, 7}}));  // a new arrangement, a new record
  std::string all;
  for (const std::string& w : written.writes) all += w;
  EXPECT_EQ(all, "a\nx\nb\nc\nd\ny\nx\n");
  EXPECT_EQ(sequence.lines(), 7u);
}

// The count limit stops inside a batch, at its line, and counts only
// lines written.
TEST(AnswerSequence, CountLimitStopsAtItsLine) {
  Written written;
  AnswerSequence sequence = sequence_into(&written, 3);
  EXPECT_TRUE(sequence.limited());
  EXPECT_TRUE(sequence.take(batch_of(0, {{"a"}, {"x", true, 1}})));
  EXPECT_FALSE(sequence.take(batch_of(0, {{"x", true, 1}, {"b"}, {"c"}, {"d"}})));
  std::string all;
  for (const std::string& w : written.writes) all += w;
  EXPECT_EQ(all, "a\nx\nb\n");
  EXPECT_TRUE(sequence.done());
  EXPECT_EQ(sequence.lines(), 3u);
  EXPECT_FALSE(sequence_into(&written, -1).limited());
}

TEST(AnswerSequence, LostOutputStopsForGood) {
  Written written;
  written.fail = true;
  AnswerSequence sequence = sequence_into(&written, -1);
  EXPECT_FALSE(sequence.take(batch_of(0, {{"a"}})));
  EXPECT_TRUE(sequence.output_lost());
  EXPECT_TRUE(sequence.done());
  EXPECT_EQ(sequence.lines(), 0u);
}

}  // namespace
