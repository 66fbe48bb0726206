// Page files on the page's side: a page image read from a file becomes the
// tree and its views; the tree with each view's records becomes a page
// image to save in place or as a new page.
#include <cstring>
#include <memory>
#include <string>

#include "views/base/MainFrameServices.h"
#include "views/base/Mvchild.h"
#include "views/helpers/ViewFlags.h"
#include "views/page/Mvmain.h"
#include "views/page/PaneLayout.h"
#include "views/page/PaneNode.h"
#include "views/page/PaneTree.h"
#include "views/page/ViewFactory.h"
#include "views/pagefile/PageFileStore.h"
#include "views/pagefile/PageImage.h"
#include "views/pagefile/PagePaths.h"
#include "views/pagefile/PageSaving.h"
#include "views/pageindex/PageSaveAs.h"
#include "views/pageindex/Pagemanager.h"
#include "views/records/DefaultViewAttr.h"
#include "views/records/ViewKinds.h"

namespace {

// A stored node's rectangle from its parent's, by its side and ratio.
void PlaceStoredNode(PaneNode &node) {
  // The parent must already be placed, which holds because BuildStoredNode places a node before
  // building its children. The node starts with the parent's whole rectangle and narrows one axis;
  // for example, a parent width of 400 with ratio 0.25 on kSideRight gives width 100 and left =
  // parent Left + 300.
  const PaneNode &p = *node.Parent;
  node.Left = p.Left;
  node.Top = p.Top;
  node.Width = p.Width;
  node.Height = p.Height;
  if (IsWidthSide(node.Side)) {
    node.Width = panes::ScaledSize(p.Width, node.Ratio);
    if (node.Side == kSideRight) node.Left = p.Left + p.Width - node.Width;
  } else {
    node.Height = panes::ScaledSize(p.Height, node.Ratio);
    if (node.Side == kSideBottom) node.Top = p.Top + p.Height - node.Height;
  }
}

// Used for stored sides outside kSideLeft..kSideBottom: the node gets no side, no ratio and a zero
// rectangle.
void ClearGeometry(PaneNode &node) {
  node.Side = 0;
  node.Ratio = 0.0f;
  node.Left = node.Top = node.Width = node.Height = 0;
}

}  // namespace

// ------------------------------------------------------------ loading

void TMultiViewMain::LoadPageFile(const char *path) {
  // PageName takes the path before anything is read, so a failed load still names the page until
  // OpenDefaultPage replaces it; the old tree is freed first, and Root->First is cleared so it
  // never points at freed nodes.
  PageName = path != nullptr ? path : "";
  DeleteTree(Root->First);
  Root->First = nullptr;
  PageFileContents contents;
  // Only an image that loaded and holds at least one node is built, starting from stored node 0 at
  // depth 1, the same index and depth BuildPageImage writes from.
  if (path != nullptr && LoadPageFileImage(path, &contents) == PageLoadResult::kLoaded &&
      !contents.image.nodes.empty()) {
    Root->First = BuildStoredNode(Root, contents.image, 0, 1);
  }
  // A tree that yields at least one view is kept and its first view activated.
  if (ViewCount() > 0) {
    ViewAt(0)->Activate();
    return;
  }
  // A damaged file, or a sound one without a view: the default page.
  DeleteTree(Root->First);
  Root->First = nullptr;
  OpenDefaultPage();
}

// The default page is a single quote table: Root is split with ratio 1.0, and the new view is
// activated only when one was made.
void TMultiViewMain::OpenDefaultPage() {
  PageName = kDefaultPageName;
  VIEW_ATTR_15 attr;
  DefaultViewAttr(kViewQuoteTable, attr);
  if (TMultiViewChild *view = SplitPane(Root, attr, 1.0f, panes::kCutHorizontal)) view->Activate();
}

