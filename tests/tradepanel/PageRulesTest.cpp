// The function tree's rules: canonical indexes with hidden items, what an
// item does, and the outside programs' arguments.
#include "trading/panel/PanelTree/PageRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pagerules {
namespace {

// Positions 0 to 7 are kept as they are. Each hidden item (transfer at 8, statistics at 9) moves
// later positions up by one, so with both hidden, position 8 maps to 10.
TEST(PageRulesTest, CanonicalIndexCountsHiddenItemsBack) {
  struct Case {
    bool transfer, statistics;
    std::vector<int> canonical;  // of positions 0..11
  };
  const Case cases[] = {
      {true, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {false, true, {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12}},
      {true, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12}},
      {false, false, {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13}},
  };
  for (const Case &c : cases) {
    std::vector<int> got;
    for (int position = 0; position < 12; ++position) got.push_back(CanonicalIndex(position, c.transfer, c.statistics));
    EXPECT_EQ(got, c.canonical) << c.transfer << c.statistics;
  }
}

// Index 4 needs bit 0x08 of the rights: 0xF7 has every other bit and is still refused. PageState
// maps 0 to 3 onto 12 to 15, 4 onto 22, 5 onto 16, 7 onto 19 and 8 onto 17. Every other index
// gives −1.
TEST(PageRulesTest, ChoiceAndStateByCanonicalIndex) {
  struct Case {
    int canonical;
    unsigned rights;
    PageChoice choice;
    int state;
  };
  const Case cases[] = {
      {0, 0, PageChoice::kAllow, 12},
      {1, 0, PageChoice::kAllow, 13},
      {2, 0, PageChoice::kAllow, 14},
      {3, 0, PageChoice::kAllow, 15},
      {4, 0, PageChoice::kNoConditionRight, 22},
      {4, 0xF7, PageChoice::kNoConditionRight, 22},
      {4, 0x08, PageChoice::kAllow, 22},
      {5, 0, PageChoice::kAllow, 16},
      {6, 0, PageChoice::kParametersDialog, -1},
      {7, 0, PageChoice::kAllow, 19},
      {8, 0, PageChoice::kTransferItem, 17},
      {9, 0, PageChoice::kStatisticsDialog, -1},
      {10, 0, PageChoice::kWebOrderProgram, -1},
      {11, 0, PageChoice::kAllow, -1},  // further custom items do nothing
      {12, 0, PageChoice::kAllow, -1},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(ChoosePage(c.canonical, c.rights), c.choice) << c.canonical << " " << c.rights;
    EXPECT_EQ(PageState(c.canonical), c.state) << c.canonical;
  }
}

// The fund password wins over the program, and the program wins over the web address. Only an
// empty address leads to the panel's own page.
TEST(PageRulesTest, TransferRouteByItsSettings) {
  struct Case {
    bool fundPassword, program;
    const char *web;
    TransferRoute route;
  };
  const Case cases[] = {
      {true, true, "https://bank.example/", TransferRoute::kFundPassword},
      {false, true, "https://bank.example/", TransferRoute::kProgram},
      {false, false, "https://bank.example/", TransferRoute::kWebPage},
      {false, false, "", TransferRoute::kOwnPage},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(ChooseTransferRoute(c.fundPassword, c.program, c.web), c.route) << c.web;
  }
}

// The handle and the account go in a single element, "-H4242-U" followed by the account. An
// account with a blank or a semicolon is dropped, leaving "-U".
TEST(PageRulesTest, TransferProgramGetsHandleAndAccountAsOneElement) {
  struct Case {
    const char *account;
    std::vector<std::string> argv;
  };
  const Case cases[] = {
      {"8001", {"ZARuzaz.exe", "-H4242-U8001"}},
      {"", {"ZARuzaz.exe", "-H4242-U"}},
      {"a b", {"ZARuzaz.exe", "-H4242-U"}},       // not plain: left out
      {"x;rm -rf", {"ZARuzaz.exe", "-H4242-U"}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(TransferProgramArgs(kTransferProgram, 4242, c.account), c.argv) << c.account;
  }
}

TEST(PageRulesTest, WebOrderArgumentsNeverHoldThePassword) {
  // These strings are length probes. A label of 100 characters is refused and one of 99 is
  // accepted, and a rest of 200 is refused.
  const std::string label100(100, 'L');
  const std::string rest200(200, 'r');
  struct Case {
    const char *name;
    WebOrderInput input;
    std::optional<std::vector<std::string>> argv;
  };
  // Only TSYS1 to TSYS3 are accepted. The text is split at its first colon into -L and -A, and the
  // password is always "-P-". -M is passed as it is, and -I is padded to two digits, so 3 gives 03
  // and −1 gives 00. A missing colon, an empty account or an account with a blank gives nullopt.
  const std::vector<Case> cases = {
      {"TSYS2", {"TSYS2", "委托:abc", "8001", 7, 3},
       std::vector<std::string>{"VuzUzuzav.exe", "-L委托", "-Aabc", "-U8001", "-P-", "-M7", "-I03"}},
      {"TSYS1 at the first colon", {"TSYS1", "a:b:c d", "8001", -1, 12},
       std::vector<std::string>{"VuzUzuzav.exe", "-La", "-Ab:c d", "-U8001", "-P-", "-M-1", "-I12"}},
      {"TSYS3 without a server", {"TSYS3", "x:", "8001", -1, -1},
       std::vector<std::string>{"VuzUzuzav.exe", "-Lx", "-A", "-U8001", "-P-", "-M-1", "-I00"}},
      {"other trade system", {"FAKE", "委托:abc", "8001", 7, 3}, std::nullopt},
      {"no colon", {"TSYS2", "委托abc", "8001", 7, 3}, std::nullopt},
      {"label of 100", {"TSYS2", label100 + ":abc", "8001", 7, 3}, std::nullopt},
      {"label of 99", {"TSYS2", label100.substr(1) + ":abc", "8001", 7, 3},
       std::vector<std::string>{"VuzUzuzav.exe", "-L" + label100.substr(1), "-Aabc", "-U8001", "-P-", "-M7", "-I03"}},
      {"rest of 200", {"TSYS2", "a:" + rest200, "8001", 7, 3}, std::nullopt},
      {"no account", {"TSYS2", "a:b", "", 7, 3}, std::nullopt},
      {"account with a blank", {"TSYS2", "a:b", "80 01", 7, 3}, std::nullopt},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(WebOrderArgs(kWebOrderProgram, c.input), c.argv) << c.name;
  }
}

TEST(PageRulesTest, SupportClientArguments) {
  // The account is appended to "-HIDE-", followed by "2". Both "-x 1" and an empty account give
  // nullopt.
  EXPECT_EQ(SupportClientArgs("client", "8001"), (std::vector<std::string>{"client", "-HIDE-8001", "2"}));
  EXPECT_EQ(SupportClientArgs("client", "-x 1"), std::nullopt);
  EXPECT_EQ(SupportClientArgs("client", ""), std::nullopt);
}

}  // namespace
}  // namespace pagerules
