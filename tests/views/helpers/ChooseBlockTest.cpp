// Adding an instrument to a block the user picks, and the notice to the
// panes.
#include "views/helpers/ChooseBlock.h"

#include <optional>
#include <vector>

#include "tests/views/helpers/HelperBlockTree.h"
#include "views/helpers/ViewFlags.h"

namespace helpertest {
namespace {

// What the chooser saw and when it was closed.
struct ChooserLog {
  // Filled in by ScriptedChooser: ShowModal copies the two flags at the moment it is shown, and
  // the destructor sets closed.
  int shown = 0;
  bool keyRouterPausedWhileShown = false;
  bool modalDialogOpenWhileShown = false;
  bool closed = false;
};

// A chooser whose answer is fixed by the test.
class ScriptedChooser : public BlockChooser {
 public:
  // With no answer, Chosen is false and ChosenId falls back to 0.
  ScriptedChooser(ChooserLog &log, std::optional<uint16_t> answer) : log_(log), answer_(answer) {}
  ~ScriptedChooser() override { log_.closed = true; }
  void ShowModal() override {
    ++log_.shown;
    log_.keyRouterPausedWhileShown = KeyRouterPaused;
    log_.modalDialogOpenWhileShown = ModalDialogOpen;
  }
  bool Chosen() const override { return answer_.has_value(); }
  uint16_t ChosenId() const override { return answer_.value_or(0); }

 private:
  ChooserLog &log_;
  std::optional<uint16_t> answer_;
};

struct Notice {
  int32_t code;
  STKPTR instrument;
  int32_t param;
  int32_t data;
  bool chooserClosed;
  bool keyRouterPaused;
};

class RecordingPanes : public PaneBroadcast {
 public:
  explicit RecordingPanes(const ChooserLog &log) : log_(log) {}
  // Snapshots the chooser's closed flag and KeyRouterPaused when notified. This shows whether the
  // chooser was destroyed and the key router resumed before the panes were told.
  void NotifyReadyPanes(int32_t code, const STKPTR &instrument, int32_t param, int32_t data) override {
    notices.push_back({code, instrument, param, data, log_.closed, KeyRouterPaused});
  }
  std::vector<Notice> notices;

 private:
  const ChooserLog &log_;
};

class ChooseBlockTest : public HelperBlockTest {
 protected:
  void Choose(std::optional<uint16_t> answer, const STKPTR &instrument) {
    // Both flags start false, so a true value seen while shown and a false one afterwards prove
    // that ChooseBlock set and cleared them.
    KeyRouterPaused = false;
    ModalDialogOpen = false;
    ChooseBlock([&] { return std::make_unique<ScriptedChooser>(log, answer); }, instrument, panes);
  }
  // Member i of a block as (market, kind, index, position, holder fields).
  static std::vector<int> Member(const BlockRecord *b, int i) {
    const BLKSTKPTR &m = b->members[i];
    // The holder fields are included so that a stale value copied into a new member is caught.
    return {m.market, m.kind, m.index, m.position, m.ChangeTick, static_cast<int>(m.ChangeMask)};
  }
  void ExpectOneNotice(const STKPTR &instrument, int32_t blockId) {
    ASSERT_EQ(panes.notices.size(), 1u);
    const Notice &n = panes.notices[0];
    EXPECT_EQ(n.code, 10);
    EXPECT_EQ(n.instrument, instrument);
    EXPECT_EQ(n.param, blockId);
    EXPECT_EQ(n.data, 0);
    EXPECT_TRUE(n.chooserClosed);
    EXPECT_FALSE(n.keyRouterPaused);
  }