// Recursive and pre-order, reading image.nodes by index. A negative or out-of-range index, such as
// -1 for an absent child, gives null. Because depth is bounded by kMaxPageDepth, a stored cycle of
// indices ends at that depth instead of recursing forever.
PaneNode *TMultiViewMain::BuildStoredNode(PaneNode *parent, const PageImage &image, int index, int depth) {
  if (index < 0 || static_cast<size_t>(index) >= image.nodes.size() || depth > kMaxPageDepth) return nullptr;
  const PageImageNode &stored = image.nodes[static_cast<size_t>(index)];
  auto *node = new PaneNode;
  node->Parent = parent;
  if (stored.side >= kSideLeft && stored.side <= kSideBottom) {
    node->Side = stored.side;
    node->Ratio = stored.ratio;
    PlaceStoredNode(*node);
  } else {
    ClearGeometry(*node);
  }
  // A node with a pane index is a leaf: its stored first and second links are ignored and only its
  // view is built.
  if (stored.pane >= 0) {
    node->View = BuildStoredView(node, image, stored.pane);
    return node;
  }
  node->First = BuildStoredNode(node, image, stored.first, depth + 1);
  node->Second = BuildStoredNode(node, image, stored.second, depth + 1);
  return node;
}

// A pane index outside image.panes leaves the leaf without a view.
TMultiViewChild *TMultiViewMain::BuildStoredView(PaneNode *node, const PageImage &image, int pane) {
  if (pane < 0 || static_cast<size_t>(pane) >= image.panes.size()) return nullptr;
  const PaneRecords &stored = image.panes[static_cast<size_t>(pane)];
  VIEW_ATTR_15 attr = stored.attr.ToViewAttr();
  // An instrument without a name record is reset to market, kind and index 0.
  if (attr.Instrument.GetNameRecord() == nullptr) {
    attr.Instrument.market = 0;
    attr.Instrument.kind = 0;
    attr.Instrument.index = 0;
  }
  const uint16_t kind = attr.Kind;
  PaneViewArgs args;
  args.page = this;
  args.attr = &attr;
  args.node = node;
  args.webMode = 0;
  // A kind without a view class becomes an empty pane of its own.
  if (!ViewFactory::IsTableKind(kind)) return ViewFactory::Instance().CreateForPane(kind, args);
  // The copy resolves its names before the block fields below are adjusted.
  auto *data = new MVCDATA_16(stored.data);
  data->ResolveNames();
  // For browse lists the attribute blocks are zeroed. For a quote table the data takes the block
  // count and blocks from the attributes, so the stored attributes win over the stored data.
  if (HoldsBrowseListKind(kind)) {
    std::memset(attr.Blocks, 0, sizeof attr.Blocks);
  } else if (kind == kViewQuoteTable) {
    data->BlockCount = attr.BlockCount;
    std::memcpy(data->Blocks, attr.Blocks, sizeof data->Blocks);
  }
  args.data = data;
  return ViewFactory::Instance().CreateForPane(kind, args);
}

// ------------------------------------------------------------ saving

void TMultiViewMain::SavePage(int mode) {
  // ChoosePageSave decides from mode and the current name; the image is built only once a save is
  // chosen, so kNothing does no work.
  switch (ChoosePageSave(mode, PageName)) {
    case PageSaveAction::kNothing:
      return;
    case PageSaveAction::kInPlace:
      SavePageInPlace(PageName, BuildPageImage());
      return;
    case PageSaveAction::kSaveAs:
      SavePageAsNew(BuildPageImage());
      return;
  }
}

// Both flags are raised only for the modal run and lowered before the result is checked, so a
// cancel clears them as well.
void TMultiViewMain::SavePageAsNew(const PageImage &image) {
  auto dialog = std::make_unique<TPageMngr>(this);
  dialog->PrepareSaveMode();
  KeyRouterPaused = true;
  ModalDialogOpen = true;
  const TModalResult result = dialog->ShowModal();
  KeyRouterPaused = false;
  ModalDialogOpen = false;
  if (result != mrOk) return;
  // The name is copied out before the dialog is destroyed.
  const std::string name = dialog->Result.name;
  dialog.reset();
  NewPage saved;
  // A failed save keeps the old PageName. On success the page takes the new path, and the page
  // menu is rebuilt with saved.position + 1.
  if (!SavePageAs(name, image, handle_, &saved)) return;
  PageName = saved.path;
  if (MainFrameServices *frame = GetMainFrameServices()) frame->BuildPageMenu(saved.position + 1);
}

