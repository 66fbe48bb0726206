/*
 * Keeps a tree of nodes under a hidden root and draws the expanded part of it as the rows of a
 * scrollable, self-painted control. Nodes hold their children in vectors. The node list owns the
 * root, caches a depth-first order for absolute indexing, and reports each structural change to
 * the view, which then clamps its top row and repaints. Selection and expansion from node setters,
 * keys and mouse clicks all go through the view's Select and SetExpandedState, which ask the
 * Changing, Expanding and Collapsing handlers first. Rows and their rectangles are recomputed from
 * the visible-node walk on each query rather than stored, so geometry, hit tests and painting
 * agree after every change.
 */
#include "platform/vcl/TreeViews.h"

#include <algorithm>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Text.h"
#include "platform/vcl/CommonControlPaint.h"
#include "platform/vcl/ControlFrames.h"
#include "platform/vcl/StdStrings.h"

namespace {
// Every indexed lookup that falls outside its list ends here, with the bad index in the message.
[[noreturn]] void NodeIndexError(int Index) {
  throw EStringListError(Format("List index out of bounds (%d)", Index));
}
}  // namespace

// ------------------------------------------------------------ TTreeNode

TTreeNode::TTreeNode(TTreeNodes *AOwner, TTreeNode *AParent) : owner_(AOwner), parent_(AParent) {}

// Deleting a node deletes its whole subtree, so deleting the hidden root frees the entire tree.
TTreeNode::~TTreeNode() {
  for (TTreeNode *c : children_) delete c;
}

// Null once the view has detached the list in its own destructor.
TCustomTreeView *TTreeNode::GetTreeView() const { return owner_ ? owner_->owner_ : nullptr; }

// Top nodes have the hidden root as parent_, which is reported as null, so they sit at level 0.
TTreeNode *TTreeNode::GetParent() const {
  return parent_ && owner_ && parent_ == owner_->root_ ? nullptr : parent_;
}

void TTreeNode::SetText(AnsiString v) {
  text_ = std::move(v);
  if (TCustomTreeView *tv = GetTreeView()) tv->Invalidate();
}

void TTreeNode::SetImageIndex(int v) {
  imageIndex_ = v;
  if (TCustomTreeView *tv = GetTreeView()) tv->Invalidate();
}

void TTreeNode::SetSelectedIndex(int v) {
  selectedIndex_ = v;
  if (TCustomTreeView *tv = GetTreeView()) tv->Invalidate();
}

void TTreeNode::SetExpanded(bool v) {
  if (v) Expand(false);
  else Collapse(false);
}

void TTreeNode::SetHasChildren(bool v) {
  hasChildren_ = v;
  if (TCustomTreeView *tv = GetTreeView()) tv->Invalidate();
}

// An index outside 0..count-1 throws; e.g. GetItem(3) with three children.
TTreeNode *TTreeNode::GetItem(int I) const {
  if (I < 0 || I >= GetCount()) NodeIndexError(I);
  return children_[static_cast<size_t>(I)];
}

// Linear search among the parent's children. For a top node parent_ is the hidden root, so it
// still gets its place among top nodes; only the root itself gets -1.
int TTreeNode::GetIndex() const {
  if (!parent_) return -1;
  auto &v = parent_->children_;
  return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
}

// Counts ancestors below the hidden root; e.g. a child of a top node gives 1.
int TTreeNode::GetLevel() const {
  int l = 0;
  for (const TTreeNode *p = GetParent(); p; p = p->GetParent()) ++l;
  return l;
}

// Linear search in the cached tree order, which is rebuilt lazily after any structural change.
int TTreeNode::GetAbsoluteIndex() const {
  if (!owner_) return -1;
  auto &o = owner_->Order();
  auto it = std::find(o.begin(), o.end(), this);
  return it == o.end() ? -1 : static_cast<int>(it - o.begin());
}

bool TTreeNode::GetSelected() const {
  TCustomTreeView *tv = GetTreeView();
  return tv && tv->selected_ == this;
}

// Deselecting clears the view's selection only when this node holds it; both paths go through
// Select, so OnChanging can refuse.
void TTreeNode::SetSelected(bool v) {
  TCustomTreeView *tv = GetTreeView();
  if (!tv) return;
  if (v) tv->Select(this);
  else if (tv->selected_ == this) tv->Select(nullptr);
}

// Only ancestors count, not the node's own expanded_; top nodes are always visible.
bool TTreeNode::GetIsVisible() const {
  for (const TTreeNode *p = GetParent(); p; p = p->GetParent())
    if (!p->expanded_) return false;
  return true;
}

TTreeNode *TTreeNode::getFirstChild() const { return children_.empty() ? nullptr : children_.front(); }

TTreeNode *TTreeNode::GetLastChild() const { return children_.empty() ? nullptr : children_.back(); }