  ChooserLog log;
  RecordingPanes panes{log};
};

TEST_F(ChooseBlockTest, ANewMemberIsAppendedSavedAndAnnounced) {
  BlockRecord *alpha = Block("Alpha");
  // A stale holder field in the free slot must not leak into the member.
  alpha->members[3].ChangeMask = 0xDEAD;
  Choose(alpha->blockId, Cu1509());
  EXPECT_EQ(log.shown, 1);
  EXPECT_TRUE(log.keyRouterPausedWhileShown);
  EXPECT_TRUE(log.modalDialogOpenWhileShown);
  EXPECT_FALSE(KeyRouterPaused);
  EXPECT_FALSE(ModalDialogOpen);
  ASSERT_EQ(alpha->count, 4);
  // The new member takes slot 3 with position 3 and zeroed holder fields; it is saved as the
  // fourth item, under key I4.
  EXPECT_EQ(Member(alpha, 3), (std::vector<int>{1, Cu1509().kind, 1, 3, 0, 0}));
  EXPECT_NE(tree.Read(kUserBlockFile).find("I4=SHFE cu1509"), std::string::npos) << tree.Read(kUserBlockFile);
  ExpectOneNotice(Cu1509(), alpha->blockId);
}

TEST_F(ChooseBlockTest, NothingIsAddedButThePanesStillHear) {
  BlockRecord *full = Block("Empty");
  // The full block is filled in memory only, so the file still equals kUserBlocks, and comparing
  // against it shows that no case saved anything.
  full->count = kMaxBlockMembers;
  for (int i = 0; i < kMaxBlockMembers; ++i) {
    full->members[i] = BLKSTKPTR{0, Sh(0).kind, 0, static_cast<uint16_t>(i), 0, 0};
  }
  struct Case {
    const char *what;
    const char *block;
    STKPTR instrument;
    uint16_t count;
  } cases[] = {
      {"already a member", "Alpha", Sh(1), 3},
      {"the block is full", "Empty", Cu1509(), kMaxBlockMembers},
      {"no instrument", "Alpha", STKPTR(), 3},
      {"an index past the market's end", "Alpha", STKPTR(0, 40), 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    panes.notices.clear();
    log = ChooserLog{};
    Choose(Id(c.block), c.instrument);
    // In each case (duplicate, full block, empty handle, index 40 past the market's end) the count
    // is unchanged, yet one notice still goes out.
    EXPECT_EQ(Block(c.block)->count, c.count);
    EXPECT_EQ(tree.Read(kUserBlockFile), kUserBlocks);
    EXPECT_FALSE(KeyRouterPaused);
    EXPECT_FALSE(ModalDialogOpen);
    ExpectOneNotice(c.instrument, Id(c.block));
  }
}

TEST_F(ChooseBlockTest, NothingChosenChangesNothingAndTellsNoOne) {
  Choose(std::nullopt, Cu1509());
  EXPECT_EQ(log.shown, 1);
  EXPECT_TRUE(log.closed);
  EXPECT_FALSE(KeyRouterPaused);
  EXPECT_FALSE(ModalDialogOpen);
  EXPECT_EQ(Block("Alpha")->count, 3);
  EXPECT_TRUE(panes.notices.empty());

  // A chooser that cannot be made is nothing chosen too.
  ChooseBlock([] { return std::unique_ptr<BlockChooser>(); }, Cu1509(), panes);
  ChooseBlock(nullptr, Cu1509(), panes);
  EXPECT_TRUE(panes.notices.empty());
}

TEST_F(ChooseBlockTest, ABlockGoneMeanwhileIsAnnouncedWithoutAdding) {
  const int32_t id = Id("Alpha");
  // The delete writes the file itself, so the file is read after it and must stay as it is once
  // the gone block is chosen.
  ASSERT_TRUE(DeleteUserBlock(id));
  const std::string file = tree.Read(kUserBlockFile);
  Choose(static_cast<uint16_t>(id), Cu1509());
  EXPECT_EQ(tree.Read(kUserBlockFile), file);
  // The notice still carries the deleted block's id.
  ExpectOneNotice(Cu1509(), id);
}

}  // namespace
}  // namespace helpertest
