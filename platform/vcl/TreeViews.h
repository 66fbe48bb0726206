// The tree view: nodes with text, data and images in an outline with lines
// and +/- buttons, one selected node, expanding and collapsing by the
// buttons, by double clicks and by the keys, and a vertical bar when the
// shown rows do not fit.
//
// As the Windows control does, every change of the selection asks
// OnChanging (which may refuse) and then fires OnChange, whether the user
// or the code (Selected, deleting the selected node) made it; expanding and
// collapsing ask OnExpanding / OnCollapsing and then fire OnExpanded /
// OnCollapsed. A collapse that hides the selected node selects the
// collapsed one.
#pragma once

#include <functional>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/ScrollBars.h"

using TBorderStyle = TFormBorderStyle;  // bsNone or bsSingle for controls

class TTreeNodes;
class TCustomTreeView;

class TTreeNode : public TPersistent {
  AnsiString GetText() const { return text_; }
  void SetText(AnsiString v);
  int GetImageIndex() const { return imageIndex_; }
  void SetImageIndex(int v);
  int GetSelectedIndex() const { return selectedIndex_; }
  void SetSelectedIndex(int v);
  bool GetExpanded() const { return expanded_; }
  void SetExpanded(bool v);
  bool GetHasChildren() const { return hasChildren_ || !children_.empty(); }
  void SetHasChildren(bool v);
  TTreeNode *GetParent() const;
  int GetCount() const { return static_cast<int>(children_.size()); }
  TTreeNode *GetItem(int Index) const;
  int GetIndex() const;
  int GetLevel() const;
  int GetAbsoluteIndex() const;
  bool GetSelected() const;
  void SetSelected(bool v);
  bool GetFocused() const { return GetSelected(); }
  bool GetIsVisible() const;
  TTreeNodes *GetOwner() const { return owner_; }
  TCustomTreeView *GetTreeView() const;

 public:
  TTreeNode(TTreeNodes *AOwner, TTreeNode *AParent);
  ~TTreeNode() override;

  TProperty<TTreeNode, AnsiString, &TTreeNode::GetText, &TTreeNode::SetText> Text{this};
  void *Data = nullptr;
  TProperty<TTreeNode, int, &TTreeNode::GetImageIndex, &TTreeNode::SetImageIndex> ImageIndex{this};
  // The image while the node is selected.
  TProperty<TTreeNode, int, &TTreeNode::GetSelectedIndex, &TTreeNode::SetSelectedIndex> SelectedIndex{this};
  TProperty<TTreeNode, bool, &TTreeNode::GetExpanded, &TTreeNode::SetExpanded> Expanded{this};
  // Children, or a button shown anyway (set by hand for children added on
  // expanding).
  TProperty<TTreeNode, bool, &TTreeNode::GetHasChildren, &TTreeNode::SetHasChildren> HasChildren{this};
  // Null for a top node.
  TReadProperty<TTreeNode, TTreeNode *, &TTreeNode::GetParent> Parent{this};
  TReadProperty<TTreeNode, int, &TTreeNode::GetCount> Count{this};
  TIndexedReadProperty<TTreeNode, TTreeNode *, &TTreeNode::GetItem> Item{this};
  // The place among its siblings.
  TReadProperty<TTreeNode, int, &TTreeNode::GetIndex> Index{this};
  // 0 for a top node.
  TReadProperty<TTreeNode, int, &TTreeNode::GetLevel> Level{this};
  // The place in the whole tree, in tree order.
  TReadProperty<TTreeNode, int, &TTreeNode::GetAbsoluteIndex> AbsoluteIndex{this};
  TProperty<TTreeNode, bool, &TTreeNode::GetSelected, &TTreeNode::SetSelected> Selected{this};
  TReadProperty<TTreeNode, bool, &TTreeNode::GetFocused> Focused{this};
  // Every parent is expanded.
  TReadProperty<TTreeNode, bool, &TTreeNode::GetIsVisible> IsVisible{this};
  TReadProperty<TTreeNode, TTreeNodes *, &TTreeNode::GetOwner> Owner{this};
  TReadProperty<TTreeNode, TCustomTreeView *, &TTreeNode::GetTreeView> TreeView{this};

  TTreeNode *getFirstChild() const;
  TTreeNode *GetLastChild() const;
  TTreeNode *getNextSibling() const;
  TTreeNode *getPrevSibling() const;
  // The next / previous node in tree order (null at the end).
  TTreeNode *GetNext() const;
  TTreeNode *GetPrev() const;
  // The next / previous node shown (its parents expanded).
  TTreeNode *GetNextVisible() const;
  TTreeNode *GetPrevVisible() const;
  bool HasAsParent(const TTreeNode *Value) const;

