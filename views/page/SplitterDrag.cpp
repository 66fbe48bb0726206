#include "views/page/SplitterDrag.h"

#include <algorithm>
#include <cstdlib>

#include "views/page/DragFeedback.h"
#include "views/page/PaneHitTest.h"
#include "views/page/PaneLayout.h"
#include "views/page/PaneMinimum.h"
#include "views/page/PaneNode.h"

namespace panes {

namespace {

int AxisOf(int edge) { return IsWidthSide(edge) ? kAxisWidth : kAxisHeight; }
int32_t SizeAlong(const PaneNode &node, int edge) {
  return IsWidthSide(edge) ? node.Width : node.Height;
}
int CoordAlong(int32_t pos, int edge) { return IsWidthSide(edge) ? PackedX(pos) : PackedY(pos); }

// The packed position with the coordinate along the edge's axis replaced.
int32_t WithCoord(int32_t pos, int edge, int coord) {
  return IsWidthSide(edge) ? PackMousePos(coord, PackedY(pos)) : PackMousePos(PackedX(pos), coord);
}

// An inner edge moves only between the two parts of its parent: the left or
// top edge of a second child, the right or bottom edge of a first child.
bool EdgeMoves(const PaneNode &node, int edge) {
  const PaneNode *parent = node.Parent;
  if (parent == nullptr || IsWidthSide(node.Side) != IsWidthSide(edge)) return false;
  const bool leading = edge == kSideLeft || edge == kSideTop;
  return leading ? parent->Second == &node : parent->First == &node;
}

// The move d held so that neither part goes under its minimum; never
// against the mouse when a part is already under it.
int32_t ClampedMove(const PaneNode &first, const PaneNode &second, int32_t d, int edge) {
  const int axis = AxisOf(edge);
  if (d < 0) {
    const int32_t size = SizeAlong(first, edge);
    int32_t proposed = size + d;
    if (CheckMinimumSize(&proposed, &first, axis) == 0) d = proposed - size;
    return std::min(d, 0);
  }
  const int32_t size = SizeAlong(second, edge);
  int32_t proposed = size - d;
  if (CheckMinimumSize(&proposed, &second, axis) == 0) d = size - proposed;
  return std::max(d, 0);
}

void MoveFeedback(HDC dc, const FeedbackLine &old, const FeedbackLine &now) {
  DrawFeedbackLine(dc, old);
  DrawFeedbackLine(dc, now);
}

int DragInnerEdge(PaneNode *node, int edge, int32_t pos, int32_t &lastPos, PaneHost &host, HDC dc) {
  if (!EdgeMoves(*node, edge)) return 0;
  PaneNode *parent = node->Parent;
  const int last = CoordAlong(lastPos, edge);
  const int32_t d =
      ClampedMove(*parent->First, *parent->Second, CoordAlong(pos, edge) - last, edge);
  const int32_t whole = SizeAlong(*parent, edge);
  if (d == 0 || whole <= 0) return 0;
  const double share = static_cast<double>(SizeAlong(*parent->First, edge) + d) / whole;
  parent->First->Ratio = static_cast<float>(share);
  parent->Second->Ratio = 1.0f - parent->First->Ratio;
  const FeedbackLine old = FeedbackLineFor(*node, edge, lastPos);
  lastPos = WithCoord(0, edge, last + d);
  MoveFeedback(dc, old, FeedbackLineFor(*node, edge, lastPos));
  PaneLayout layout(host, nullptr);
  layout.LayoutNode(parent->First, false, true);
  layout.LayoutNode(parent->Second, false, true);
  return 1;
}

// A split node S in place of the root's top node T, holding T and a new
// empty leaf N of the given share on the dragged edge's side.
PaneNode *InsertEdgePane(PaneNode *root, int edge, float share) {
  PaneNode *top = root->First;
  auto *split = new PaneNode(*top);
  split->Parent = root;
  split->View = nullptr;
  split->Side = kSideLeft;
  split->Ratio = 1.0f;
  auto *fresh = new PaneNode;
  fresh->Parent = split;
  fresh->Side = edge;
  fresh->Ratio = share;
  top->Parent = split;
  top->Side = OppositeSide(edge);
  top->Ratio = 1.0f - share;
  const bool leading = edge == kSideLeft || edge == kSideTop;
  split->First = leading ? fresh : top;
  split->Second = leading ? top : fresh;
  root->First = split;
  return fresh;
}

int DragOuterEdge(PaneNode *&node, int &edge, int32_t pos, int32_t &lastPos, PaneHost &host,
                  HDC dc) {
  PaneNode *root = node;
  const PaneNode *top = root->First;
  const int last = CoordAlong(lastPos, edge);
  const int32_t d = CoordAlong(pos, edge) - last;
  const bool leading = edge == kSideLeft || edge == kSideTop;
  if (top == nullptr || (leading ? d <= 0 : d >= 0)) return 0;
  // The old content keeps its minimum, so the new pane's share stays below 1.
  const int32_t whole = SizeAlong(*top, edge);
  int32_t rest = whole - std::abs(d);
  CheckMinimumSize(&rest, top, AxisOf(edge));
  const int32_t span = whole - rest;
  if (span <= 0) return 0;
  const FeedbackLine old = FeedbackLineFor(*root, edge, lastPos);
  PaneNode *fresh =
      InsertEdgePane(root, edge, static_cast<float>(static_cast<double>(span) / whole));
  lastPos = WithCoord(pos, edge, leading ? last + span : last - span);
  node = fresh;
  edge = OppositeSide(edge);
  PaneLayout(host, nullptr).LayoutNode(fresh->Parent, false, false);
  MoveFeedback(dc, old, FeedbackLineFor(*fresh, edge, lastPos));
  return 1;
}

}  // namespace

PaneNode *BeginSplitterDrag(PaneNode *root, int32_t pos, bool zoomed, int *edge, HDC dc) {
  *edge = 0;
  if (zoomed) return nullptr;
  PaneNode *node = HitTestEdge(root, pos, edge);
  if (node != nullptr) DrawFeedbackLine(dc, FeedbackLineFor(*node, *edge, pos));
  return node;
}

int DragSplitter(PaneNode *&node, int &edge, int32_t pos, int32_t &lastPos, bool zoomed,
                 PaneHost &host, HDC dc) {
  if (zoomed || node == nullptr || edge < kSideLeft || edge > kSideBottom) return 0;
  if (node->Parent == nullptr) return DragOuterEdge(node, edge, pos, lastPos, host, dc);
  return DragInnerEdge(node, edge, pos, lastPos, host, dc);
}

}  // namespace panes
