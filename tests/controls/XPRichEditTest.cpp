/*
 * Checks that a TXPRichEdit with BorderStyle bsNone has neither client nor static edge style, and
 * that its own Color reaches both outermost pixels, so no frame covers them.
 */
#include "controls/XPRichEdit.h"

#include <gtest/gtest.h>

#include "controls/ControlFrame.h"
#include "tests/controls/ControlsTestSupport.h"

namespace {

using namespace controls_test;

class XPRichEditTest : public ControlsTest {
 protected:
  TXPRichEdit *Make(TBorderStyle border) {
    auto *e = new TXPRichEdit(form);
    e->BorderStyle = border;
    e->Parent = form;
    e->SetBounds(10, 10, 150, 80);
    Pump();
    return e;
  }
};

TEST_F(XPRichEditTest, WithoutABorderItHasNeitherEdgeNorFrame) {
  TXPRichEdit *e = Make(bsNone);
  auto ex = static_cast<DWORD>(GetWindowLongPtrA(e->Handle, GWL_EXSTYLE));
  EXPECT_FALSE(ex & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));
  // (0, 0) and (149, 79) are the first and last pixels of the 150 x 80 bounds set in Make.
  EXPECT_EQ(PixelAt(e->Handle, 0, 0), ColorToRGB(e->Color));
  EXPECT_EQ(PixelAt(e->Handle, 149, 79), ColorToRGB(e->Color));
}

}  // namespace
