// The shared view fonts made from the font scheme and BSZoom1.
#include "views/helpers/ViewFonts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/env/ColorFont.h"
#include "core/env/UserFolder.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/kernel/Handles.h"
#include "tests/support/ProgramTree.h"

namespace {

// Fills font-table entries 2 to 4, optionally writes BSZoom1 into defui.ini, calls CreateViewFonts
// and reads each resulting handle back through GetObjectA to check height, weight, face, charset
// and family. An absent, zero or negative zoom leaves ViewFontZoomed as the very handle of
// ViewFont3, while a positive zoom makes a separate font. The other tests check that remaking the
// fonts deletes a shared handle only once. They also check that CreateZoomedViewFont can drop or
// rebuild the zoomed font without touching ViewFont3.
void SetFont(int entry, uint8_t style, int32_t height, const char *face) {
  FontRecord &f = FontTable[entry];
  f = FontRecord{};
  f.style = style;
  f.height = height;
  // Copying one byte short leaves the last byte zero from the reset record, so the face ends in
  // NUL even when cut off.
  std::strncpy(f.face, face, sizeof f.face - 1);
}

LOGFONTA Described(HFONT font) {
  LOGFONTA lf{};
  // GetObjectA returns the bytes written, so anything short of a full LOGFONTA means the handle is
  // no live font.
  EXPECT_EQ(GetObjectA(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
  return lf;
}

void ExpectFont(HFONT font, LONG height, LONG weight, const char *face) {
  ASSERT_NE(font, nullptr);
  const LOGFONTA lf = Described(font);
  EXPECT_EQ(lf.lfHeight, height);
  EXPECT_EQ(lf.lfWeight, weight);
  EXPECT_STREQ(lf.lfFaceName, face);
  EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
  // The mask keeps the family bits and drops the pitch bits.
  EXPECT_EQ(lf.lfPitchAndFamily & 0xF0, FF_SWISS);
}

class ViewFontsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUserFolder(kDefaultUserFolder);
    // Entries 2, 3 and 4 become ViewFont1, ViewFont2 and ViewFont3; style 1 gives FW_BOLD, 0 gives
    // FW_NORMAL, and each height comes back negated.
    SetFont(2, 1, 12, "宋体");
    SetFont(3, 0, 14, "Tahoma");
    SetFont(4, 1, 16, "黑体");
  }
  void SetZoom(const std::string &value) const { tree.Write("Zenk/cfg/defui.ini", "[UI]\r\nBSZoom1=" + value + "\r\n"); }

  ProgramTree tree;
};

TEST_F(ViewFontsTest, FontsFromTheSchemeAndTheZoom) {
  struct Case {
    const char *zoom;  // null: no defui.ini
    const char *face5;
    LONG zoomedHeight;  // 0: the zoomed font is ViewFont3
    const char *zoomedFace;
  } cases[] = {
      {nullptr, "黑体", 0, nullptr},
      {"0", "黑体", 0, nullptr},
      {"-3", "黑体", 0, nullptr},
      {"2", "黑体", -18, "黑体"},
      // The bitmap faces become Arial three pixels higher.
      {"2", "system", -21, "Arial"},
      {"1", "FIXEDSYS", -20, "Arial"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << (c.zoom ? c.zoom : "none") << " " << c.face5);
    if (c.zoom != nullptr) SetZoom(c.zoom);
    SetFont(4, 1, 16, c.face5);
    CreateViewFonts();
    ExpectFont(ViewFont1, -12, FW_BOLD, "宋体");
    ExpectFont(ViewFont2, -14, FW_NORMAL, "Tahoma");
    ExpectFont(ViewFont3, -16, FW_BOLD, c.face5);
    // The zoomed height is the entry's 16 plus the zoom, so 2 gives -18; the bitmap faces add
    // three more, so 2 gives -21 and 1 gives -20.
    if (c.zoomedHeight == 0) {
      EXPECT_EQ(ViewFontZoomed, ViewFont3);
    } else {
      EXPECT_NE(ViewFontZoomed, ViewFont3);
      ExpectFont(ViewFontZoomed, c.zoomedHeight, FW_BOLD, c.zoomedFace);
    }
  }
}

TEST_F(ViewFontsTest, TheSharedHandleIsDeletedOnce) {
  SetZoom("0");
  CreateViewFonts();
  ASSERT_EQ(ViewFontZoomed, ViewFont3);
  const HFONT shared = ViewFont3;
  // Clearing the error first lets the check show that the second CreateViewFonts did not delete
  // the shared handle twice.
  SetLastError(0);
  CreateViewFonts();
  EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // GetObjectType returns 0 for a deleted handle, so the old shared font is gone.
  EXPECT_EQ(GetObjectType(HGDI(shared)), 0u);
  EXPECT_EQ(ViewFontZoomed, ViewFont3);
  EXPECT_EQ(GetObjectType(HGDI(ViewFont3)), static_cast<DWORD>(OBJ_FONT));
}

TEST_F(ViewFontsTest, RemakingTheZoomedFontKeepsTheOthers) {
  SetZoom("3");
  CreateViewFonts();
  const HFONT zoomed = ViewFontZoomed;
  const HFONT font3 = ViewFont3;
  // Zoom 0 deletes the separate zoomed font and shares ViewFont3 again.
  CreateZoomedViewFont(0);
  EXPECT_EQ(GetObjectType(HGDI(zoomed)), 0u);
  EXPECT_EQ(ViewFontZoomed, font3);
  SetLastError(0);
  // Zoom 4 on height 16 gives -20, and the ViewFont3 that was being shared must survive the
  // rebuild.
  CreateZoomedViewFont(4);
  EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(GetObjectType(HGDI(font3)), static_cast<DWORD>(OBJ_FONT));
  ExpectFont(ViewFontZoomed, -20, FW_BOLD, "黑体");
}

}  // namespace
