#include "platform/user/WindowTable.h"

#include <algorithm>

#include "platform/kernel/Gbk.h"

namespace {

// A handle is the slot index in the low 16 bits and the slot's generation
// (1..0x7FFF) above, so it is a positive 32-bit value that never collides
// with HWND_BROADCAST (0xFFFF) or the small HWND_* constants.
constexpr size_t kMaxSlots = 0x10000;
// Freed slots are reused only once this many are waiting, oldest first, so
// a handle value comes back only after a long time.
constexpr size_t kReuseAfter = 1024;

std::atomic<uint64_t> g_cursor{0};

}  // namespace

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
    if (IsDBCSLeadByte(c) && s[i + 1] != '\0') {
      out += s[i];
      out += s[++i];
    } else {
      out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : s[i];
    }
  }
  return out;
}

Window *WindowTable::Find(HWND h) const {
  uintptr_t v = reinterpret_cast<uintptr_t>(h);
  if (v == 0 || v > 0x7FFFFFFFu) return nullptr;
  size_t index = v & 0xFFFF;
  WORD generation = static_cast<WORD>(v >> 16);
  if (index == 0 || index >= slots_.size()) return nullptr;
  const Slot &slot = slots_[index];
  if (slot.generation != generation || !slot.window) return nullptr;
  return slot.window.get();
}

HWND WindowTable::Insert(std::unique_ptr<Window> window) {
  size_t index;
  if (free_.size() >= kReuseAfter || (slots_.size() >= kMaxSlots && !free_.empty())) {
    index = free_.front();
    free_.pop_front();
  } else if (slots_.size() < kMaxSlots) {
    index = slots_.size();
    slots_.emplace_back();
  } else {
    return nullptr;
  }
  Slot &slot = slots_[index];
  slot.generation = static_cast<WORD>(slot.generation % 0x7FFF + 1);
  HWND h = reinterpret_cast<HWND>(static_cast<uintptr_t>(slot.generation) << 16 | index);
  window->hwnd = h;
  slot.window = std::move(window);
  return h;
}

std::vector<HWND> &WindowTable::Siblings(const Window &w) {
  if (w.parent != nullptr) {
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
  for (HWND t : topLevel) {
    if (Window *tw = Find(t); tw != nullptr && tw->owner == h) tw->owner = nullptr;
  }
  if (capture == h) capture = nullptr;
  if (hover == h) hover = nullptr;
  if (tracked == h) tracked = nullptr;
  if (w->cls) --w->cls->windows;
  size_t index = reinterpret_cast<uintptr_t>(h) & 0xFFFF;
  slots_[index].window.reset();
  free_.push_back(static_cast<WORD>(index));
}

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
  while (w != nullptr && w->parent != nullptr) {
    if (w->parent == ancestor) return true;
    w = Find(w->parent);
  }
  return false;
}

POINT WindowTable::ClientOrigin(const Window &w) const {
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
  auto it = classesByName.find(UpperName(nameOrAtom));
  return it == classesByName.end() ? nullptr : it->second;
}

void PurgeWindowsOfThread(DWORD threadId) {
  WindowTable &t = Windows();
  std::lock_guard<std::mutex> guard(t.lock);
  // Roots: windows of the thread whose parent is not of the thread; each
  // goes with its whole subtree, children before parents.
  std::vector<HWND> roots;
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
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) t.Remove(*it);
  }
}
