/*
 * Sends view-open requests as heap copies carried in kMsgDataEvent's lParam. Ownership passes to
 * the receiver only when the post succeeds. If the post fails, or when the receiving wrapper is
 * destroyed, the browse list the request names is released if its reference count is below 1.
 */
#include "views/base/OpenViewRequest.h"

#include "core/base/WindowMessages.h"
#include "platform/user/Message.h"
#include "views/records/BrowseListTable.h"
#include "views/records/ViewKinds.h"

namespace {

// A list made for the request that no view took is let go.
void DropUntakenBrowseList(const VIEW_ATTR_15 &attr) {
  if (!HoldsBrowseListKind(attr.Kind)) return;
  const uint32_t handle = attr.BrowseListRef();
  BrowseListTable &lists = BrowseListTable::Instance();
  const BrowseList *list = lists.Find(handle);
  // A list still referenced by a view is left alone.
  if (list != nullptr && list->RefCount() < 1) lists.Release(handle);
}

}  // namespace

bool OpenViewRequest::Post(HWND window, const VIEW_ATTR_15 &attr) {
  auto copy = std::make_unique<VIEW_ATTR_15>(attr);
  if (window != nullptr && PostMessageA(window, kMsgDataEvent, 0, reinterpret_cast<LPARAM>(copy.get()))) {
    // The receiver now owns the copy. On failure the unique_ptr frees it.
    copy.release();
    return true;
  }
  DropUntakenBrowseList(attr);
  return false;
}

OpenViewRequest::OpenViewRequest(LPARAM lParam) : attr_(reinterpret_cast<VIEW_ATTR_15 *>(lParam)) {}

OpenViewRequest::~OpenViewRequest() {
  if (attr_) DropUntakenBrowseList(*attr_);
}