  void Expand(bool Recurse);
  void Collapse(bool Recurse);
  // Expands the parents and scrolls the node into sight.
  void MakeVisible();
  // The row (or, with TextOnly, the label) in client coordinates; empty
  // when the node is not shown.
  RECT DisplayRect(bool TextOnly) const;
  // Frees the node with its children.
  void Delete();
  void DeleteChildren();

 private:
  friend class TTreeNodes;
  friend class TCustomTreeView;
  TTreeNodes *owner_;
  TTreeNode *parent_;  // the hidden root for a top node
  std::vector<TTreeNode *> children_;
  AnsiString text_;
  int imageIndex_ = -1;
  int selectedIndex_ = -1;
  bool expanded_ = false;
  bool hasChildren_ = false;
};

// The nodes of a tree view. Add / AddObject put a node last among the
// siblings of Sibling (null: last top node), AddFirst first; AddChild
// puts it last among the children of Parent (null: a top node); Insert
// puts it before Sibling.
class TTreeNodes : public TPersistent {
  int GetCount() const;
  TTreeNode *GetNodeFromIndex(int Index) const;
  TCustomTreeView *GetOwner() const { return owner_; }

 public:
  explicit TTreeNodes(TCustomTreeView *AOwner);
  ~TTreeNodes() override;

  // Every node of the tree.
  TReadProperty<TTreeNodes, int, &TTreeNodes::GetCount> Count{this};
  // In tree order.
  TIndexedReadProperty<TTreeNodes, TTreeNode *, &TTreeNodes::GetNodeFromIndex> Item{this};
  TReadProperty<TTreeNodes, TCustomTreeView *, &TTreeNodes::GetOwner> Owner{this};

  TTreeNode *Add(TTreeNode *Sibling, const AnsiString &S) { return AddObject(Sibling, S, nullptr); }
  TTreeNode *AddObject(TTreeNode *Sibling, const AnsiString &S, void *Ptr);
  TTreeNode *AddFirst(TTreeNode *Sibling, const AnsiString &S) { return AddObjectFirst(Sibling, S, nullptr); }
  TTreeNode *AddObjectFirst(TTreeNode *Sibling, const AnsiString &S, void *Ptr);
  TTreeNode *AddChild(TTreeNode *Parent, const AnsiString &S) { return AddChildObject(Parent, S, nullptr); }
  TTreeNode *AddChildObject(TTreeNode *Parent, const AnsiString &S, void *Ptr);
  TTreeNode *AddChildFirst(TTreeNode *Parent, const AnsiString &S) {
    return AddChildObjectFirst(Parent, S, nullptr);
  }
  TTreeNode *AddChildObjectFirst(TTreeNode *Parent, const AnsiString &S, void *Ptr);
  TTreeNode *Insert(TTreeNode *Sibling, const AnsiString &S) { return InsertObject(Sibling, S, nullptr); }
  TTreeNode *InsertObject(TTreeNode *Sibling, const AnsiString &S, void *Ptr);
  void Delete(TTreeNode *Node);
  void Clear();
  TTreeNode *GetFirstNode() const;
  // Changes between them repaint once, at the last EndUpdate.
  void BeginUpdate();
  void EndUpdate();

 private:
  friend class TTreeNode;
  friend class TCustomTreeView;
  TTreeNode *InsertNode(TTreeNode *Parent, int Position, const AnsiString &S, void *Ptr);
  void Changed();  // structure changed: the order cache is stale, repaint
  const std::vector<TTreeNode *> &Order() const;

  TCustomTreeView *owner_;
  TTreeNode *root_;
  int updating_ = 0;
  mutable std::vector<TTreeNode *> order_;
  mutable bool orderValid_ = false;
};

enum THitTest {
  htAbove,
  htBelow,
  htNowhere,
  htOnItem,
  htOnButton,
  htOnIcon,
  htOnIndent,
  htOnLabel,
  htOnRight,
  htOnStateIcon,
  htToLeft,
  htToRight
};
using THitTests = TFlagSet<THitTest>;

using TTVChangedEvent = std::function<void(TObject *Sender, TTreeNode *Node)>;
using TTVChangingEvent = std::function<void(TObject *Sender, TTreeNode *Node, bool &AllowChange)>;
using TTVExpandingEvent = std::function<void(TObject *Sender, TTreeNode *Node, bool &AllowExpansion)>;
using TTVCollapsingEvent = std::function<void(TObject *Sender, TTreeNode *Node, bool &AllowCollapse)>;
using TTVExpandedEvent = std::function<void(TObject *Sender, TTreeNode *Node)>;

