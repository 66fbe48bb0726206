// The investor id that names the investor's folder and its Consign.ini.
#include <gtest/gtest.h>

#include <string>

#include "frame/main/Mainform.h"

namespace {

TEST(MainformInvestorId, OnlyLettersDigitsUnderscoreAndDashUpTo15) {
  struct Case {
    const char *id;
    bool valid;
  };
  // The 15-character id passes and the 16-character one fails; empty, dots, separators, spaces,
  // non-ASCII and null are all rejected.
  const Case cases[] = {{"inv1", true},          {"A-b_9", true},          {"123456789012345", true},
                        {"1234567890123456", false}, {"", false},           {"..", false},
                        {"a.b", false},          {"a\\b", false},          {"a/b", false},
                        {"名字", false},         {"a b", false},           {nullptr, false}};
  for (const Case &c : cases) {
    // A null id is shown as "(null)", since streaming a null char pointer is undefined.
    EXPECT_EQ(TMFrame::IsValidInvestorId(c.id), c.valid) << (c.id != nullptr ? c.id : "(null)");
    // A rejected id yields an empty path; an accepted one a non-empty path.
    EXPECT_EQ(TMFrame::InvestorConsignFile(c.id).empty(), !c.valid);
  }
  // The last 16 characters are the id's folder and file: "inv1" (4) + backslash (1) +
  // "Consign.ini" (11).
  EXPECT_EQ(TMFrame::InvestorConsignFile("inv1").substr(TMFrame::InvestorConsignFile("inv1").size() - 16),
            "inv1\\Consign.ini");
}

}  // namespace
