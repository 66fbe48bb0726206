/*
 * Prints the notice with the current local year in a font made for this call only, then restores
 * the DC's previous font and deletes the new one.
 */
#include "views/helpers/PrintNotice.h"

#include <cstdio>
#include <cstring>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Text.h"
#include "platform/kernel/TimeApi.h"

namespace {
constexpr int kNoticeHeight = 48;
}  // namespace

void PrintOwnershipNotice(HDC dc, int x, int y) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  // snprintf truncates the notice to this 64-byte buffer instead of writing past it.
  char text[64];
  std::snprintf(text, sizeof text, "版权所有 (C) %u 青岚星图", static_cast<unsigned>(now.wYear));
  HFONT font = CreateFontA(kNoticeHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "宋体");
  // If the font cannot be made, the text is drawn in the DC's current font and nothing is
  // restored.
  HGDIOBJ old = font != nullptr ? SelectObject(dc, reinterpret_cast<HGDIOBJ>(font)) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  TextOutA(dc, x, y, text, static_cast<int>(std::strlen(text)));
  if (old != nullptr) SelectObject(dc, old);
  if (font != nullptr) DeleteObject(reinterpret_cast<HGDIOBJ>(font));
}
