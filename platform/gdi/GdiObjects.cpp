/*
 * Keeps one process-wide handle table for drawing objects and device contexts, and puts the stock
 * objects into it when the table is built. Every handle comes from the same SlotHandles table.
 * Each Entry holds either an object or a DC, so Find on a DC handle, or FindDc on an object
 * handle, finds the slot but returns null. A mutex guards the table and the per-kind live counts.
 * FindDc can skip that mutex through a per-thread record of the last DC it found, which a shared
 * removal counter makes stale whenever any DC leaves the table. UpdateEffectiveClip builds a DC's
 * clip list from its target, its system clip and its own clip.
 */
#include "platform/gdi/GdiObjects.h"

#include <atomic>
#include <cstring>

#include "platform/kernel/SlotHandles.h"

namespace {

constexpr int kStockBitmap = kStockBitmapIndex;
// The stock bitmap sits at index 21, so 22 stock slots are needed. Indices 9, 15 and 20 get no
// object, and their stock handles stay null.
constexpr int kStockCount = 22;

struct Entry {
  std::shared_ptr<GdiObject> object;
  std::shared_ptr<DeviceContext> dc;
  explicit operator bool() const { return object || dc; }
};

std::shared_ptr<BrushObject> SolidBrush(COLORREF c, UINT style = BS_SOLID) {
  auto b = std::make_shared<BrushObject>();
  b->style = style;
  b->color = c;
  return b;
}

std::shared_ptr<PenObject> Pen(COLORREF c, int style = PS_SOLID) {
  auto p = std::make_shared<PenObject>();
  p->style = style;
  p->color = c;
  return p;
}

std::shared_ptr<FontObject> Font(LONG height, LONG weight, BYTE pitch, BYTE charset,
                                 const char *face) {
  auto f = std::make_shared<FontObject>();
  f->log.lfHeight = height;
  f->log.lfWeight = weight;
  f->log.lfCharSet = charset;
  f->log.lfPitchAndFamily = pitch;
  // log was zero-initialised and at most LF_FACESIZE - 1 (31) bytes are copied, so the last byte
  // of lfFaceName stays 0. A longer face name is cut to 31 characters.
  std::strncpy(f->log.lfFaceName, face, LF_FACESIZE - 1);
  return f;
}

}  // namespace

struct GdiTable::Impl {
  mutable std::mutex lock;
  SlotHandles<Entry> handles;
  HGDIOBJ stock[kStockCount] = {};
  // Counts the DCs that left the table: a thread's last DC (below) stands
  // only while the count is the one it was looked up under.
  std::atomic<uint64_t> dcRemovals{0};
  // Objects made (stock ones not counted) and not deleted, by kind.
  int live[kObjectKinds] = {};
};

namespace {

// The DC this thread looked up last. Painting asks for the same DC call
// after call; while no DC has left the table since, the handle still names
// it and the table's lock need not be taken again.
struct LastDc {
  HDC handle = nullptr;
  uint64_t removals = 0;
  std::shared_ptr<DeviceContext> dc;
};
thread_local LastDc lastDc;

}  // namespace

GdiTable &GdiTable::Instance() {
  static GdiTable *table = new GdiTable;  // lives until exit, after every user
  return *table;
}

GdiTable::GdiTable() : impl_(std::make_unique<Impl>()) {
  // Indexed by stock number. Slots that are never assigned stay null and are skipped below.
  std::shared_ptr<GdiObject> objects[kStockCount];
  objects[WHITE_BRUSH] = SolidBrush(RGB(255, 255, 255));
  objects[LTGRAY_BRUSH] = SolidBrush(RGB(192, 192, 192));
  objects[GRAY_BRUSH] = SolidBrush(RGB(128, 128, 128));
  objects[DKGRAY_BRUSH] = SolidBrush(RGB(64, 64, 64));
  objects[BLACK_BRUSH] = SolidBrush(RGB(0, 0, 0));
  objects[NULL_BRUSH] = SolidBrush(0, BS_NULL);
  objects[WHITE_PEN] = Pen(RGB(255, 255, 255));
  objects[BLACK_PEN] = Pen(RGB(0, 0, 0));
  objects[NULL_PEN] = Pen(0, PS_NULL);
  objects[OEM_FIXED_FONT] = Font(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, OEM_CHARSET, "Terminal");
  objects[ANSI_FIXED_FONT] = Font(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, ANSI_CHARSET, "Courier");
  objects[ANSI_VAR_FONT] = Font(12, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET, "MS Sans Serif");
  objects[SYSTEM_FONT] = Font(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, GB2312_CHARSET, "System");
  objects[DEVICE_DEFAULT_FONT] = Font(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, GB2312_CHARSET, "System");
  objects[SYSTEM_FIXED_FONT] = Font(16, FW_NORMAL, FIXED_PITCH | FF_MODERN, GB2312_CHARSET, "Fixedsys");
  objects[DEFAULT_GUI_FONT] = Font(-12, FW_NORMAL, DEFAULT_PITCH, GB2312_CHARSET, "宋体");
  auto dcBrush = SolidBrush(RGB(255, 255, 255));
  // Its own colour matches the default dcBrushColor in DcAttributes (white), as DC_PEN's black
  // matches dcPenColor.
  dcBrush->dcColor = true;
  objects[DC_BRUSH] = dcBrush;
  auto dcPen = Pen(RGB(0, 0, 0));
  dcPen->dcColor = true;
  objects[DC_PEN] = dcPen;
  auto bitmap = std::make_shared<BitmapObject>();
  bitmap->pixels = PixelBuffer::Make(1, 1, 1);
  objects[kStockBitmap] = bitmap;
  // Stock objects go straight into the handle table rather than through Insert, so they never
  // enter the live counts. They are marked stock before allocation, which makes Remove refuse
  // them. No lock is taken because this runs inside the one-time initialisation of Instance,
  // before any other call can reach the table.
  for (int i = 0; i < kStockCount; ++i) {
    if (!objects[i]) continue;
    objects[i]->stock = true;
    impl_->stock[i] = reinterpret_cast<HGDIOBJ>(impl_->handles.Allocate(Entry{objects[i], nullptr}));
  }
}

