// The page of split panes: one step of a splitter drag on a 16-pane page at
// 1920 x 1080 (the node rectangles of both parts recomputed, the old
// feedback erased and the new one drawn with the XOR pen), timed in the same
// iteration as erasing and drawing the same three-pixel feedback lines
// alone. "ratio" is the step's time over the lines' time: what the tree
// update adds to the drawing a drag cannot avoid.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/BenchSupport.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/SurfaceDc.h"
#include "views/page/DragFeedback.h"
#include "views/page/PaneHitTest.h"
#include "views/page/PaneHost.h"
#include "views/page/PaneLayout.h"
#include "views/page/PaneNode.h"
#include "views/page/PaneTree.h"
#include "views/page/SplitterDrag.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// Views are never touched during a drag: the host only hands out handles.
class BenchHost : public PaneHost {
 public:
  TMultiViewChild *NewView() { return reinterpret_cast<TMultiViewChild *>(&slots_[next_++ % 64]); }
  void MoveView(TMultiViewChild *, int, int, int, int) override {}
  void ShowView(TMultiViewChild *, bool) override {}
  bool IsReady(const TMultiViewChild *) const override { return true; }
  void PostFirstShow(TMultiViewChild *) override {}
  int ViewKind(const TMultiViewChild *) const override { return 0; }
  TMultiViewChild *CreateBlankView(PaneNode *) override { return NewView(); }
  void SetViewNode(TMultiViewChild *, PaneNode *) override {}
  void DestroyView(TMultiViewChild *) override {}

 private:
  char slots_[64] = {};
  int next_ = 0;
};

// A page of 4 x 4 panes, laid out.
struct GridPage {
  BenchHost host;
  PaneNode *root = new PaneNode;
  RECT client{0, 0, kWidth, kHeight};

  GridPage() {
    auto make = [this](PaneNode *) { return host.NewView(); };
    panes::PaneLayout layout(host, nullptr);
    panes::SplitPane(root, 1.0f, panes::kCutHorizontal, make, host);
    layout.LayoutPage(root, client);
    Cut(root->First, panes::kCutVertical, 2, make);
    layout.LayoutPage(root, client);
  }
  ~GridPage() { panes::DeleteTree(root, host); }

  // Cuts a leaf, then both halves again, `depth` times in each direction.
  void Cut(PaneNode *node, int direction, int depth, const panes::PaneViewFactory &make) {
    if (depth == 0) {
      if (direction == panes::kCutVertical) Cut(node, panes::kCutHorizontal, 2, make);
      return;
    }
    panes::SplitPane(node, 0.5f, direction, make, host);
    Cut(node->First, direction, depth - 1, make);
    Cut(node->Second, direction, depth - 1, make);
  }
};

struct Surface {
  std::shared_ptr<PixelBuffer> pixels = PixelBuffer::Make(kWidth, kHeight, 32);
  HDC dc = CreateSurfaceDC(pixels, POINT{0, 0}, nullptr, nullptr);
  ~Surface() { DeleteDC(dc); }
};

void BM_SplitterDragStep(benchmark::State &state) {
  GridPage page;
  Surface s;
  panes::XorFeedbackPen pen(s.dc);
  PaneNode *left = page.root->First->First;
  int edge = kSideRight;
  PaneNode *node = left;
  const int splitter = left->Left + left->Width - 1;
  int32_t last = panes::PackMousePos(splitter, kHeight / 2);
  panes::DrawFeedbackLine(s.dc, panes::FeedbackLineFor(*node, edge, last));
  int step = 0;
  double dragNs = 0, linesNs = 0;
  for (auto _ : state) {
    const int x = splitter + ((step++ & 1) ? -100 : 100);
    const panes::FeedbackLine before = panes::FeedbackLineFor(*node, edge, last);
    const double t0 = bench::NowNs();
    const int moved = panes::DragSplitter(node, edge, panes::PackMousePos(x, kHeight / 2), last,
                                          false, page.host, s.dc);
    benchmark::DoNotOptimize(moved);
    benchmark::ClobberMemory();
    const double t1 = bench::NowNs();
    panes::DrawFeedbackLine(s.dc, before);
    panes::DrawFeedbackLine(s.dc, panes::FeedbackLineFor(*node, edge, last));
    benchmark::ClobberMemory();
    const double t2 = bench::NowNs();
    dragNs += t1 - t0;
    linesNs += t2 - t1;
    state.SetIterationTime((t1 - t0) * 1e-9);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["drag_ns"] = dragNs / n;
  state.counters["lines_ns"] = linesNs / n;
  state.counters["ratio"] = linesNs > 0 ? dragNs / linesNs : 0;
}
BENCHMARK(BM_SplitterDragStep)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
