// Image lists: splitting, masks, drawing enabled and disabled, the change
// links.
#include "platform/vcl/ImgList.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The key colour passed to AddMasked and ReplaceMasked; strips filled with it leave only their ink
// blocks opaque.
constexpr TColor kKey = clFuchsia;

// A bitmap of w x h filled with `fill`, with a 2 x 2 block of `ink` at the
// top-left of each 4-pixel-wide cell.
std::unique_ptr<TBitmap> Strip(int cells, TColor fill, TColor ink) {
  auto b = std::make_unique<TBitmap>();
  b->SetSize(cells * 4, 4);
  for (int x = 0; x < cells * 4; ++x) {
    // x % 4 < 2 picks the first two columns of each 4-pixel cell, so for cells = 3 the ink lands
    // at x = 0, 1, 4, 5, 8 and 9 with y = 0 and 1.
    for (int y = 0; y < 4; ++y) b->Canvas->Pixels[x][y] = (x % 4 < 2 && y < 2) ? ink : fill;
  }
  return b;
}

// The draw tests read untouched pixels of these bitmaps as clWhite.
std::unique_ptr<TBitmap> White(int w, int h) {
  auto b = std::make_unique<TBitmap>();
  b->SetSize(w, h);
  return b;
}

TEST(ImgListTest, AWideBitmapAddsOneImagePerCellAndTheMaskColourStaysOut) {
  TImageList list(nullptr);
  list.Width = 4;
  list.Height = 4;
  auto strip = Strip(3, kKey, clRed);
  // A 12 x 4 strip at Width 4 splits into three images, and AddMasked returns the first new index,
  // 0.
  EXPECT_EQ(list.AddMasked(strip.get(), kKey), 0);
  EXPECT_EQ(list.Count, 3);
  auto more = Strip(1, clBlue, clGreen);
  // The returned index continues after the three earlier images.
  EXPECT_EQ(list.AddMasked(more.get(), clDefault), 3);  // the bottom-left pixel is the key

  auto target = White(8, 8);
  // Image 1 at (2,2) covers target pixels 2 to 5; its ink maps to 2 and 3, and target (4,4) is
  // source (2,2), which is key fill.
  list.Draw(target->Canvas, 2, 2, 1);
  EXPECT_EQ(TColor(target->Canvas->Pixels[2][2]), clRed);
  EXPECT_EQ(TColor(target->Canvas->Pixels[3][3]), clRed);
  EXPECT_EQ(TColor(target->Canvas->Pixels[4][4]), clWhite);  // key colour left out
  EXPECT_EQ(TColor(target->Canvas->Pixels[1][1]), clWhite);  // outside the image

  list.Draw(target->Canvas, 0, 0, 3);
  EXPECT_EQ(TColor(target->Canvas->Pixels[0][0]), clGreen);
  EXPECT_EQ(TColor(target->Canvas->Pixels[3][0]), clWhite);  // blue was the key
}

TEST(ImgListTest, AMaskBitmapBkColourAndUnmaskedDrawing) {
  TImageList list(nullptr);
  list.Width = 4;
  list.Height = 4;
  auto image = Strip(1, clBlue, clRed);
  auto mask = std::make_unique<TBitmap>();
  mask->SetSize(4, 4);  // white: transparent everywhere ...
  mask->Canvas->Pixels[0][0] = clBlack;  // ... but one opaque pixel
  mask->Canvas->Pixels[3][3] = clBlack;
  // In the mask, black marks opaque pixels and white transparent ones, so only the red ink at
  // (0,0) and the blue fill at (3,3) come through.
  ASSERT_EQ(list.Add(image.get(), mask.get()), 0);

  auto target = White(4, 4);
  list.Draw(target->Canvas, 0, 0, 0);
  EXPECT_EQ(TColor(target->Canvas->Pixels[0][0]), clRed);
  EXPECT_EQ(TColor(target->Canvas->Pixels[3][3]), clBlue);
  EXPECT_EQ(TColor(target->Canvas->Pixels[1][0]), clWhite);

  // With a background colour set, the transparent pixels take that colour instead of leaving the
  // target as it was.
  list.BkColor = clYellow;
  list.Draw(target->Canvas, 0, 0, 0);
  EXPECT_EQ(TColor(target->Canvas->Pixels[1][0]), clYellow);

  list.BkColor = clNone;
  // With Masked off every pixel is drawn, so (1,0) shows the ink and (2,2) the fill.
  list.Masked = false;
  auto plain = White(4, 4);
  list.Draw(plain->Canvas, 0, 0, 0);
  EXPECT_EQ(TColor(plain->Canvas->Pixels[1][0]), clRed);
  EXPECT_EQ(TColor(plain->Canvas->Pixels[2][2]), clBlue);

  // No mask: every pixel opaque.
  ASSERT_EQ(list.Add(image.get(), nullptr), 1);
  list.Masked = true;
  auto all = White(4, 4);
  list.Draw(all->Canvas, 0, 0, 1);
  EXPECT_EQ(TColor(all->Canvas->Pixels[2][2]), clBlue);
}