HGDIOBJ GdiTable::Insert(std::shared_ptr<GdiObject> object) {
  std::lock_guard<std::mutex> hold(impl_->lock);
  // The kind is read here because the object is moved into the entry on the next line.
  const DWORD type = object ? object->type : 0;
  const HGDIOBJ h = reinterpret_cast<HGDIOBJ>(impl_->handles.Allocate(Entry{std::move(object), nullptr}));
  // Nothing is counted when Allocate returns null (table full). A kind at or above kObjectKinds is
  // stored but not counted.
  if (h != nullptr && type < kObjectKinds) ++impl_->live[type];
  return h;
}

std::shared_ptr<GdiObject> GdiTable::Find(HGDIOBJ h) const {
  std::lock_guard<std::mutex> hold(impl_->lock);
  const Entry *e = impl_->handles.Lookup(reinterpret_cast<uintptr_t>(h));
  return e ? e->object : nullptr;
}

std::shared_ptr<GdiObject> GdiTable::Remove(HGDIOBJ h) {
  std::lock_guard<std::mutex> hold(impl_->lock);
  const Entry *e = impl_->handles.Lookup(reinterpret_cast<uintptr_t>(h));
  // Stock objects, DC entries (which hold no object) and unknown handles all stay in place and
  // give null.
  if (!e || !e->object || e->object->stock) return nullptr;
  if (e->object->type < kObjectKinds) --impl_->live[e->object->type];
  return impl_->handles.Free(reinterpret_cast<uintptr_t>(h)).object;
}

int GdiTable::Live(DWORD type) const {
  std::lock_guard<std::mutex> hold(impl_->lock);
  return type < kObjectKinds ? impl_->live[type] : 0;
}

int CountGdiObjects(DWORD type) { return GdiTable::Instance().Live(type); }

HDC GdiTable::InsertDc(std::shared_ptr<DeviceContext> dc) {
  std::lock_guard<std::mutex> hold(impl_->lock);
  DeviceContext *raw = dc.get();
  HDC h = reinterpret_cast<HDC>(impl_->handles.Allocate(Entry{nullptr, std::move(dc)}));
  // The DC learns its handle only on success. On a full table the caller gets null and the DC's
  // hdc stays null.
  if (h) raw->hdc = h;
  return h;
}

std::shared_ptr<DeviceContext> GdiTable::FindDc(HDC h) const {
  // The removal count is read before the lookup. If a DC is removed between the two, the cached
  // record carries the older count and is rejected at the next call, so it cannot outlive the
  // removal.
  const uint64_t removals = impl_->dcRemovals.load(std::memory_order_acquire);
  // Cache hit: same handle, and no thread has removed any DC since the record was made, so the
  // handle still names this DC and the lock is skipped.
  if (lastDc.dc != nullptr && lastDc.handle == h && lastDc.removals == removals) return lastDc.dc;
  std::shared_ptr<DeviceContext> dc;
  {
    std::lock_guard<std::mutex> hold(impl_->lock);
    const Entry *e = impl_->handles.Lookup(reinterpret_cast<uintptr_t>(h));
    if (e) dc = e->dc;
  }
  // Only a found DC is cached. A miss leaves the previous record as it was.
  if (dc != nullptr) lastDc = LastDc{h, removals, dc};
  return dc;
}

std::shared_ptr<DeviceContext> GdiTable::RemoveDc(HDC h) {
  std::shared_ptr<DeviceContext> dc;
  {
    std::lock_guard<std::mutex> hold(impl_->lock);
    const Entry *e = impl_->handles.Lookup(reinterpret_cast<uintptr_t>(h));
    if (!e || !e->dc) return nullptr;
    dc = impl_->handles.Free(reinterpret_cast<uintptr_t>(h)).dc;
    // Bumped inside the lock after the slot is freed, so every thread whose record predates this
    // removal now sees a different count.
    impl_->dcRemovals.fetch_add(1, std::memory_order_release);
  }
  // Other threads let go of it at their next look-up.
  if (lastDc.handle == h) lastDc = LastDc{};
  return dc;
}

HGDIOBJ GdiTable::Stock(int index) {
  // Indices 9, 15 and 20 pass this check but give null, since no object was made for them.
  if (index < 0 || index >= kStockCount) return nullptr;
  return impl_->stock[index];
}

void UpdateEffectiveClip(DeviceContext &dc) {
  dc.clipRects.clear();
  dc.clipBounds = RECT{0, 0, 0, 0};
  // Without a target nothing can be drawn, so the clip stays empty with zero bounds.
  if (!dc.target) return;
  Region r(RECT{0, 0, dc.target->width, dc.target->height});
  if (dc.hasSystemClip) r.And(dc.systemClip);
  if (dc.a.hasClip) {
    // The DC's own clip is relative to its origin, and the offset moves it into target
    // coordinates. For example, origin (10, 20) and clip (0, 0, 5, 5) give (10, 20, 15, 25), which
    // is then intersected with the target bounds and the system clip.
    Region own = dc.a.clip;
    own.Offset(dc.origin.x, dc.origin.y);
    r.And(own);
  }
  dc.clipRects = r.Rects();
  dc.clipBounds = r.Bounds();
}