TTreeNode *TTreeNode::getNextSibling() const {
  if (!parent_) return nullptr;
  int i = GetIndex();
  auto &v = parent_->children_;
  return i + 1 < static_cast<int>(v.size()) ? v[static_cast<size_t>(i + 1)] : nullptr;
}

TTreeNode *TTreeNode::getPrevSibling() const {
  if (!parent_) return nullptr;
  int i = GetIndex();
  return i > 0 ? parent_->children_[static_cast<size_t>(i - 1)] : nullptr;
}

// Pre-order walk: first child, else the next sibling of this node or of the nearest ancestor that
// has one; after the last node of the tree it returns null.
TTreeNode *TTreeNode::GetNext() const {
  if (!children_.empty()) return children_.front();
  for (const TTreeNode *n = this; n; n = n->GetParent())
    if (TTreeNode *s = n->getNextSibling()) return s;
  return nullptr;
}

// The previous sibling's deepest last descendant, or the parent for a first child; null for the
// first top node.
TTreeNode *TTreeNode::GetPrev() const {
  TTreeNode *s = getPrevSibling();
  if (!s) return GetParent();
  while (!s->children_.empty()) s = s->children_.back();
  return s;
}

// Same walk as GetNext, but the children of a collapsed node are skipped; starting from a shown
// node it yields the next shown row.
TTreeNode *TTreeNode::GetNextVisible() const {
  if (!children_.empty() && expanded_) return children_.front();
  for (const TTreeNode *n = this; n; n = n->GetParent())
    if (TTreeNode *s = n->getNextSibling()) return s;
  return nullptr;
}

// Descends only through expanded nodes, so it stops at the shown row just above.
TTreeNode *TTreeNode::GetPrevVisible() const {
  TTreeNode *s = getPrevSibling();
  if (!s) return GetParent();
  while (s->expanded_ && !s->children_.empty()) s = s->children_.back();
  return s;
}

// Strict ancestor test: a node is not its own parent, and the hidden root never matches.
bool TTreeNode::HasAsParent(const TTreeNode *Value) const {
  if (!Value) return false;
  for (const TTreeNode *p = GetParent(); p; p = p->GetParent())
    if (p == Value) return true;
  return false;
}

// With a view, the change goes through SetExpandedState and its events, which refuse a node
// without children; without one, expanded_ is set directly. Children are walked over a copy
// because an OnExpanding handler may add or delete them.
void TTreeNode::Expand(bool Recurse) {
  if (TCustomTreeView *tv = GetTreeView()) tv->SetExpandedState(this, true);
  else expanded_ = true;
  if (Recurse)
    for (TTreeNode *c : std::vector<TTreeNode *>(children_)) c->Expand(true);
}

// Descendants collapse before this node, innermost first, each through the view's events; the copy
// keeps the loop valid if a handler changes children_.
void TTreeNode::Collapse(bool Recurse) {
  if (Recurse)
    for (TTreeNode *c : std::vector<TTreeNode *>(children_)) c->Collapse(true);
  if (TCustomTreeView *tv = GetTreeView()) tv->SetExpandedState(this, false);
  else expanded_ = false;
}

void TTreeNode::MakeVisible() {
  std::vector<TTreeNode *> chain;
  for (TTreeNode *p = GetParent(); p; p = p->GetParent()) chain.push_back(p);
  // Ancestors are expanded outermost first; if a handler refuses one, the node stays hidden and
  // ScrollInView, finding no row, leaves the scroll position alone.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->Expand(false);
  if (TCustomTreeView *tv = GetTreeView()) tv->ScrollInView(this);
}

RECT TTreeNode::DisplayRect(bool TextOnly) const {
  TCustomTreeView *tv = GetTreeView();
  if (!tv) return RECT{0, 0, 0, 0};
  // A node scrolled out of sight still gets a rect, lying above or below the list; only hidden
  // nodes get the empty one.
  int row = tv->RowOf(this);
  if (row < 0) return RECT{0, 0, 0, 0};
  auto g = tv->Geometry(this, row);
  return TextOnly ? g.label : g.row;
}

void TTreeNode::Delete() {
  // Goes through the list so the view can move the selection before the node is freed.
  if (owner_) owner_->Delete(this);
}

void TTreeNode::DeleteChildren() {
  // Walks a copy, since each Delete erases from children_.
  for (TTreeNode *c : std::vector<TTreeNode *>(children_)) c->Delete();
}

// ------------------------------------------------------------ TTreeNodes

TTreeNodes::TTreeNodes(TCustomTreeView *AOwner) : owner_(AOwner), root_(new TTreeNode(this, nullptr)) {
  root_->expanded_ = true;
}

TTreeNodes::~TTreeNodes() { delete root_; }

// Rebuilds the pre-order list of all nodes (hidden root excluded) when Changed has marked it
// stale; the members are mutable so const lookups can refill it.
const std::vector<TTreeNode *> &TTreeNodes::Order() const {
  if (!orderValid_) {
    order_.clear();
    for (TTreeNode *n = GetFirstNode(); n; n = n->GetNext()) order_.push_back(n);
    orderValid_ = true;
  }
  return order_;
}

