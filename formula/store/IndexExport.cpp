/*
 * Exports the chosen groups and indicators of a CZkIndexManager to an enciphered file, imports
 * such a file back into the store, and reports each outcome to the user in message boxes. Export
 * walks the store's group chain and builds an IndexExportImage from StoredIndexRecord copies. It
 * asks through ExportUnlocker for the lock text of protected indicators, then enciphers the image
 * under the export key setting and replaces the target file whole. Import deciphers the file under
 * the same key and parses it with ParseExportImage. Each record is compiled into a reused scratch
 * CZkIndex, then added to its group or, after the user agrees, assigned over an indicator of the
 * same name.
 */
#include "formula/store/IndexExport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/base/SafeFiles.h"
#include "formula/compiler/ZkIndex.h"
#include "formula/store/DesEnc.h"
#include "formula/store/FormulaKeys.h"
#include "formula/store/IndexExportFormat.h"
#include "formula/store/LockText.h"
#include "formula/store/ZkIndexManager.h"
#include "platform/kernel/FileApi.h"
#include "platform/kernel/Gbk.h"
#include "platform/kernel/Handles.h"
#include "platform/user/MessageBox.h"

namespace {

// ReadWhole succeeds only when ReadFileWhole reads the whole file within this limit.
constexpr DWORD kMaxExportFile = 256u * 1024 * 1024;

void WipeBytes(void *data, size_t n) { WipeLockBytes(data, n); }

void WipeString(std::string &text) { WipeLockText(text); }

bool LockTextEqual(const char *a, size_t aSize, const char *b, size_t bSize) {
  return LockTextMatches(a, aSize, b, bSize);
}

// The fixed-size text fields are copied whole, padding included. paramCount is clamped to
// kStoredMaxParams.
StoredIndexRecord RecordFromIndex(const CZkIndex &index) {
  StoredIndexRecord r;
  std::memcpy(r.name, index.name, sizeof r.name);
  std::memcpy(r.password, index.password, sizeof r.password);
  std::memcpy(r.description, index.description, sizeof r.description);
  r.paramCount = std::min<uint32_t>(index.paramCount, kStoredMaxParams);
  std::memcpy(r.params, index.params, sizeof r.params);
  r.formula = index.FormulaText();
  // A null usage pointer becomes empty text.
  r.usage = index.usage != nullptr ? index.usage : "";
  r.flags = index.flags;
  return r;
}

// The lock questions of one export: the remembered text lives only as long
// as the export.
class ExportUnlocker {
 public:
  explicit ExportUnlocker(const IndexPasswordPrompt &prompt) : prompt_(prompt) {}
  ~ExportUnlocker() { WipeBytes(remembered_, sizeof remembered_); }
  ExportUnlocker(const ExportUnlocker &) = delete;
  ExportUnlocker &operator=(const ExportUnlocker &) = delete;

  // A remembered text exists only after an earlier match while applyToAll_ was set; if it matches
  // this indicator too, no prompt is shown.
  bool Unlock(const CZkIndex &index) {
    if (remembered_[0] != '\0' &&
        LockTextEqual(remembered_, sizeof remembered_, index.password, sizeof index.password)) {
      return true;
    }
    if (!prompt_) return false;
    std::string typed;
    bool matched = false;
    for (;;) {
      // The prompt returns false when closed. applyToAll_ is passed by pointer, so the user's
      // choice persists for later indicators of this export.
      const bool ok = prompt_(index.name, &typed, &applyToAll_);
      // The typed text is cut to 31 characters; the + 1 below includes the terminating zero in the
      // comparison.
      if (typed.size() > 31) typed.resize(31);
      matched = LockTextEqual(typed.c_str(), typed.size() + 1, index.password, sizeof index.password);
      if (matched || !ok) break;  // OK with a wrong text asks again; closing compares once
    }
    // The typed text is wiped whether or not it matched.
    WipeString(typed);
    if (matched && applyToAll_) std::memcpy(remembered_, index.password, sizeof remembered_);
    return matched;
  }

