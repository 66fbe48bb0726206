// One simulator with the default options shared by the tests of a suite,
// and a fresh connection to it for each test. Every test ends with the
// simulator having seen no malformed request.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/quotesim/RawClient.h"
#include "tests/quotesim/SimExchange.h"
#include "tools/quotesim/Simulator.h"

namespace quotesim_test {

class SimFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sim_ = std::make_unique<quotesim::Simulator>(quotesim::SimOptions{});
    std::string error;
    ASSERT_TRUE(sim_->Start(&error)) << error;
  }
  static void TearDownTestSuite() { sim_.reset(); }

  void SetUp() override {
    ASSERT_NE(sim_, nullptr);
    ASSERT_TRUE(client_.Connect(sim_->Port()));
    malformedBefore_ = sim_->MalformedRequests().size();
  }
  void TearDown() override {
    for (size_t i = malformedBefore_; i < sim_->MalformedRequests().size(); ++i) {
      const quotesim::MalformedRequest m = sim_->MalformedRequests()[i];
      ADD_FAILURE() << "malformed request of kind " << int(m.kind) << ": " << m.reason;
    }
  }

  const quotesim::SimMarket &Market() const { return sim_->Market(); }

  inline static std::unique_ptr<quotesim::Simulator> sim_;
  RawClient client_;
  size_t malformedBefore_ = 0;
};

}  // namespace quotesim_test
