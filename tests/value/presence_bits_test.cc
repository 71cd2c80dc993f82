#include "value/presence_bits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Values of every kind: small and large, negative, fractions, a zero, and
// magnitudes beyond a float's.
std::vector<double> mixed_values(std::mt19937_64& random, int count) {
  std::vector<double> values = {0.0, 1.0, -1.0, 1e300, -1e300, 1e-300, -1e-300};
  std::uniform_real_distribution<double> exponent(-40, 40);
  while (static_cast<int>(values.size()) < count) {
    double magnitude = std::pow(10.0, exponent(random));
    values.push_back(random() % 2 ? magnitude : -magnitude);
  }
  return values;
}

TEST(PresenceBits, HoldEveryValueAddedAndTurnMostOthersAway) {
  std::mt19937_64 random(45);
  std::vector<double> values = mixed_values(random, 2000);
  PresenceBits bits = PresenceBits::with_room(values.size(), 4);
  for (double v : values) bits.add(v);
  for (double v : values) {
    ASSERT_TRUE(bits.may_hold(v, v)) << v;
    ASSERT_TRUE(bits.may_hold(std::nextafter(v, -INFINITY), std::nextafter(v, INFINITY))) << v;
  }
  // A zero is one value, whichever its sign.
  EXPECT_TRUE(bits.may_hold(-0.0, -0.0));
  EXPECT_TRUE(bits.may_hold(-1e-300, -0.0));
  int turned_away = 0;
  std::vector<double> others = mixed_values(random, 2000);
  for (size_t i = 7; i < others.size(); ++i) turned_away += !bits.may_hold(others[i], others[i]);
  EXPECT_GT(turned_away, 1000);
  // A range over many floats is not looked at.
  EXPECT_TRUE(bits.may_hold(2.5, 1e10));
}

TEST(PresenceBits, WithoutRoomHoldEverything) {
  PresenceBits none = PresenceBits::with_room(0, 4);
  EXPECT_TRUE(none.may_hold(3.0, 3.0));
  EXPECT_EQ(none.bytes(), 0u);
}

}  // namespace