 private:
  const IndexPasswordPrompt &prompt_;
  // Starts true, so unless the prompt clears it, the first matching text is remembered for the
  // rest of the export.
  bool applyToAll_ = true;
  char remembered_[32] = {};
};

bool Selected(const std::vector<const CZkIndex *> &list, const CZkIndex *index) {
  return std::find(list.begin(), list.end(), index) != list.end();
}

bool ReadWhole(const char *path, std::vector<uint8_t> *out) {
  return ReadFileWhole(path, kMaxExportFile, out) == WholeFileRead::kRead;
}

}  // namespace

std::string WithZioExtension(const std::string &path) {
  // A path already ending in .zio in any letter case is kept. Example: "a.ZIO" stays as it is,
  // while "a.txt" becomes "a.txt.zio".
  if (path.size() >= 4 && GbkEqualNoCase(std::string_view(path).substr(path.size() - 4), ".zio")) return path;
  return path + ".zio";
}

int ExportIndexes(const CZkIndexManager &store, const IndexExportSelection &selection, const char *path,
                  const IndexPasswordPrompt &prompt, HWND owner) {
  const std::string key = FormulaExportKey();
  const CDesEnc cipher(key.c_str());
  if (!cipher.HasKey()) {  // no export key setting: nothing can be written
    MessageBoxA(owner, "导出指标时出现错误：写入文件失败。  ", "错误", MB_ICONERROR | MB_TOPMOST);
    return 0;
  }
  IndexExportImage image;
  ExportUnlocker unlocker(prompt);
  int written = 0;
  for (const CZkIndexGroup *group = store.groups; group != nullptr; group = group->next) {
    // A group in selection.groups is exported whole. Otherwise only its indicators in
    // selection.indexes are exported, and the group is left out when it has none.
    const bool whole = std::find(selection.groups.begin(), selection.groups.end(), group) != selection.groups.end();
    bool any = whole;
    for (const CZkIndex *index = group->indexes; !any && index != nullptr; index = index->next) {
      any = Selected(selection.indexes, index);
    }
    if (!any) continue;
    image.AddGroup(group->name);
    for (const CZkIndex *index = group->indexes; index != nullptr; index = index->next) {
      if (!whole && !Selected(selection.indexes, index)) continue;
      // A protected indicator that is not unlocked is left out and not counted.
      if ((index->flags & kIndexProtected) != 0 && !unlocker.Unlock(*index)) continue;  // not unlocked: skipped
      image.AddIndex(RecordFromIndex(*index));
      ++written;
    }
  }
  // If nothing was collected, no file is written and the target is left as it was.
  if (written == 0) {
    MessageBoxA(owner, "没有导出任何指标。  ", "提示", MB_ICONINFORMATION | MB_TOPMOST);
    return 0;
  }
  std::vector<uint8_t> container;
  // A null path fails here, only after indicators have been collected and unlocked.
  const bool ok = path != nullptr && cipher.EncryptBuffer(image.Bytes().data(), image.Bytes().size(), &container) &&
                  WriteFileReplacing(path, container.data(), container.size());
  // The image is wiped whether or not the write succeeded.
  image.Wipe();
  if (!ok) {
    MessageBoxA(owner, "导出指标时出现错误：写入文件失败。  ", "错误", MB_ICONERROR | MB_TOPMOST);
    return 0;
  }
  char text[96];
  std::snprintf(text, sizeof text, "共导出 %d 个指标。  ", written);
  MessageBoxA(owner, text, "提示", MB_ICONINFORMATION | MB_TOPMOST);
  return written;
}

