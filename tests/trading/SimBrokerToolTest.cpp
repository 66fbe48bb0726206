// zk_simbroker through the real binary: the broker library loaded from a
// run tree's form, its control commands against the tree's broker state.
#include <gtest/gtest.h>

#include "TestPaths.h"

#include <ctime>
#include <filesystem>
#include <string>

#include "platform/kernel/PathMap.h"
#include "tests/support/TempFolder.h"
#include "tests/trading/RunCommand.h"

namespace sim_broker_tool_test {

namespace {

class SimBrokerToolTest : public ::testing::Test {
 protected:
  // The configuration goes in Zenk/bin, so that folder must exist before it is written.
  // StateFolder=state is relative, and the settling steps are expected to create Zenk/bin/state.
  void SetUp() override {
    std::filesystem::create_directories(tree_.Host("Zenk/bin"));
    // An account without a password yet, on live prices anchored now at
    // 10:00 of Friday 11 December 2026.
    WriteHostFile(Config(), "[System]\r\nStateFolder=state\r\n[Account.7001]\r\nName=7001\r\nConfirm=1\r\n"
                            "Balance=500000\r\n[Prices]\r\nQuoteDay=20261211\r\nMarketTime=100000\r\nWallStart=" +
                                std::to_string(std::time(nullptr)) + "\r\n");
  }

  std::filesystem::path Config() const { return tree_.Host("Zenk/bin/ZavaVudozu.ini"); }

  // Puts the binary, --library with the adapter's library and the tree root before the step's
  // words, so each step names only a command and its arguments; input is passed as standard input,
  // which is how add-account gets its password line.
  runcommand::Result Tool(std::vector<std::string> words, const std::string &input = "") {
    words.insert(words.begin(), {ZK_SIMBROKER, "--library", std::string(ZK_ADAPTER_DIR) + "/libZavaVudozu.so",
                                 tree_.Host().string()});
    return runcommand::Run(words, input);
  }

  TempFolder tree_{"zk_simbroker_tool"};
};

TEST_F(SimBrokerToolTest, AddsAnAccountSettlesItsDayAndShowsItsState) {
  struct Step {
    std::vector<std::string> words;
    std::string input;
    int status;
    std::string output;  // a part of what it prints
  };
  // The steps run in order on one shared tree, so later answers depend on earlier ones: statements
  // list 20261210 only after "settle previous", and settling Friday 20261211 gives next=20261214,
  // the following Monday. Status 0 means done, 2 means a bad command line and 1 means a refusal.
  const Step steps[] = {
      // Only accounts with a password are accounts.
      {{"accounts"}, "", 0, "\n"},
      {{"status"}, "", 0, "clock 20261211 10000"},
      {{"status"}, "", 0, "trade-day=20261211 previous=20261210 prices=live 20261211 100000 "},
      // The password comes on the standard input.
      {{"add-account", "-"}, "7001,pw-7001,7001,1\n", 0, ""},
      {{"accounts"}, "", 0, "7001\n"},
      {{"statements", "7001"}, "", 0, "\n"},
      {{"settle", "previous"}, "", 0, "account 7001 date=20261210 next=20261211 prebalance=500000.00"},
      {{"statements", "7001"}, "", 0, "20261210\n"},
      {{"status"}, "", 0, "account 7001 statements 20261210\n"},
      {{"settle", "20261211", "7001"}, "", 0, "account 7001 date=20261211 next=20261214"},
      {{"statements", "7001"}, "", 0, "20261210 20261211\n"},
      // Wrong command lines and refusals.
      {{"settle"}, "", 2, "usage:"},
      {{"settle", "2026121"}, "", 2, "usage:"},
      {{"settle", "20261214", "9999"}, "", 1, "account 9999 error: no such account"},
      {{"status", "x"}, "", 2, "usage:"},
      {{"no-such-command"}, "", 1, "error:"},
  };
  for (const Step &s : steps) {
    std::string what;
    // The command words become the trace label, so a failed expectation names its step.
    for (const std::string &w : s.words) what += w + " ";
    SCOPED_TRACE(what);
    const runcommand::Result r = Tool(s.words, s.input);
    EXPECT_EQ(r.status, s.status) << r.output;
    // Expected output is matched as a substring, so an empty expectation matches any output.
    EXPECT_NE(r.output.find(s.output), std::string::npos) << r.output;
  }
  // The password itself is nowhere in the configuration, its hash is.
  const std::string config = ReadHostFile(Config());
  // The plain password must be absent and an argon2id hash present.
  EXPECT_EQ(config.find("pw-7001"), std::string::npos);
  EXPECT_NE(config.find("Hash=$argon2id$"), std::string::npos) << config;
  EXPECT_TRUE(std::filesystem::exists(tree_.Host("Zenk/bin/state")));
}

TEST_F(SimBrokerToolTest, RefusesWhatItCannotUse) {
  struct Case {
    const char *what;
    std::vector<std::string> words;
    int status;
    std::string output;
  };
  const std::string library = std::string(ZK_ADAPTER_DIR) + "/libZavaVudozu.so";
  // These cases call the binary directly instead of through Tool, because some leave out the
  // library, the tree or the command. Without --library, loading fails with "cannot load", since
  // this temporary tree holds no library of its own.
  const Case cases[] = {
      {"no command", {ZK_SIMBROKER, "--library", library, tree_.Host().string()}, 2, "usage:"},
      {"no tree", {ZK_SIMBROKER}, 2, "usage:"},
      {"no configuration", {ZK_SIMBROKER, "--library", library, tree_.Host("none").string(), "status"}, 1,
       "no broker configuration"},
      {"no library", {ZK_SIMBROKER, "--library", tree_.Host("none.so").string(), tree_.Host().string(), "status"}, 1,
       "cannot load"},
      {"the tree's own library missing", {ZK_SIMBROKER, tree_.Host().string(), "status"}, 1, "cannot load"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // No standard input is given, since none of these cases gets as far as reading it.
    const runcommand::Result r = runcommand::Run(c.words);
    EXPECT_EQ(r.status, c.status) << r.output;
    EXPECT_NE(r.output.find(c.output), std::string::npos) << r.output;
  }
}

}  // namespace

}  // namespace sim_broker_tool_test