class TCustomTreeView : public TCustomControl {
  TTreeNodes *GetItems() const { return items_; }
  TTreeNode *GetSelected() const { return selected_; }
  void SetSelectedProp(TTreeNode *v) { Select(v); }
  TTreeNode *GetTopItem() const;
  void SetTopItem(TTreeNode *v);
  TCustomImageList *GetImages() const { return images_; }
  void SetImages(TCustomImageList *v);
  int GetIndent() const { return indent_; }
  void SetIndent(int v);
  TBorderStyle GetBorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle v);

 public:
  explicit TCustomTreeView(TComponent *AOwner);
  ~TCustomTreeView() override;

  TReadProperty<TCustomTreeView, TTreeNodes *, &TCustomTreeView::GetItems> Items{this};
  TProperty<TCustomTreeView, TTreeNode *, &TCustomTreeView::GetSelected, &TCustomTreeView::SetSelectedProp>
      Selected{this};
  // The first row shown.
  TProperty<TCustomTreeView, TTreeNode *, &TCustomTreeView::GetTopItem, &TCustomTreeView::SetTopItem> TopItem{
      this};
  TProperty<TCustomTreeView, TCustomImageList *, &TCustomTreeView::GetImages, &TCustomTreeView::SetImages>
      Images{this};
  // The step of each level in pixels.
  TProperty<TCustomTreeView, int, &TCustomTreeView::GetIndent, &TCustomTreeView::SetIndent> Indent{this};
  TProperty<TCustomTreeView, TBorderStyle, &TCustomTreeView::GetBorderStyle, &TCustomTreeView::SetBorderStyle>
      BorderStyle{this};
  bool ShowButtons = true;
  bool ShowLines = true;
  // Top nodes have buttons and lines too.
  bool ShowRoot = true;
  bool ReadOnly = false;
  // The selection fills the whole row, and a click anywhere on it selects.
  bool RowSelect = false;
  // The selection is not shown while the control has no focus.
  bool HideSelection = true;
  // Selecting a node expands it.
  bool AutoExpand = false;

  TTVChangedEvent OnChange;
  TTVChangingEvent OnChanging;
  TTVExpandingEvent OnExpanding;
  TTVExpandedEvent OnExpanded;
  TTVCollapsingEvent OnCollapsing;
  TTVExpandedEvent OnCollapsed;

  // The node of the row at a client point (anywhere on the row), or null.
  TTreeNode *GetNodeAt(int X, int Y) const;
  THitTests GetHitTestInfoAt(int X, int Y) const;
  void FullExpand();
  void FullCollapse();

  void Dispatch(void *Message) override;
  void DefaultHandler(void *Message) override;

 protected:
  virtual bool CanChange(TTreeNode *Node);
  virtual void Change(TTreeNode *Node);
  virtual bool CanExpand(TTreeNode *Node);
  virtual void Expand(TTreeNode *Node);
  virtual bool CanCollapse(TTreeNode *Node);
  virtual void Collapse(TTreeNode *Node);

  void CreateParams(TCreateParams &Params) override;
  void Paint() override;
  void BoundsChanged() override;
  void FontChanged() override;
  void Notification(TComponent *AComponent, TOperation Operation) override;

 private:
  friend class TTreeNode;
  friend class TTreeNodes;
  // Selects a node (null: none) asking OnChanging; true when it moved.
  bool Select(TTreeNode *Node);
  bool SetExpandedState(TTreeNode *Node, bool Expand);
  void NodeDeleting(TTreeNode *Node);
  void StructureChanged();
  std::vector<TTreeNode *> Rows() const;  // the shown nodes, top to bottom
  int RowOf(const TTreeNode *Node) const;
  int ItemHeight() const;
  RECT ListRect() const;  // inside the edge, less the bar
  int PageRows() const;
  int MaxTop() const;
  bool NeedsBar() const;
  void LayOutBar();
  void ScrollTo(int Row);
  void ScrollInView(const TTreeNode *Node);
  void Scroll(WORD code, int pos);
  // The pieces of a row: the button cell, the image and the label.
  struct RowGeometry {
    RECT row, button, icon, label;
    bool hasButton = false, hasIcon = false;
  };
  RowGeometry Geometry(const TTreeNode *Node, int Row) const;
  void PaintRow(HDC dc, TTreeNode *Node, int Row, bool focused);
  void KeyDown(WORD Key);
  // A left press takes the mouse; its release lets go and says whether the
  // press was still held (no dialog or other window took the mouse since).
  void Press();
  bool Released();
  void ClickIfInside(POINT p);

  TTreeNodes *items_;
  TTreeNode *selected_ = nullptr;
  TCustomImageList *images_ = nullptr;
  int indent_ = 19;
  TBorderStyle borderStyle_ = bsSingle;
  int topRow_ = 0;
  bool inDestroy_ = false;
  bool pressing_ = false;
  ScrollBarTracker bar_;
  ScrollBarMouse barMouse_{*this, [this] { LayOutBar(); }, bar_};
};

class TTreeView : public TCustomTreeView {
 public:
  explicit TTreeView(TComponent *AOwner) : TCustomTreeView(AOwner) {}
};
