// The news view's FillNewsList over 5,000 entries of the news index with a
// branch of 16 keywords (every title tested against all of them, a few
// holding the last one) against formatting the same 5,000 headlines with
// snprintf alone. "ratio" is fill time over formatting time, both measured
// in the same iterations.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "info/Msgeform.h"
#include "info/NewsIndex.h"
#include "platform/vcl/Forms.h"
#include "views/base/Mvchild.h"
#include "views/base/ViewPage.h"

namespace {

constexpr uint32_t kEntries = 5000;

// A page that holds one view and makes it active.
class BenchPage : public TForm, public ViewPage {
 public:
  BenchPage() : TForm(nullptr) {
    BorderStyle = bsNone;
    SetBounds(0, 0, 800, 600);
    Show();
  }
  ~BenchPage() override {
    for (TMultiViewChild *view : std::vector<TMultiViewChild *>(views_)) delete view;
  }
  TWinControl *PageControl() override { return this; }
  void AddView(TMultiViewChild *view) override { views_.push_back(view); }
  void RemoveView(TMultiViewChild *view) override { std::erase(views_, view); }
  int ViewCount() const override { return static_cast<int>(views_.size()); }
  TMultiViewChild *ViewAt(int index) const override { return views_.at(static_cast<size_t>(index)); }
  void SetActivePane(TMultiViewChild *view) override { view->IsActive = true; }

 private:
  std::vector<TMultiViewChild *> views_;
};

NewsIndexEntry BenchEntry(uint32_t id) {
  NewsIndexEntry e{};
  e.typeMark = (1 + id % 8) << 1 | (id % 50 == 0 ? 1u : 0u);
  e.time = (900 + id % 6 * 100 + id % 60) << 20 | (260000 + (1 + id / 1000 % 12) * 100 + 1 + id / 200 % 28);
  e.id = id;
  // Every seventh title holds the branch's last keyword.
  std::snprintf(e.title, sizeof e.title, "第%u条 期货市场快讯 上海期货交易所%s收盘", id, id % 7 == 0 ? "沪锌" : "综合");
  return e;
}

NewsBranch SixteenKeywords() {
  NewsBranch branch{};
  std::strcpy(branch.title, " 有色 ");
  const char *words[16] = {"沪铜", "沪铝", "沪铅", "沪镍", "沪锡", "沪金", "沪银", "螺纹", "热卷", "线材", "铁矿",
                           "焦炭", "焦煤", "锰硅", "硅铁", "沪锌"};
  for (int i = 0; i < 16; ++i) std::strcpy(branch.keywords[i], words[i]);
  return branch;
}

void BM_FillNewsList(benchmark::State &state) {
  bench::ProgramTree tree;
  TNewsIndex &index = TheNewsIndex();
  for (uint32_t id = 1; id <= kEntries; ++id) index.Append(BenchEntry(id));
  auto page = std::make_unique<BenchPage>();
  PaneViewArgs args;
  args.page = page.get();
  auto *view = new TMsgForm(args);
  view->SetBounds(0, 0, 800, 600);
  TMsgForm::ListType = 0;
  TMsgForm::ListBranch = SixteenKeywords();
  std::vector<NewsIndexEntry> entries(kEntries);
  double fillSeconds = 0;
  double formatSeconds = 0;
  for (auto _ : state) {
    const auto t0 = bench::NowSeconds();
    view->FillNewsList();
    const auto t1 = bench::NowSeconds();
    const int n = index.GetLatest(0, entries.data(), static_cast<int>(entries.size()));
    char line[128];
    size_t bytes = 0;
    for (int i = n - 1; i >= 0; --i) {
      const NewsIndexEntry &e = entries[static_cast<size_t>(i)];
      bytes += static_cast<size_t>(std::snprintf(line, sizeof line, "  %2d/%02d %2d:%02d %s", e.Month(), e.Day(),
                                                 e.Hour(), e.Minute(), e.title));
    }
    benchmark::DoNotOptimize(bytes);
    const auto t2 = bench::NowSeconds();
    fillSeconds += t1 - t0;
    formatSeconds += t2 - t1;
    state.SetIterationTime(t1 - t0);
  }
  if (formatSeconds > 0) state.counters["ratio"] = fillSeconds / formatSeconds;
  state.counters["lines"] = static_cast<double>(view->NewsList->Items->Count);
  TMsgForm::ListBranch.reset();
  page.reset();
}
BENCHMARK(BM_FillNewsList)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
