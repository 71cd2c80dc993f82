// A closed interval of doubles: what a value query asks for.
#pragma once

/// A closed interval of doubles; lo <= hi.
struct ValueRange {
  double lo;
  double hi;
};
