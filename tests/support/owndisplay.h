// A virtual X server of the test process's own. Keys typed, the focus taken
// and windows mapped on it meet no other test's, however many tests run at
// once on the shared display.
#pragma once

#include <gtest/gtest.h>

// Registered as a global test environment, so it starts before the first
// test connects to any display and every test of the process uses it:
//   const auto* const kOwnDisplay = ::testing::AddGlobalTestEnvironment(new OwnDisplay);
// The server ends with the test process.
class OwnDisplay : public ::testing::Environment {
 public:
  void SetUp() override;
};