// An empty tree gives an image with no nodes, which LoadPageFile treats like a damaged file.
PageImage TMultiViewMain::BuildPageImage() {
  PageImage image;
  if (Root != nullptr && Root->First != nullptr) AddImageNode(image, Root->First, 1);
  return image;
}

// Pre-order: a node's index is reserved before its children are appended, so stored node 0 is the
// top node. For example, a split with two leaves gives node 0 linking to nodes 1 and 2, whose
// panes are 0 and 1. A null node or one beyond kMaxPageDepth yields -1.
int TMultiViewMain::AddImageNode(PageImage &image, PaneNode *node, int depth) {
  if (node == nullptr || depth > kMaxPageDepth) return -1;
  const int index = static_cast<int>(image.nodes.size());
  // Every link starts at -1 and is filled in once the pane or children are known.
  image.nodes.push_back(PageImageNode{node->Side, node->Ratio, -1, -1, -1});
  // A node with a view is written as a leaf; any children below it are not saved.
  if (node->View != nullptr) {
    TMultiViewChild *view = node->View;
    PreparePaneForSave(view);
    PaneRecords records{VIEW_ATTR_FILE_VERSION_15(view->Attr), *view->Data};
    records.data.FillNames();
    image.panes.push_back(records);
    // The pane link is the position of the records just appended.
    image.nodes[static_cast<size_t>(index)].pane = static_cast<int>(image.panes.size()) - 1;
    return index;
  }
  const int first = AddImageNode(image, node->First, depth + 1);
  const int second = AddImageNode(image, node->Second, depth + 1);
  image.nodes[static_cast<size_t>(index)].first = first;
  image.nodes[static_cast<size_t>(index)].second = second;
  return index;
}

// The view's live state is stored first, and CommonPaneState then overwrites the kind-specific
// fields from Attr, so Attr wins for those.
void TMultiViewMain::PreparePaneForSave(TMultiViewChild *view) {
  if (view == nullptr || view->Data == nullptr) return;
  view->StoreLiveState(*view->Data);
  CommonPaneState(view, *view->Data);
}

// Only trend, K-line and quote-table kinds copy attribute fields; every kind records Linked as 0
// or 1.
void TMultiViewMain::CommonPaneState(TMultiViewChild *view, MVCDATA_16 &data) {
  const VIEW_ATTR_15 &attr = view->Attr;
  switch (attr.Kind) {
    case kViewTrend:
      data.TrendPaneCount = attr.PaneCount;
      data.Property = attr.Property;
      break;
    case kViewKLine:
      data.CurrentBlock = attr.CurrentBlock;
      data.PaneCount = attr.PaneCount;
      // Copies at most kChartPanes indicator rows; a PaneCount of 0 or less copies none.
      for (int i = 0; i < kChartPanes && i < attr.PaneCount; ++i)
        std::memcpy(data.PaneIndicators[i], attr.PaneIndicators[i], sizeof data.PaneIndicators[i]);
      data.Property = attr.Property;
      break;
    case kViewQuoteTable:
      data.BlockCount = attr.BlockCount;
      std::memcpy(data.Blocks, attr.Blocks, sizeof data.Blocks);
      data.CurrentBlock = attr.CurrentBlock;
      data.ColumnCount = attr.ColumnCount;
      std::memcpy(data.Columns, attr.Columns, sizeof data.Columns);
      data.SortColumn = attr.SortColumn;
      data.FixedColumns = attr.FixedColumns;
      break;
    default:
      break;
  }
  data.Linked = view->Linked ? 1 : 0;
}
