/*
 * Checks ApplyFlatEdgeStyles on create params. WS_BORDER is removed, and the client, window and
 * modal-frame edges become WS_EX_STATICEDGE. The static edge is added even when no edge was set,
 * while bits such as WS_VISIBLE and WS_EX_TRANSPARENT are kept.
 */
#include <gtest/gtest.h>

#include "controls/XPFlatStyle.h"

namespace {

struct EdgeCase {
  DWORD style, exStyle;
  DWORD wantStyle, wantEx;
};

TEST(XPFlatStyleTest, SunkenEdgesBecomeTheStaticEdge) {
  const EdgeCase cases[] = {
      {WS_CHILD | WS_BORDER, WS_EX_CLIENTEDGE, WS_CHILD, WS_EX_STATICEDGE},
      {WS_CHILD, WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE, WS_CHILD, WS_EX_STATICEDGE},
      {WS_CHILD | WS_VISIBLE, 0, WS_CHILD | WS_VISIBLE, WS_EX_STATICEDGE},
      {WS_CHILD, WS_EX_TRANSPARENT | WS_EX_CLIENTEDGE, WS_CHILD, WS_EX_TRANSPARENT | WS_EX_STATICEDGE},
  };
  for (const EdgeCase &c : cases) {
    TCreateParams p;
    p.Style = c.style;
    p.ExStyle = c.exStyle;
    ApplyFlatEdgeStyles(p);
    EXPECT_EQ(p.Style, c.wantStyle);
    EXPECT_EQ(p.ExStyle, c.wantEx);
  }
}

}  // namespace