int TTreeNodes::GetCount() const { return static_cast<int>(Order().size()); }

TTreeNode *TTreeNodes::GetNodeFromIndex(int I) const {
  auto &o = Order();
  if (I < 0 || I >= static_cast<int>(o.size())) NodeIndexError(I);
  return o[static_cast<size_t>(I)];
}

TTreeNode *TTreeNodes::GetFirstNode() const { return root_->getFirstChild(); }

void TTreeNodes::Changed() {
  // The cache goes stale at once even inside BeginUpdate; only the view's notification waits for
  // the last EndUpdate.
  orderValid_ = false;
  if (updating_ == 0 && owner_) owner_->StructureChanged();
}

void TTreeNodes::BeginUpdate() { ++updating_; }

void TTreeNodes::EndUpdate() {
  // Extra EndUpdate calls at zero are ignored.
  if (updating_ > 0 && --updating_ == 0) Changed();
}

TTreeNode *TTreeNodes::InsertNode(TTreeNode *Parent, int Position, const AnsiString &S, void *Ptr) {
  // A null parent means a top node.
  if (!Parent) Parent = root_;
  if (Parent->owner_ != this) throw Exception("Node of another tree");
  auto *n = new TTreeNode(this, Parent);
  n->text_ = S;
  n->Data = Ptr;
  auto &v = Parent->children_;
  // Position is clamped into 0..count, e.g. 7 with 3 children appends at 3, and -2 inserts at 0.
  Position = std::clamp(Position, 0, static_cast<int>(v.size()));
  v.insert(v.begin() + Position, n);
  Changed();
  return n;
}

TTreeNode *TTreeNodes::AddObject(TTreeNode *Sibling, const AnsiString &S, void *Ptr) {
  // For a top sibling parent_ is the hidden root, so the new node becomes a top node.
  TTreeNode *p = Sibling ? Sibling->parent_ : root_;
  return InsertNode(p, static_cast<int>(p->children_.size()), S, Ptr);
}

TTreeNode *TTreeNodes::AddObjectFirst(TTreeNode *Sibling, const AnsiString &S, void *Ptr) {
  return InsertNode(Sibling ? Sibling->parent_ : root_, 0, S, Ptr);
}

TTreeNode *TTreeNodes::AddChildObject(TTreeNode *Parent, const AnsiString &S, void *Ptr) {
  TTreeNode *p = Parent ? Parent : root_;
  return InsertNode(p, static_cast<int>(p->children_.size()), S, Ptr);
}

TTreeNode *TTreeNodes::AddChildObjectFirst(TTreeNode *Parent, const AnsiString &S, void *Ptr) {
  // A null Parent becomes the hidden root inside InsertNode.
  return InsertNode(Parent, 0, S, Ptr);
}

TTreeNode *TTreeNodes::InsertObject(TTreeNode *Sibling, const AnsiString &S, void *Ptr) {
  if (!Sibling) return AddObject(nullptr, S, Ptr);
  // Inserting at the sibling's own index shifts it one place right, so the new node lands just
  // before it.
  return InsertNode(Sibling->parent_, Sibling->GetIndex(), S, Ptr);
}

void TTreeNodes::Delete(TTreeNode *Node) {
  // Null, the hidden root and nodes of another list are ignored.
  if (!Node || Node == root_ || Node->owner_ != this) return;
  // The view is told while Node still sits among its siblings, so it can pick a neighbour or the
  // parent as the new selection.
  if (owner_) owner_->NodeDeleting(Node);
  auto &v = Node->parent_->children_;
  v.erase(std::remove(v.begin(), v.end(), Node), v.end());
  delete Node;
  Changed();
}

void TTreeNodes::Clear() {
  // The selection is dropped directly, with neither OnChanging nor OnChange.
  if (owner_) owner_->selected_ = nullptr;
  for (TTreeNode *c : root_->children_) delete c;
  root_->children_.clear();
  Changed();
}

// ------------------------------------------------------------ TCustomTreeView

TCustomTreeView::TCustomTreeView(TComponent *AOwner) : TCustomControl(AOwner), items_(new TTreeNodes(this)) {
  SetBounds(0, 0, 121, 97);
  TabStop = true;
  Color = clWindow;
  // The tree takes and lets go of the mouse itself (Press, Released): the
  // base would take it only after the press was handled.
  ControlStyle = TControlStyle{csClickEvents, csDoubleClicks, csOpaque};
  // Bar requests come back as WM_VSCROLL to this window and reach Scroll through DefaultHandler;
  // the position passes through a WORD and is read back as a short, so 0..32767 round-trips.
  bar_.OnRequest = [this](WORD code, int pos) {
    if (handle_) SendMessageA(handle_, WM_VSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)), 0);
  };
}

