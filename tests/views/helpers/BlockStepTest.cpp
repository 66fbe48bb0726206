// Stepping to the next or previous member of a block.
#include "views/helpers/BlockStep.h"

#include "tests/views/helpers/HelperBlockTree.h"

namespace helpertest {
namespace {

class BlockStepTest : public HelperBlockTest {};

TEST_F(BlockStepTest, Table) {
  enum Direction { kNext, kPrev };
  struct Case {
    const char *what;
    const char *block;  // null: an id no block has
    STKPTR from;
    Direction direction;
    STKPTR to;
  } cases[] = {
      {"next member", "Alpha", Sh(0), kNext, Sh(1)},
      {"next after the last is the first", "Alpha", Sh(2), kNext, Sh(0)},
      {"previous member", "Alpha", Sh(1), kPrev, Sh(0)},
      {"previous before the first is the last", "Alpha", Sh(0), kPrev, Sh(2)},
      {"not a member", "Alpha", Cu1509(), kNext, Cu1509()},
      {"not a member, back", "Alpha", Cu1509(), kPrev, Cu1509()},
      {"the only member", "Single", Cu1509(), kNext, Cu1509()},
      {"empty block", "Empty", Sh(0), kPrev, Sh(0)},
      {"no such block", nullptr, Sh(0), kNext, Sh(0)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t id = c.block != nullptr ? Id(c.block) : kMaxBlocks + 5;
    const STKPTR got = c.direction == kNext ? NextInBlock(id, c.from) : PrevInBlock(id, c.from);
    EXPECT_EQ(got.market, c.to.market);
    EXPECT_EQ(got.index, c.to.index);
    EXPECT_EQ(got.kind, c.to.kind);
  }
}

TEST_F(BlockStepTest, MembersCompareByMarketAndIndexOnly) {
  // A member whose kind byte is stale still matches, and the handle returned
  // carries the kind the market gives.
  BlockRecord *alpha = Block("Alpha");
  alpha->members[1].kind = 77;
  alpha->members[2].kind = 77;
  const STKPTR next = NextInBlock(alpha->blockId, Sh(1));
  EXPECT_EQ(next.index, 2);
  EXPECT_EQ(next.kind, Sh(2).kind);
}

}  // namespace
}  // namespace helpertest