IndexImportResult ImportIndexes(CZkIndexManager &store, const char *path, HWND owner) {
  IndexImportResult result;
  std::vector<uint8_t> container;
  std::vector<uint8_t> plain;
  const std::string key = FormulaExportKey();
  const CDesEnc cipher(key.c_str());  // without a key every file is refused below
  // A file that cannot be read is refused before any deciphering happens.
  if (path == nullptr || !ReadWhole(path, &container)) {
    MessageBoxA(owner, "导入时出现错误，无法读取文件。  ", "错误", MB_ICONERROR | MB_TOPMOST);
    result.refused = true;
    return result;
  }
  // A wrong or missing key, a bad version and short content all fail here.
  if (!cipher.DecryptBuffer(container.data(), container.size(), &plain)) {
    MessageBoxA(owner, "导入时出现错误，可能是文件格式不正确。  ", "错误", MB_ICONERROR | MB_TOPMOST);
    result.refused = true;
    return result;
  }
  StoredFile file = ParseExportImage(plain.data(), plain.size());
  // The deciphered bytes are wiped as soon as parsing is done.
  WipeBytes(plain.data(), plain.size());
  if (file.status == StoredFileStatus::kBadHeader) {
    MessageBoxA(owner, "指标导出文件格式不正确。  ", "错误", MB_ICONERROR | MB_TOPMOST);
    result.refused = true;
    return result;
  }
  if (file.status == StoredFileStatus::kBadVersion) {
    MessageBoxA(owner, "指标导出文件版本太新，无法识别。请下载使用最新版本的行情软件。  ", "错误",
                MB_ICONERROR | MB_TOPMOST);
    result.refused = true;
    return result;
  }
  // A damaged file is still imported up to the record it names.
  result.damaged = file.status == StoredFileStatus::kDamaged;
  result.badRecord = file.badRecord;
  // One scratch indicator is reused for every record; it is cleared before each record and again
  // after the loop.
  CZkIndex scratch;
  bool stop = false;
  for (const StoredGroupRecord &groupRecord : file.groups) {
    if (stop) break;
    // A missing group is created before any of its records compile, so a group may be added even
    // when none of its indicators are imported.
    CZkIndexGroup *group = store.FindGroup(groupRecord.name);
    if (group == nullptr) {
      group = new CZkIndexGroup;
      group->SetName(groupRecord.name);
      store.AddGroup(group);
    }
    for (const StoredIndexRecord &record : groupRecord.indexes) {
      scratch.Clear();
      std::memcpy(scratch.name, record.name, sizeof scratch.name);
      std::memcpy(scratch.password, record.password, sizeof scratch.password);
      std::memcpy(scratch.description, record.description, sizeof scratch.description);
      // Bounded by both the record's count and the stored array size.
      for (uint32_t i = 0; i < record.paramCount && i < kStoredMaxParams; ++i) {
        CZkIndexParam param;
        std::memcpy(&param, &record.params[i], sizeof param);
        scratch.AddParam(param);
      }
      if (!scratch.Compile(record.formula.c_str(), true)) {  // skipped, named in the final message
        result.notCompiled.emplace_back(record.name);
        continue;
      }
      scratch.SetUsageText(record.usage.c_str());
      scratch.flags = record.flags;
      CZkIndex *existing = store.FindIndex(scratch.name);
      if (existing != nullptr) {
        char text[160];
        std::snprintf(text, sizeof text, "指标 %s 已存在，是否覆盖？  ", scratch.name);
        // Yes overwrites, No skips this indicator, and Cancel stops the whole import. Records
        // imported before the cancel stay in the store.
        const int answer = MessageBoxA(owner, text, "确认", MB_ICONQUESTION | MB_YESNOCANCEL | MB_TOPMOST);
        if (answer == IDCANCEL) {
          stop = true;
          break;
        }
        if (answer != IDYES) continue;
        existing->Assign(scratch);  // keeps its place and chain link
        ++result.imported;
        continue;
      }
      // The new indicator takes scratch's content and is added to the group.
      auto *index = new CZkIndex;
      index->Assign(scratch);
      group->AddIndex(index);
      ++result.imported;
    }
  }
  scratch.Clear();

  std::string text;
  char line[160];
  std::snprintf(line, sizeof line, "共导入 %d 个指标。  ", result.imported);
  text = line;
  // Names whose formula did not compile are listed, with a placeholder shown for an empty name.
  if (!result.notCompiled.empty()) {
    text += "\r\n以下指标的公式不能通过编译，未导入：";
    for (size_t i = 0; i < result.notCompiled.size(); ++i) {
      if (i > 0) text += "、";
      text += result.notCompiled[i].empty() ? std::string("(无名)") : result.notCompiled[i];
    }
  }
  // badRecord is reported as parsing gave it.
  if (result.damaged) {
    std::snprintf(line, sizeof line, "\r\n文件在第 %zu 个指标处损坏，其后的内容未导入。", result.badRecord);
    text += line;
  }
  MessageBoxA(owner, text.c_str(), "导入完毕", MB_ICONINFORMATION | MB_TOPMOST);
  // Refused imports return early with refused set; otherwise result carries the counts and names
  // shown in the message.
  return result;
}