TCustomTreeView::~TCustomTreeView() {
  // inDestroy_ silences StructureChanged and NodeDeleting, and clearing the list's owner_ keeps
  // Changed and GetTreeView from reaching this view while the nodes are freed.
  inDestroy_ = true;
  selected_ = nullptr;
  items_->owner_ = nullptr;
  delete items_;
  if (images_) images_->RemoveFreeNotification(this);
}

void TCustomTreeView::CreateParams(TCreateParams &Params) {
  TCustomControl::CreateParams(Params);
  Params.Style |= WS_VSCROLL;
  if (borderStyle_ == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomTreeView::SetBorderStyle(TBorderStyle v) {
  // Any style but bsNone is treated as bsSingle; with a window, its client edge is switched
  // directly.
  if (v != bsNone) v = bsSingle;
  if (v == borderStyle_) return;
  borderStyle_ = v;
  if (handle_) {
    SetClientEdge(handle_, v == bsSingle);
  }
  Invalidate();
}

void TCustomTreeView::SetImages(TCustomImageList *v) {
  if (v == images_) return;
  if (images_) images_->RemoveFreeNotification(this);
  images_ = v;
  // Free notification lets Notification drop the pointer when the image list is destroyed.
  if (v) v->FreeNotification(this);
  Invalidate();
}

void TCustomTreeView::Notification(TComponent *AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == images_) {
    images_ = nullptr;
    Invalidate();
  }
}

void TCustomTreeView::SetIndent(int v) {
  indent_ = std::max(v, 0);
  Invalidate();
}

void TCustomTreeView::BoundsChanged() {
  TCustomControl::BoundsChanged();
  // A taller control can lower MaxTop; clamping keeps the last page full.
  topRow_ = std::min(topRow_, MaxTop());
  Invalidate();
}

void TCustomTreeView::FontChanged() {
  TCustomControl::FontChanged();
  Invalidate();
}

void TCustomTreeView::StructureChanged() {
  if (inDestroy_) return;
  // Called after every structural or expansion change; keeps topRow_ within 0..MaxTop as rows
  // appear or vanish.
  topRow_ = std::clamp(topRow_, 0, MaxTop());
  Invalidate();
}

// ------------------------------------------------------------ geometry

std::vector<TTreeNode *> TCustomTreeView::Rows() const {
  std::vector<TTreeNode *> rows;
  // Rebuilt on each call from the expansion state, so callers never see stale rows.
  for (TTreeNode *n = items_->GetFirstNode(); n; n = n->GetNextVisible()) rows.push_back(n);
  return rows;
}

int TCustomTreeView::RowOf(const TTreeNode *Node) const {
  // Hidden nodes return -1 without walking; otherwise the result is the node's place among shown
  // rows, regardless of scrolling.
  if (!Node || !Node->GetIsVisible()) return -1;
  int r = 0;
  for (TTreeNode *n = items_->GetFirstNode(); n; n = n->GetNextVisible(), ++r)
    if (n == Node) return r;
  return -1;
}

int TCustomTreeView::ItemHeight() const {
  // The taller of the font line plus 2 and the images plus 1, never below 1; e.g. a 13-pixel font
  // with 16-pixel images gives 17.
  int h = FontLineHeight(Font) + 2;
  if (images_) h = std::max(h, images_->Height() + 1);
  return std::max(h, 1);
}

RECT TCustomTreeView::ListRect() const {
  RECT r = ClientRect();
  int f = StyleFrameWidth(handle_);
  InflateRect(&r, -f, -f);
  if (NeedsBar()) r.right -= GetSystemMetrics(SM_CXVSCROLL);
  // Keeps the rect non-negative when the control is tiny.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

int TCustomTreeView::PageRows() const {
  RECT r = ClientRect();
  int f = StyleFrameWidth(handle_);
  // Whole rows that fit inside the frame, at least 1; e.g. 97 high, frame 2, rows of 15: 93/15 =
  // 6.
  return std::max(1, static_cast<int>(r.bottom - r.top - 2 * f) / ItemHeight());
}

bool TCustomTreeView::NeedsBar() const { return static_cast<int>(Rows().size()) > PageRows(); }

// E.g. 10 shown rows with 6 per page gives 4, so the last page is full.
int TCustomTreeView::MaxTop() const { return std::max(0, static_cast<int>(Rows().size()) - PageRows()); }

TTreeNode *TCustomTreeView::GetTopItem() const {
  auto rows = Rows();
  // Null when topRow_ is past the last shown row, as with an empty tree.
  return topRow_ < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(topRow_)] : nullptr;
}

void TCustomTreeView::SetTopItem(TTreeNode *v) {
  int r = RowOf(v);
  // Hidden nodes are ignored; on the last page the clamp in ScrollTo may leave the node below the
  // top.
  if (r >= 0) ScrollTo(r);
}

void TCustomTreeView::ScrollTo(int Row) {
  // Out-of-range requests from keys, wheel or bar stop at the ends; nothing repaints if the top
  // row stays.
  Row = std::clamp(Row, 0, MaxTop());
  if (Row == topRow_) return;
  topRow_ = Row;
  Invalidate();
}

void TCustomTreeView::ScrollInView(const TTreeNode *Node) {
  int r = RowOf(Node);
  if (r < 0) return;
  int page = PageRows();
  // Scrolls the least that puts the row on the page: row 8, top 0, 6 rows per page gives top 3,
  // showing rows 3..8.
  if (r < topRow_) ScrollTo(r);
  else if (r >= topRow_ + page) ScrollTo(r - page + 1);
}

TCustomTreeView::RowGeometry TCustomTreeView::Geometry(const TTreeNode *Node, int Row) const {
  RowGeometry g;
  RECT lr = ListRect();
  int ih = ItemHeight();
  // Rows above topRow_ get negative offsets.
  int top = lr.top + (Row - topRow_) * ih;
  g.row = RECT{lr.left, top, lr.right, top + ih};
  int depth = Node->GetLevel() + (ShowRoot ? 1 : 0);
  int x = lr.left + depth * indent_;
  if (depth > 0 && ShowButtons && Node->GetHasChildren()) {
    // A 9x9 box centred in the previous indent column; e.g. indent 19 and a top node with
    // ShowRoot: centre 9 pixels from the list's left, box from 5 to 14.
    int cx = lr.left + (depth - 1) * indent_ + indent_ / 2, cy = top + ih / 2;
    g.button = RECT{cx - 4, cy - 4, cx + 5, cy + 5};
    g.hasButton = true;
  }
  x += 2;
  if (images_) {
    g.icon = RECT{x, top, x + images_->Width(), top + ih};
    g.hasIcon = true;
    x += images_->Width() + 1;
  }
  int tw = TextExtent(Font, Node->text_).cx;
  // The label spans the text plus 4 pixels of padding, not the whole row.
  g.label = RECT{x, top, x + tw + 4, top + ih};
  return g;
}

TTreeNode *TCustomTreeView::GetNodeAt(int X, int Y) const {
  RECT lr = ListRect();
  // Points outside the list area, including over the bar, give null.
  if (X < lr.left || X >= lr.right || Y < lr.top || Y >= lr.bottom) return nullptr;
  // E.g. list top 2, rows of 15, top row 3, Y 40: row 3 + 38/15 = 5.
  int row = topRow_ + (Y - lr.top) / ItemHeight();
  auto rows = Rows();
  return row < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(row)] : nullptr;
}

