// The file side of F10Document, apart so that the parser alone builds
// without the platform's files.
#include "info/F10Document.h"
#include "info/InfoFiles.h"

bool F10Document::Load(const char *path) {
  std::string text;
  if (!ReadWholeFile(path, kMaxBytes, &text)) {
    SetDoc({});
    return false;
  }
  return SetDoc(text);
}
