// What the pane-view benchmarks share: the page a pane view needs (a
// borderless form of the screen's size that keeps its views and, when they
// go, their history and state records), a 32-bit surface of that size to
// copy against, and a pump for the messages the views post.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/SurfaceDc.h"
#include "platform/user/Message.h"
#include "platform/vcl/Forms.h"
#include "views/base/Mvchild.h"
#include "views/base/ViewPage.h"

namespace benchpage {

class BenchPage : public TForm, public ViewPage {
 public:
  BenchPage(int width, int height) : TForm(nullptr) {
    BorderStyle = bsNone;
    SetBounds(0, 0, width, height);
    Show();
  }
  ~BenchPage() override {
    for (TMultiViewChild *view : std::vector<TMultiViewChild *>(views_)) {
      EArray<VIEW_ATTR_15> *history = view->History;
      MVCDATA_16 *data = view->Data;
      delete view;
      delete history;
      delete data;
    }
  }
  TWinControl *PageControl() override { return this; }
  void AddView(TMultiViewChild *view) override { views_.push_back(view); }
  void RemoveView(TMultiViewChild *view) override {
    views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
  }
  int ViewCount() const override { return static_cast<int>(views_.size()); }
  TMultiViewChild *ViewAt(int index) const override { return views_[static_cast<size_t>(index)]; }
  void SetActivePane(TMultiViewChild *) override {}

 private:
  std::vector<TMultiViewChild *> views_;
};

struct Surface {
  Surface(int width, int height)
      : pixels(PixelBuffer::Make(width, height, 32)), dc(CreateSurfaceDC(pixels, POINT{0, 0}, nullptr, nullptr)) {}
  ~Surface() { DeleteDC(dc); }
  Surface(const Surface &) = delete;
  Surface &operator=(const Surface &) = delete;

  std::shared_ptr<PixelBuffer> pixels;
  HDC dc;
};

inline void PumpAll() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

}  // namespace benchpage