THitTests TCustomTreeView::GetHitTestInfoAt(int X, int Y) const {
  THitTests h;
  RECT lr = ListRect();
  if (Y < lr.top) h << htAbove;
  if (Y >= lr.bottom) h << htBelow;
  if (X < lr.left) h << htToLeft;
  if (X >= lr.right) h << htToRight;
  // Outside flags may combine, e.g. above and left, and are returned alone.
  if (!h.Empty()) return h;
  TTreeNode *n = GetNodeAt(X, Y);
  if (!n) return THitTests{htNowhere};
  auto g = Geometry(n, RowOf(n));
  POINT p{X, Y};
  // The button matches across its width plus 2 pixels each side at any height in the row, ahead of
  // icon and label; left of the label is indent, right of it htOnRight.
  if (g.hasButton && X >= g.button.left - 2 && X < g.button.right + 2) h << htOnButton;
  else if (g.hasIcon && PtInRect(&g.icon, p)) h << htOnIcon << htOnItem;
  else if (PtInRect(&g.label, p)) h << htOnLabel << htOnItem;
  else if (X >= g.label.right) h << htOnRight;
  else h << htOnIndent;
  return h;
}

// ------------------------------------------------------------ changes

bool TCustomTreeView::CanChange(TTreeNode *Node) {
  // Each Can method starts by allowing; a handler may set the flag false to refuse.
  bool allow = true;
  if (OnChanging) OnChanging(this, Node, allow);
  return allow;
}

void TCustomTreeView::Change(TTreeNode *Node) {
  if (OnChange) OnChange(this, Node);
}

bool TCustomTreeView::CanExpand(TTreeNode *Node) {
  bool allow = true;
  if (OnExpanding) OnExpanding(this, Node, allow);
  return allow;
}

void TCustomTreeView::Expand(TTreeNode *Node) {
  if (OnExpanded) OnExpanded(this, Node);
}

bool TCustomTreeView::CanCollapse(TTreeNode *Node) {
  bool allow = true;
  if (OnCollapsing) OnCollapsing(this, Node, allow);
  return allow;
}

void TCustomTreeView::Collapse(TTreeNode *Node) {
  if (OnCollapsed) OnCollapsed(this, Node);
}

