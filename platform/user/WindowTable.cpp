/*
 * Holds the one process-wide window table and its helpers. Windows are owned by a slot allocator
 * whose values serve as HWNDs. Find resolves a handle, and Insert allocates one and stores it in
 * the window. Remove unlinks a window from its sibling list, children, owned windows and the
 * capture and hover fields, then frees the handle. PurgeWindowsOfThread removes a thread's
 * subtrees under the lock, and the cursor position lives in one atomic word.
 */
#include "platform/user/WindowTable.h"

#include <algorithm>

#include "platform/kernel/Gbk.h"

namespace {

// Packs x into the low 32 bits and y into the high 32 bits, so both change together. For example,
// (-1, 2) is stored as 0x00000002FFFFFFFF, and CursorPos casts back through uint32_t to give -1
// again.
std::atomic<uint64_t> g_cursor{0};

}  // namespace

constinit std::atomic<uint64_t> g_windowValues{1};

WindowTable &Windows() {
  // Never destroyed: windows may be touched by threads ending after main.
  static WindowTable *table = new WindowTable;
  return *table;
}

POINT CursorPos() {
  uint64_t v = g_cursor.load(std::memory_order_relaxed);
  return POINT{static_cast<LONG>(static_cast<uint32_t>(v)), static_cast<LONG>(static_cast<uint32_t>(v >> 32))};
}

void SetCursorPosValue(POINT pt) {
  g_cursor.store(static_cast<uint64_t>(static_cast<uint32_t>(pt.x)) |
                     (static_cast<uint64_t>(static_cast<uint32_t>(pt.y)) << 32),
                 std::memory_order_relaxed);
}

std::string UpperName(const char *s) {
  std::string out;
  if (s == nullptr) return out;
  for (size_t i = 0; s[i] != '\0'; ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // A lead byte with a following byte is copied with its trail byte unchanged, so the trail byte
    // is never uppercased. Only ASCII a-z change, so "edit" becomes "EDIT".
    if (IsDBCSLeadByte(c) && s[i + 1] != '\0') {
      out += s[i];
      out += s[++i];
    } else {
      out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : s[i];
    }
  }
  return out;
}

// Handles are SlotHandles values: positive 32-bit values that never collide
// with HWND_BROADCAST (0xFFFF) or the small HWND_* constants, and come back
// only after a long time.
Window *WindowTable::Find(HWND h) const {
  const std::unique_ptr<Window> *window = handles_.Lookup(reinterpret_cast<uintptr_t>(h));
  return window != nullptr ? window->get() : nullptr;
}

HWND WindowTable::Insert(std::unique_ptr<Window> window) {
  Window *entered = window.get();
  uintptr_t value = handles_.Allocate(std::move(window));
  // When Allocate yields 0, the caller gets a null HWND and hwnd is left unset.
  if (value == 0) return nullptr;
  entered->hwnd = reinterpret_cast<HWND>(value);
  return entered->hwnd;
}

std::vector<HWND> &WindowTable::Siblings(const Window &w) {
  if (w.parent != nullptr) {
    // A parent link to a window no longer in the table falls back to the top-level list.
    if (Window *p = Find(w.parent)) return p->children;
  }
  return topLevel;
}

void WindowTable::Remove(HWND h) {
  Window *w = Find(h);
  if (w == nullptr) return;
  std::vector<HWND> &siblings = Siblings(*w);
  siblings.erase(std::remove(siblings.begin(), siblings.end(), h), siblings.end());
  // Children still linked (a purge removes parents last, a destruction
  // children first) lose their parent link.
  for (HWND c : w->children) {
    if (Window *cw = Find(c)) cw->parent = nullptr;
  }
  // Owner links are cleared only on top-level windows.
  for (HWND t : topLevel) {
    if (Window *tw = Find(t); tw != nullptr && tw->owner == h) tw->owner = nullptr;
  }
  if (capture == h) capture = nullptr;
  if (hover == h) hover = nullptr;
  if (tracked == h) tracked = nullptr;
  if (hoverTracked == h) hoverTracked = nullptr;
  if (w->cls) --w->cls->windows;
  handles_.Free(reinterpret_cast<uintptr_t>(h));
  WindowValuesChanged();
}

// Collects the subtree in preorder, with each child ahead of its own descendants, so reversing the
// list puts children before parents.
void WindowTable::CollectDescendants(const Window &w, std::vector<HWND> *out) const {
  for (HWND c : w.children) {
    if (const Window *cw = Find(c)) {
      out->push_back(c);
      CollectDescendants(*cw, out);
    }
  }
}

bool WindowTable::IsDescendant(HWND ancestor, HWND h) const {
  const Window *w = Find(h);
  // A window is not its own descendant, and a missing parent ends the walk with false.
  while (w != nullptr && w->parent != nullptr) {
    if (w->parent == ancestor) return true;
    w = Find(w->parent);
  }
  return false;
}

POINT WindowTable::ClientOrigin(const Window &w) const {
  // Adds the rect corners of all ancestors. For example, a child at (5, 5) in a parent at (100,
  // 50) gives (105, 55).
  POINT pt{w.rect.left, w.rect.top};
  for (const Window *p = w.parent ? Find(w.parent) : nullptr; p != nullptr;
       p = p->parent ? Find(p->parent) : nullptr) {
    pt.x += p->rect.left;
    pt.y += p->rect.top;
  }
  return pt;
}

std::shared_ptr<WindowClass> WindowTable::FindClass(LPCSTR nameOrAtom) const {
  if (nameOrAtom == nullptr) return nullptr;
  if (IS_INTRESOURCE(nameOrAtom)) {
    auto it = classesByAtom.find(static_cast<ATOM>(reinterpret_cast<uintptr_t>(nameOrAtom)));
    return it == classesByAtom.end() ? nullptr : it->second;
  }
  // Names are uppercased on lookup, so matching ignores ASCII case.
  auto it = classesByName.find(UpperName(nameOrAtom));
  return it == classesByName.end() ? nullptr : it->second;
}

void PurgeWindowsOfThread(DWORD threadId) {
  WindowTable &t = Windows();
  std::lock_guard<std::mutex> guard(t.lock);
  // Roots: windows of the thread whose parent is not of the thread; each
  // goes with its whole subtree, children before parents.
  std::vector<HWND> roots;
  // The lambda recurses by passing itself. It descends only through windows of other threads, so a
  // thread window under another of its own windows is removed with that root's subtree.
  auto consider = [&](const std::vector<HWND> &list, auto &self) -> void {
    for (HWND h : list) {
      Window *w = t.Find(h);
      if (w == nullptr) continue;
      if (w->threadId == threadId)
        roots.push_back(h);
      else
        self(w->children, self);
    }
  };
  consider(t.topLevel, consider);
  for (HWND root : roots) {
    Window *w = t.Find(root);
    if (w == nullptr) continue;
    std::vector<HWND> doomed{root};
    t.CollectDescendants(*w, &doomed);
    // Children go first, so each Remove still finds its parent's child list.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) t.Remove(*it);
  }
}
