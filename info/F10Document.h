// The XML documents of the F10 pages (title indexes and page texts), parsed
// whole with expat and walked element by element: a main position among the
// elements of one level and a child position below it.
//
// The parser takes no document type declaration (so no entity is ever
// declared, internal or external), loads nothing from outside and keeps
// expat's amplification limits on; a document larger than its size limit,
// deeper than its depth limit or with more elements than its element limit
// is refused. Names, texts and attribute values are UTF-8 bytes as the
// document holds them (entities and character references resolved).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class F10Document {
 public:
  // The largest document parsed (the F10 body limit) and the nesting and
  // element bounds that keep a small hostile document small in memory.
  static constexpr size_t kMaxBytes = 4u << 20;
  static constexpr int kMaxDepth = 64;
  static constexpr size_t kMaxElements = 100000;

  // Parses text as one document; false (and an empty document) when it is
  // not well-formed, has a DTD, is over a limit or has no root element. The
  // walk starts before the root element.
  bool SetDoc(std::string_view text);
  // The same with the bytes of a file (a Windows path): false when the file
  // cannot be read or is larger than kMaxBytes.
  bool Load(const char *path);

  // The next element named name (any name when empty) among the siblings
  // after the main position at the current level (the root level at first);
  // it becomes the main position and the child position is reset.
  bool FindElem(std::string_view name = {});
  // The next child named name (any when empty) of the main element after the
  // child position; it becomes the child position. Without a main position
  // the first element of the level becomes it first.
  bool FindChildElem(std::string_view name = {});
  // Steps into the child position: it becomes the main position of the level
  // below. False without a child position.
  bool IntoElem();
  // Steps back out: the parent becomes the main position again and the
  // element left becomes the child position. False at the root level.
  bool OutOfElem();

  // The text of the child element (empty when it holds elements or no child
  // position is set).
  std::string GetChildData() const;
  // The text of the main element, as GetChildData.
  std::string GetData() const;
  // The value of attribute name of the main element; empty when absent.
  std::string GetAttrib(std::string_view name) const;
  // The name of the main element; empty without a main position.
  std::string GetTagName() const;

 private:
  static constexpr int32_t kNone = -1;
  struct Element {
    std::string name;
    std::string text;  // character data directly inside, without the children's
    std::vector<std::pair<std::string, std::string>> attributes;
    int32_t parent = kNone;
    int32_t firstChild = kNone;
    int32_t lastChild = kNone;
    int32_t next = kNone;
    bool hasChildren = false;
  };
  friend struct F10DocumentBuilder;

  void Reset();
  int32_t FirstAtLevel() const;
  int32_t NextMatch(int32_t from, std::string_view name) const;
  std::string TextOf(int32_t element) const;

  std::vector<Element> elements_;  // document order; 0 is the root
  int32_t parent_ = kNone;         // the element the current level is below
  int32_t main_ = kNone;
  int32_t child_ = kNone;
};
