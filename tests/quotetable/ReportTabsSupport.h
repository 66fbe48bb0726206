// Tabs, blocks and surfaces for the tab and layout tests of the quote
// table: tab texts as the first show gives them, blocks made to measure, a
// user group saved in the test tree, and a memory surface to paint into.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "core/env/ColorFont.h"
#include "core/env/UserFolder.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/user/User32.h"
#include "tests/quotetable/ReportFixture.h"

namespace reporttest {

// A white 32-bit memory surface.
class PaintSurface {
 public:
  PaintSurface(int width, int height) : width_(width), height_(height) {
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, reinterpret_cast<HGDIOBJ>(bitmap_));
    Fill(RECT{0, 0, width, height}, RGB(255, 255, 255));
    SetBkMode(dc_, TRANSPARENT);
  }
  ~PaintSurface() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap_));
  }
  PaintSurface(const PaintSurface &) = delete;
  PaintSurface &operator=(const PaintSurface &) = delete;

  HDC dc() const { return dc_; }
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }
  void Fill(const RECT &r, COLORREF colour) const {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc_, &r, brush);
    DeleteObject(reinterpret_cast<HGDIOBJ>(brush));
  }
  // The first pixel where the two differ, "" when none does.
  std::string Difference(const PaintSurface &other) const {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (At(x, y) != other.At(x, y)) return std::to_string(x) + "," + std::to_string(y);
    return "";
  }

 private:
  int width_, height_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

class ReportTabsFixture : public ReportFixture {
 protected:
  void SetUp() override {
    ReportFixture::SetUp();
    SetUserFolder(kDefaultUserFolder);
  }

  // The tab texts of the first show: one per tab of the attributes.
  static void AddTabTexts(TReport *report) {
    for (int i = 0; i < report->Attr.BlockCount; ++i) {
      const BlockRecord *block = FindBlockById(report->TabBlockIds[i]);
      report->Tabs->Tabs->Add(block != nullptr ? block->name : "?");
    }
  }
  // A table with those tabs, the first shown; its instrument is the first
  // member of the first tab's block unless attributes are given.
  TReport *ShownReport(std::initializer_list<int32_t> tabs, const VIEW_ATTR_15 *attr = nullptr) {
    VIEW_ATTR_15 own;
    DefaultViewAttr(8193, own);
    const BlockRecord *first = tabs.size() > 0 ? FindBlockById(*tabs.begin()) : nullptr;
    if (first != nullptr && first->count > 0) own.Instrument = H(first->members[0].market, first->members[0].index);
    TReport *report = MakeReport(PaneData(tabs), attr != nullptr ? attr : &own);
    AddTabTexts(report);
    report->Tabs->TabIndex = 0;
    return report;
  }
  static std::vector<std::string> Texts(const TReport *report) {
    std::vector<std::string> out;
    for (int i = 0; i < report->Tabs->Tabs->Count; ++i) out.push_back(report->Tabs->Tabs->Strings[i]);
    return out;
  }
  static std::vector<int> Ids(const TReport *report) {
    std::vector<int> out;
    for (int i = 0; i < report->TabCount(); ++i) {
      EXPECT_EQ(report->Attr.Blocks[i], report->TabBlockIds[i]) << "tab " << i;
      out.push_back(report->TabBlockIds[i]);
    }
    return out;
  }
  static BLKSTKPTR Member(int market, int index) {
    BLKSTKPTR m{};
    m.market = static_cast<uint16_t>(market);
    m.kind = H(market, index).kind;
    m.index = static_cast<uint16_t>(index);
    return m;
  }
  // A block of the system group with the given kind, name and members.
  static int32_t AddBlock(const char *name, uint8_t kind, const std::vector<BLKSTKPTR> &members) {
    BlockRecord *block = NewBlock();
    if (block == nullptr) return -1;
    SetBlockName(block->name, name);
    block->blockKind = kind;
    block->count = static_cast<uint16_t>(members.size());
    for (size_t i = 0; i < members.size(); ++i) {
      block->members[i] = members[i];
      block->members[i].position = static_cast<uint16_t>(i);
    }
    BlockGroupRecord *group = FindSystemGroup();
    block->groupId = static_cast<uint16_t>(group->groupId);
    AppendBlockToGroup(group, block->blockId);
    return block->blockId;
  }
  // A user block in a user group whose file is the test tree's blocks.ini.
  static int32_t AddSavedUserBlock(const char *name, const std::vector<BLKSTKPTR> &members) {
    if (FindUserBlockGroup() == nullptr) {
      BlockGroupRecord *group = NewBlockGroup(kUserGroup, "用户板块");
      std::strcpy(group->file, "..\\..\\ZenkUser\\blocks.ini");
    }
    BlockRecord *block = AddUserBlock(name, members.data(), static_cast<int32_t>(members.size()));
    return block != nullptr ? block->blockId : -1;
  }
  static void SetColour(int n, COLORREF c) { ColorTable[n - 1] = static_cast<int32_t>(c); }
};

}  // namespace reporttest
