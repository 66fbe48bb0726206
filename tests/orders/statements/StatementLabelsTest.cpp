// The statement texts the fuzz build writes as byte escapes (it has no GBK
// execution character set) are the program's texts, label by label.
#include "orders/statements/StatementLabels.h"

#include <gtest/gtest.h>

#include <cstring>

#include "fuzz/statement_label_bytes.h"

namespace {

// The table is a row of text pointers and nothing else.
constexpr size_t kLabelCount = sizeof(StatementLabels) / sizeof(const char *);
static_assert(sizeof(StatementLabels) == kLabelCount * sizeof(const char *));

const char *LabelAt(const StatementLabels &labels, size_t i) {
  const char *const *row = reinterpret_cast<const char *const *>(&labels);
  return row[i];
}

TEST(StatementLabelsTest, TheFuzzBuildsBytesAreTheProgramsTexts) {
  const StatementLabels &program = StatementLabelTable();
  for (size_t i = 0; i < kLabelCount; ++i) {
    SCOPED_TRACE(i);
    const char *mine = LabelAt(program, i);
    const char *fuzz = LabelAt(kStatementLabelBytes, i);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(fuzz, nullptr);
    EXPECT_GT(std::strlen(mine), 0u);
    EXPECT_STREQ(mine, fuzz);
  }
}

TEST(StatementLabelsTest, SomeTextsAsBytes) {
  const StatementLabels &L = StatementLabelTable();
  EXPECT_STREQ(L.openFlag, "\xbf\xaa");
  EXPECT_STREQ(L.sellFlag, "\xc2\xf4");
  EXPECT_STREQ(L.buyFlag, "\xc2\xf2");
  EXPECT_STREQ(L.sectionEnd, "|\xb9\xb2");
  EXPECT_STREQ(L.fees, "\xca\xd6 \xd0\xf8 \xb7\xd1");
}

}  // namespace