bool TCustomTreeView::Select(TTreeNode *Node) {
  // Refuses the current node, a node of another list and any change OnChanging rejects. OnChange
  // fires last, after ancestors are expanded, the row is scrolled into view and a repaint is
  // queued.
  if (Node == selected_) return false;
  if (Node && Node->owner_ != items_) return false;
  if (!CanChange(Node)) return false;
  selected_ = Node;
  if (Node) {
    Node->MakeVisible();
    if (AutoExpand) SetExpandedState(Node, true);
  }
  Invalidate();
  Change(Node);
  return true;
}

bool TCustomTreeView::SetExpandedState(TTreeNode *Node, bool Expand) {
  // No event fires when the state already matches.
  if (!Node || Node->expanded_ == Expand) return false;
  if (Expand) {
    if (!Node->GetHasChildren()) return false;
    if (!CanExpand(Node)) return false;
    Node->expanded_ = true;
    // this-> reaches the event method, which the bool parameter Expand hides.
    this->Expand(Node);
  } else {
    if (!CanCollapse(Node)) return false;
    Node->expanded_ = false;
    // The selection may not stay hidden under the collapsed node.
    if (selected_ && selected_->HasAsParent(Node) && CanChange(Node)) {
      selected_ = Node;
      Change(Node);
    }
    Collapse(Node);
  }
  StructureChanged();
  return true;
}

void TCustomTreeView::NodeDeleting(TTreeNode *Node) {
  if (inDestroy_ || !selected_) return;
  // Only a selection on Node or inside its subtree moves.
  if (selected_ != Node && !selected_->HasAsParent(Node)) return;
  // Next sibling, else previous sibling, else the parent; a lone top node leaves nothing selected.
  // OnChanging is not asked here; only OnChange fires.
  TTreeNode *next = Node->getNextSibling();
  if (!next) next = Node->getPrevSibling();
  if (!next) next = Node->GetParent();
  selected_ = next;
  Change(next);
}

void TCustomTreeView::FullExpand() {
  // Only the top level is walked by siblings; Expand(true) covers each subtree.
  for (TTreeNode *n = items_->GetFirstNode(); n; n = n->getNextSibling()) n->Expand(true);
}

void TCustomTreeView::FullCollapse() {
  for (TTreeNode *n = items_->GetFirstNode(); n; n = n->getNextSibling()) n->Collapse(true);
}

// ------------------------------------------------------------ painting

void TCustomTreeView::PaintRow(HDC dc, TTreeNode *Node, int Row, bool focused) {
  auto g = Geometry(Node, Row);
  int ih = ItemHeight();
  COLORREF lineColor = GetSysColor(COLOR_GRAYTEXT);
  RECT lr = ListRect();
  auto dotV = [&](int x, int y0, int y1) {
    // Dots fall where x+y is even, so the lines of adjoining rows join into one even pattern; e.g.
    // x 9 and y0 16 start at 17.
    for (int y = y0 + ((x + y0) & 1); y < y1; y += 2) SetPixel(dc, x, y, lineColor);
  };
  auto dotH = [&](int x0, int x1, int y) {
    for (int x = x0 + ((x0 + y) & 1); x < x1; x += 2) SetPixel(dc, x, y, lineColor);
  };
  int depth = Node->GetLevel() + (ShowRoot ? 1 : 0);
  int cy = g.row.top + ih / 2;
  if (ShowLines && depth > 0) {
    int cx = lr.left + (depth - 1) * indent_ + indent_ / 2;
    // The vertical line starts at the row top when a previous sibling or parent sits above, else
    // at the centre; it runs to the bottom when a later sibling follows, else stops at the centre
    // pixel.
    bool above = Node->getPrevSibling() || Node->GetParent();
    dotV(cx, above ? g.row.top : cy, Node->getNextSibling() ? g.row.bottom : cy + 1);
    dotH(cx, lr.left + depth * indent_, cy);
    // The lines of the ancestors that have siblings still to come.
    int d = depth - 1;
    for (const TTreeNode *a = Node->GetParent(); a && d > 0; a = a->GetParent(), --d)
      if (a->getNextSibling()) dotV(lr.left + (d - 1) * indent_ + indent_ / 2, g.row.top, g.row.bottom);
  }
  if (g.hasButton) {
    RECT b = g.button;
    // Box filled with the control colour and framed in gray; the minus bar is always drawn, and
    // the vertical bar that makes a plus is added only while collapsed.
    FillSolid(dc, b, ColorToRGB(Color));
    HBRUSH frame = CreateSolidBrush(lineColor);
    FrameRect(dc, &b, frame);
    DeleteObject(reinterpret_cast<HGDIOBJ>(frame));
    COLORREF sign = GetSysColor(COLOR_WINDOWTEXT);
    int mx = (b.left + b.right) / 2, my = (b.top + b.bottom) / 2;
    for (int x = b.left + 2; x < b.right - 2; ++x) SetPixel(dc, x, my, sign);
    if (!Node->expanded_)
      for (int y = b.top + 2; y < b.bottom - 2; ++y) SetPixel(dc, mx, y, sign);
  }
  bool selected = Node == selected_;
  // With HideSelection off, an unfocused selection fills with the button face colour rather than
  // the highlight.
  bool showSel = selected && (focused || !HideSelection);
  if (g.hasIcon) {
    // The selected image is used only while selected and when set; an index outside the list draws
    // nothing.
    int idx = selected && Node->selectedIndex_ >= 0 ? Node->selectedIndex_ : Node->imageIndex_;
    if (idx >= 0 && idx < images_->Count())
      images_->Draw(dc, g.icon.left, g.icon.top + (ih - images_->Height()) / 2, idx, Enabled);
  }
  RECT sel = RowSelect ? g.row : g.label;
  COLORREF textColor = !Enabled ? GetSysColor(COLOR_GRAYTEXT) : ColorToRGB(Font->Color);
  if (showSel) {
    FillSolid(dc, sel, focused ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_BTNFACE));
    if (focused) textColor = GetSysColor(COLOR_HIGHLIGHTTEXT);
  }
  RECT tr = g.label;
  tr.left += 2;
  DrawTextIn(dc, Font, Node->text_, tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, textColor);
  // Drawn over the same rect as the highlight.
  if (selected && focused) DrawFocusRect(dc, &sel);
}

