/*
 * Reads a whole file within a size bound, and replaces a file by writing a ".new" sibling,
 * flushing it and renaming it over the target. FileHolder owns each handle, closes it once and
 * lets the writer check the result of the close. WriteChecked splits the data into calls of at
 * most 1 GiB, since WriteFile takes a DWORD count.
 */
#include "info/InfoFiles.h"

#include "platform/kernel/FileApi.h"

namespace {

class FileHolder {
 public:
  explicit FileHolder(HANDLE h) : h_(h) {}
  ~FileHolder() { Close(); }
  FileHolder(const FileHolder &) = delete;
  FileHolder &operator=(const FileHolder &) = delete;
  HANDLE Get() const { return h_; }
  bool Valid() const { return h_ != INVALID_HANDLE_VALUE; }
  bool Close() {
    if (!Valid()) return true;
    const bool ok = CloseHandle(h_) != FALSE;
    h_ = INVALID_HANDLE_VALUE;
    return ok;
  }

 private:
  HANDLE h_;
};

bool WriteChecked(HANDLE file, const void *data, size_t size) {
  const char *at = static_cast<const char *>(data);
  while (size > 0) {
    const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD written = 0;
    // A short write counts as a failure, just like an error.
    if (!WriteFile(file, at, chunk, &written, nullptr) || written != chunk) return false;
    at += chunk;
    size -= chunk;
  }
  return true;
}

}  // namespace

bool ReadWholeFile(const char *path, size_t maxBytes, std::string *out) {
  out->clear();
  FileHolder file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) return false;
  DWORD high = 0;
  const DWORD low = GetFileSize(file.Get(), &high);
  // An all-ones low part with a zero high part is taken as the error mark. The size is checked
  // against maxBytes before anything is allocated.
  if (low == INVALID_FILE_SIZE && high == 0) return false;
  const unsigned long long size = (static_cast<unsigned long long>(high) << 32) | low;
  if (size > maxBytes) return false;
  out->resize(static_cast<size_t>(size));
  size_t got = 0;
  while (got < out->size()) {
    DWORD n = 0;
    if (!ReadFile(file.Get(), out->data() + got, static_cast<DWORD>(out->size() - got), &n, nullptr)) {
      out->clear();
      return false;
    }
    if (n == 0) break;  // the file shrank meanwhile: keep what was there
    got += n;
  }
  out->resize(got);
  return true;
}

bool ReplaceFileAtomically(const char *path, const void *data, size_t size) {
  // The temporary file sits beside path, so the rename stays on one volume. CREATE_ALWAYS
  // overwrites a leftover file, and share mode 0 keeps others out while it is being written.
  const std::string temp = std::string(path) + ".new";
  FileHolder file(CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) return false;
  const bool written = WriteChecked(file.Get(), data, size) && FlushFileBuffers(file.Get());
  // The close is checked as well; the temporary file is removed when the write, the flush or the
  // close fails.
  if (!file.Close() || !written) {
    DeleteFileA(temp.c_str());
    return false;
  }
  return MoveOverAtomically(temp.c_str(), path);
}

bool MoveOverAtomically(const char *source, const char *path) {
  if (MoveFileExA(source, path, MOVEFILE_REPLACE_EXISTING)) return true;
  // After a failed rename, the source is removed so that no ".new" file is left behind.
  DeleteFileA(source);
  return false;
}
