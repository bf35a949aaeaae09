// Checks that need the state of a new process (before any start-up), whatever
// the tests before them did in this one.
#pragma once

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace freshprocess {

// Runs checks, writes their failures to stderr and gives the exit status.
template <typename F>
int CheckAndReport(F checks) {
  ::testing::TestPartResultArray results;
  {
    const ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    checks();
  }
  int failed = 0;
  for (int i = 0; i < results.size(); ++i) {
    const ::testing::TestPartResult& r = results.GetTestPartResult(i);
    if (!r.failed()) continue;
    std::fprintf(stderr, "%s:%d: %s\n", r.file_name() ? r.file_name() : "?", r.line_number(), r.summary());
    ++failed;
  }
  return failed ? 1 : 0;
}

}  // namespace freshprocess

// Runs checks in a new run of this program that runs only the current test
// (a death test in the "threadsafe" style re-executes the program); their
// failures show in the output of the test.
template <typename F>
void InAFreshProcess(F checks) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(freshprocess::CheckAndReport(checks)), ::testing::ExitedWithCode(0), "");
}
