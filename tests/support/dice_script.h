// Scripted dice for the tests of what rolls (combat, the town): a queue of
// values handed out in order, each checked against the range asked for, so
// that a test fails at once when the code draws in another order than the
// rule says.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "game/combat/combat.h"

struct DiceScript {
  struct Step {
    int n;       // the range expected, 0 for any
    int value;   // 0..n-1
  };
  std::deque<Step> steps;
  int fallback = -1;   // value for draws past the script; -1 fails the test
  std::vector<int> asked;

  // Any range: just the value.
  DiceScript& Then(int value) {
    steps.push_back({0, value});
    return *this;
  }
  // A draw of Random(n) expected, answering `value`.
  DiceScript& Expect(int n, int value) {
    steps.push_back({n, value});
    return *this;
  }
  // An open-ended roll of four draws of 1..100.
  DiceScript& Roll(int r1, int r2 = 50, int r3 = 50, int r4 = 50) {
    for (int r : {r1, r2, r3, r4}) Expect(100, r - 1);
    return *this;
  }
  bool Done() const { return steps.empty(); }
};

// A Draw over a script kept alive by the caller.
inline Draw Scripted(DiceScript& script) {
  return [&script](int n) {
    script.asked.push_back(n);
    if (script.steps.empty()) {
      if (script.fallback < 0) {
        ADD_FAILURE() << "a draw of Random(" << n << ") past the end of the script";
        return 0;
      }
      return n > 0 ? script.fallback % n : 0;
    }
    DiceScript::Step step = script.steps.front();
    script.steps.pop_front();
    if (step.n != 0) {
      EXPECT_EQ(step.n, n) << "drew a different range than expected";
    }
    if (n <= 0) return 0;
    EXPECT_LT(step.value, n) << "scripted value outside Random(" << n << ")";
    return step.value % n;
  };
}