void TCustomTreeView::Paint() {
  HDC dc = Canvas->Handle;
  RECT client = ClientRect();
  RECT inner = PaintStyleFrame(dc, handle_, client);
  // The inside is cleared so rows draw over the background colour.
  FillSolid(dc, inner, ColorToRGB(Color));
  RECT lr = ListRect();
  bool focused = Focused();
  auto rows = Rows();
  int ih = ItemHeight();
  int saved = SaveDC(dc);
  // Clipping to the list area keeps a partial last row and long labels off the frame and bar;
  // RestoreDC drops the clip before the bar is painted.
  IntersectClipRect(dc, lr.left, lr.top, lr.right, lr.bottom);
  for (int r = topRow_; r < static_cast<int>(rows.size()); ++r) {
    // Stops at the first row starting below the list.
    if (lr.top + (r - topRow_) * ih >= lr.bottom) break;
    PaintRow(dc, rows[static_cast<size_t>(r)], r, focused);
  }
  RestoreDC(dc, saved);
  if (NeedsBar()) {
    // Laid out just before painting, so the bar matches the rows drawn.
    LayOutBar();
    PaintScrollBar(dc, bar_.values, bar_.bounds, Enabled, bar_.Pressed());
  }
}

void TCustomTreeView::LayOutBar() {
  RECT r = ClientRect();
  int f = StyleFrameWidth(handle_);
  InflateRect(&r, -f, -f);
  bar_.bounds = RECT{r.right - GetSystemMetrics(SM_CXVSCROLL), r.top, r.right, r.bottom};
  // E.g. 10 shown rows and 6 per page: range 0..9, page 6, position topRow_ (0..4).
  bar_.values = ScrollBarValues{true, 0, std::max(static_cast<int>(Rows().size()) - 1, 0), PageRows(), topRow_};
}

void TCustomTreeView::Scroll(WORD code, int pos) {
  int page = PageRows();
  switch (code) {
    case SB_LINEUP: ScrollTo(topRow_ - 1); break;
    case SB_LINEDOWN: ScrollTo(topRow_ + 1); break;
    case SB_PAGEUP: ScrollTo(topRow_ - page); break;
    case SB_PAGEDOWN: ScrollTo(topRow_ + page); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: ScrollTo(pos); break;
    case SB_TOP: ScrollTo(0); break;
    case SB_BOTTOM: ScrollTo(MaxTop()); break;
    // Codes not listed, such as SB_ENDSCROLL, leave the position.
    default: break;
  }
}

// ------------------------------------------------------------ input

