// MessageBeep: recorded always, sounded by the installed player only.
#include "platform/user/Beep.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/user/MessageBox.h"

namespace {

// The types handed to the installed player, in call order; RecordPlay appends to this list.
std::vector<UINT> played;

void RecordPlay(UINT type) { played.push_back(type); }

TEST(MessageBeep, EveryBeepIsRecordedAndThePlayerGetsThemOnceInstalled) {
  ClearRecordedBeeps();
  played.clear();
  SetBeepPlayer(nullptr);
  // With no player installed, the beep still returns TRUE and is still counted.
  EXPECT_EQ(MessageBeep(MB_OK), TRUE);
  EXPECT_EQ(RecordedBeepCount(), 1u);
  EXPECT_TRUE(played.empty());

  SetBeepPlayer(RecordPlay);
  const UINT kinds[] = {MB_ICONHAND, MB_SIMPLEBEEP, MB_OK};
  for (UINT kind : kinds) {
    EXPECT_EQ(MessageBeep(kind), TRUE);
    EXPECT_EQ(LastBeepType(), kind);
  }
  SetBeepPlayer(nullptr);
  EXPECT_EQ(RecordedBeepCount(), 4u);
  // The player received only the three beeps made while it was installed, in order, and not the
  // first one.
  EXPECT_EQ(played, std::vector<UINT>(std::begin(kinds), std::end(kinds)));
  ClearRecordedBeeps();
  EXPECT_EQ(RecordedBeepCount(), 0u);
  // Clearing also resets the last type to 0.
  EXPECT_EQ(LastBeepType(), 0u);
}

}  // namespace
