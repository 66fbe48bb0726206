// TRendForm: the loading progress bar over the title strip.
#include <algorithm>
#include <cstdio>

#include "core/env/SchemeFont.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Text.h"
#include "platform/user/Paint.h"
#include "trend/Dynform/Dynform.h"
#include "trend/Dynform/DynformInternal.h"

namespace dynform_progress {

constexpr int kTitleFont = 16;  // FONT16
// Charts narrower than this get no bar.
constexpr int32_t kMinBarWidth = 4;

}  // namespace dynform_progress

void TRendForm::DrawLoadProgress(HDC dc) {
  namespace dp = dynform_progress;
  // At 100 loading is done and nothing is drawn.
  if (LoadPercent == 100) return;
  const int32_t width = ChartRect.right - ChartRect.left;
  if (width < dp::kMinBarWidth) return;
  const int32_t percent = std::clamp(LoadPercent, 0, 100);
  // The bar covers the title strip's height and the loaded share of the chart width: 37 percent of
  // a 400-pixel chart gives 148 pixels.
  const RECT bar{ChartRect.left, ChartRect.top, ChartRect.left + width * percent / 100,
                 ChartRect.top + kTrendTitleHeight};
  // With no context given, the window's own is fetched here and released at the end; a given
  // context is left to the caller.
  HDC target = dc != nullptr ? dc : GetDC(Handle);
  if (target == nullptr) return;
  HBRUSH fill = CreateSolidBrush(dynform::SchemeColour(dynform::kVolumeText));
  FillRect(target, &bar, fill);
  DeleteObject(HGDI(fill));
  HFONT font = CreateSchemeFont(dp::kTitleFont);
  HGDIOBJ oldFont = font != nullptr ? SelectObject(target, HGDI(font)) : nullptr;
  const int oldMode = SetBkMode(target, TRANSPARENT);
  const COLORREF oldColour = SetTextColor(target, dynform::SchemeColour(dynform::kBackground));
  char text[16];
  const int length = std::snprintf(text, sizeof text, "%u%%", static_cast<unsigned>(percent));
  // The clamp keeps a failed or truncated snprintf from making TextOutA read past the buffer.
  TextOutA(target, bar.left + 2, bar.top + 3, text, std::clamp(length, 0, static_cast<int>(sizeof text) - 1));
  // Colour, mode and font are restored before the font is deleted, so the context never keeps a
  // deleted font selected.
  SetTextColor(target, oldColour);
  SetBkMode(target, oldMode);
  if (font != nullptr) {
    SelectObject(target, oldFont);
    DeleteObject(HGDI(font));
  }
  if (dc == nullptr) ReleaseDC(Handle, target);
}