TEST(ImgListTest, ADisabledImageIsEmbossedInHighlightAndShadow) {
  TImageList list(nullptr);
  list.Width = 4;
  list.Height = 4;
  auto strip = Strip(1, kKey, clRed);
  list.AddMasked(strip.get(), kKey);
  auto target = std::make_unique<TBitmap>();
  target->SetSize(6, 6);
  target->Canvas->Brush->Color = clGreen;
  target->Canvas->FillRect(RECT{0, 0, 6, 6});
  // The final false draws the image disabled.
  list.Draw(target->Canvas, 0, 0, 0, false);
  const COLORREF shadow = ColorToRGB(clBtnShadow);
  const COLORREF highlight = ColorToRGB(clBtnHighlight);
  // The ink block (0 to 1, 0 to 1) comes out in shadow; the highlight copy, one pixel right and
  // down, lies under it, so (1,1) reads shadow while (2,1) and (2,2) read highlight.
  EXPECT_EQ(COLORREF(TColor(target->Canvas->Pixels[0][0])), shadow);
  EXPECT_EQ(COLORREF(TColor(target->Canvas->Pixels[1][1])), shadow);
  EXPECT_EQ(COLORREF(TColor(target->Canvas->Pixels[2][2])), highlight);  // the offset copy
  EXPECT_EQ(COLORREF(TColor(target->Canvas->Pixels[2][1])), highlight);
  EXPECT_EQ(TColor(target->Canvas->Pixels[3][3]), clGreen);
}

TEST(ImgListTest, ReplaceDeleteSizeChangeAndBadIndexes) {
  TImageList list(nullptr);
  list.Width = 4;
  list.Height = 4;
  auto red = Strip(2, kKey, clRed);
  auto blue = Strip(1, kKey, clBlue);
  list.AddMasked(red.get(), kKey);
  // ReplaceMasked accepts indexes 0 up to Count; at Count it appends, while index 4 and a null
  // bitmap are refused, so Count ends at 3.
  EXPECT_TRUE(list.ReplaceMasked(0, blue.get(), kKey));
  EXPECT_TRUE(list.ReplaceMasked(2, blue.get(), kKey));  // at Count: appended
  EXPECT_FALSE(list.ReplaceMasked(4, blue.get(), kKey));
  EXPECT_FALSE(list.ReplaceMasked(0, nullptr, kKey));
  EXPECT_EQ(list.Count, 3);
  TBitmap empty;
  // A bitmap with no size adds nothing and returns -1.
  EXPECT_EQ(list.AddMasked(&empty, kKey), -1);

  auto out = std::make_unique<TBitmap>();
  // GetBitmap copies one 4 x 4 image out, with the key-colour pixels reading white.
  ASSERT_TRUE(list.GetBitmap(0, out.get()));
  EXPECT_EQ(out->Width, 4);
  EXPECT_EQ(TColor(out->Canvas->Pixels[0][0]), clBlue);
  EXPECT_EQ(TColor(out->Canvas->Pixels[3][3]), clWhite);
  EXPECT_FALSE(list.GetBitmap(3, out.get()));

  list.Delete(0);
  EXPECT_EQ(list.Count, 2);
  list.Delete(7);  // ignored
  auto target = White(4, 4);
  list.Draw(target->Canvas, 0, 0, 5);  // nothing
  list.Draw(target->Canvas, 0, 0, -1);
  // Indexes 5 and -1 are out of range and draw nothing, so the target stays white.
  EXPECT_EQ(TColor(target->Canvas->Pixels[0][0]), clWhite);

  list.Width = 8;  // a new size empties the list
  EXPECT_EQ(list.Count, 0);
  list.Width = 0;  // refused
  EXPECT_EQ(list.Width, 8);
}

TEST(ImgListTest, ChangeLinksHearEveryChangeAndOutliveEitherSide) {
  auto list = std::make_unique<TImageList>(nullptr);
  list->Width = 4;
  list->Height = 4;
  int heard = 0;
  TObject *sender = nullptr;
  auto link = std::make_unique<TChangeLink>();
  link->OnChange = [&](TObject *s) {
    ++heard;
    sender = s;
  };
  list->RegisterChanges(link.get());
  EXPECT_EQ(link->Sender, list.get());
  auto strip = Strip(2, kKey, clRed);
  list->AddMasked(strip.get(), kKey);
  list->Delete(0);
  list->Clear();
  // AddMasked, Delete and Clear each send one notice, although the strip adds two images: three
  // calls, three notices.
  EXPECT_EQ(heard, 3);
  EXPECT_EQ(sender, list.get());

  // Registering with another list leaves the first.
  TImageList other(nullptr);
  other.RegisterChanges(link.get());
  list->Clear();
  list->AddMasked(strip.get(), kKey);
  // heard stays at 3 because the link now hears only other.
  EXPECT_EQ(heard, 3);

  // The list goes first: the link forgets it.
  auto second = std::make_unique<TImageList>(nullptr);
  second->RegisterChanges(link.get());
  second.reset();
  EXPECT_EQ(link->Sender, nullptr);

  // The link goes first: the list no longer calls it.
  list->RegisterChanges(link.get());
  link.reset();
  list->Clear();
  // These calls are expected to run without reaching the destroyed link; heard and sender are no
  // longer checked.
  list->AddMasked(strip.get(), kKey);
}

}  // namespace