void TCustomTreeView::KeyDown(WORD Key) {
  auto rows = Rows();
  // Nothing to do without rows.
  if (rows.empty()) return;
  TTreeNode *s = selected_;
  // Clamps to the shown rows and scrolls to the selection even when Select refuses, so the current
  // node stays in sight.
  auto selectRow = [&](int r) {
    r = std::clamp(r, 0, static_cast<int>(rows.size()) - 1);
    Select(rows[static_cast<size_t>(r)]);
    ScrollInView(selected_);
  };
  // A missing or hidden selection counts as row -1, so Down selects row 0.
  int row = s ? RowOf(s) : -1;
  switch (Key) {
    case VK_UP: selectRow(row < 0 ? 0 : row - 1); break;
    case VK_DOWN: selectRow(row + 1); break;
    case VK_HOME: selectRow(0); break;
    case VK_END: selectRow(static_cast<int>(rows.size()) - 1); break;
    // Page moves go one row short of a page so one row stays in view; e.g. Next from row 2 with 6
    // rows per page goes to 7.
    case VK_PRIOR: selectRow(row < 0 ? 0 : row - (PageRows() - 1)); break;
    case VK_NEXT: selectRow(row + PageRows() - 1); break;
    // Left closes an open node, else moves to the parent; Right opens a closed node, else moves to
    // the first child.
    case VK_LEFT:
      if (!s) selectRow(0);
      else if (s->expanded_ && s->GetHasChildren()) SetExpandedState(s, false);
      else if (s->GetParent()) selectRow(RowOf(s->GetParent()));
      break;
    case VK_RIGHT:
      if (!s) selectRow(0);
      else if (s->GetHasChildren() && !s->expanded_) SetExpandedState(s, true);
      else if (s->getFirstChild()) selectRow(RowOf(s->getFirstChild()));
      break;
    case VK_ADD:
      if (s) SetExpandedState(s, true);
      break;
    case VK_SUBTRACT:
      if (s) SetExpandedState(s, false);
      break;
    // Expands the whole subtree of the selection.
    case VK_MULTIPLY:
      if (s) s->Expand(true);
      break;
    default: return;
  }
}

void TCustomTreeView::Dispatch(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  switch (m.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      POINT p{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
      // Focus is taken before the hit test, so the repaint shows the focused selection.
      if (CanFocus() && !Focused()) SetFocus();
      if (NeedsBar()) {
        // Bar bounds are refreshed first; a press on the bar is handled by the bar alone and skips
        // the base handler.
        LayOutBar();
        if (barMouse_.Press(p)) return;
      }
      // The press holds the mouse until its release, taken before the
      // node is selected: a dialog that the selection opens cancels it, so
      // the tree never keeps a capture whose release went to the dialog.
      Press();
      TTreeNode *n = GetNodeAt(p.x, p.y);
      if (!n) break;
      THitTests h = GetHitTestInfoAt(p.x, p.y);
      if (h.Contains(htOnButton)) {
        // The button toggles whatever RowSelect says; a click on the indent or right of the label
        // selects only with RowSelect.
        SetExpandedState(n, !n->expanded_);
      } else if (h.Contains(htOnItem) || RowSelect) {
        Select(n);
        // A double click on the item opens or closes it.
        if (m.Msg == WM_LBUTTONDBLCLK) SetExpandedState(n, !n->expanded_);
      }
      break;
    }
    case WM_MOUSEMOVE:
      if (barMouse_.Move(POINT{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)})) return;
      break;
    case WM_LBUTTONUP:
      if (barMouse_.Release(POINT{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)})) return;
      // Click fires only when this control's press was still held and the release lies in the
      // client area.
      if (Released()) ClickIfInside(POINT{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)});
      break;
    case WM_CAPTURECHANGED:
      // lParam names the window taking the capture; losing it to another window drops the bar drag
      // and the held press, so the later release is no click.
      if (reinterpret_cast<HWND>(m.LParam) != handle_) {
        barMouse_.CaptureLost();
        pressing_ = false;
      }
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      Invalidate();
      break;
    case WM_GETDLGCODE:
      // Asks the dialog manager to leave arrow keys and characters to the control; the base is
      // skipped.
      m.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
      return;
    default:
      break;
  }
  TCustomControl::Dispatch(Message);
}

void TCustomTreeView::Press() {
  pressing_ = true;
  if (handle_) SetCapture(handle_);
}

bool TCustomTreeView::Released() {
  if (!pressing_) return false;
  pressing_ = false;
  // Capture is released only if this window still holds it.
  if (handle_ && GetCapture() == handle_) ReleaseCapture();
  return true;
}

void TCustomTreeView::ClickIfInside(POINT p) {
  RECT r = ClientRect();
  if (PtInRect(&r, p)) Click();
}

void TCustomTreeView::DefaultHandler(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  switch (m.Msg) {
    case WM_KEYDOWN:
      // Keys handled here never reach the base handler.
      KeyDown(static_cast<WORD>(m.WParam));
      return;
    case WM_VSCROLL:
      Scroll(LOWORD(m.WParam), static_cast<short>(HIWORD(m.WParam)));
      return;
    case WM_MOUSEWHEEL: {
      int delta = static_cast<short>(HIWORD(m.WParam));
      // Each 120-unit notch moves 3 rows, up for a positive delta; integer division drops parts of
      // a notch, e.g. 240 moves up 6 and 60 moves nothing.
      ScrollTo(topRow_ - delta / 120 * 3);
      return;
    }
    case WM_TIMER:
      // Timers the bar recognises are consumed by it; others go to the base.
      if (barMouse_.Timer(m.WParam)) return;
      break;
    default:
      break;
  }
  TCustomControl::DefaultHandler(Message);
}
