/*
 * Reads an XML text with expat into a flat vector of elements. The elements are linked by index
 * through parent, firstChild, lastChild and next, and a parent always comes before its children.
 * Three cursors walk that tree: parent_ fixes the level, main_ is the current element at that
 * level and child_ is the current child of main_. FindElem and FindChildElem step forward by name,
 * and IntoElem and OutOfElem move the level down or up. A doctype, an entity declaration, an
 * external entity, too deep nesting or too many elements makes SetDoc fail with the document
 * empty.
 */
#include "info/F10Document.h"

// XML_DTD comes from the build: the declarations of expat's amplification
// limits are shown only with it.
#include <expat.h>

#include <climits>

// Builds the element list while expat reads; refuses what the document may
// not hold by stopping the parser.
struct F10DocumentBuilder {
  XML_Parser parser = nullptr;
  std::vector<F10Document::Element> *elements = nullptr;
  // The index of the innermost open element; kNone before the root opens. depth counts the
  // elements currently open.
  int32_t open = F10Document::kNone;  // the innermost open element
  int depth = 0;
  bool refused = false;

  void Refuse() {
    refused = true;
    XML_StopParser(parser, XML_FALSE);
  }

  void Start(const XML_Char *name, const XML_Char **attributes) {
    // Limits are checked before anything is added. When kMaxDepth elements are already open, the
    // next start tag stops the parse.
    if (depth >= F10Document::kMaxDepth || elements->size() >= F10Document::kMaxElements) {
      Refuse();
      return;
    }
    // The index is taken before push_back, so it is where the new element lands.
    const int32_t index = static_cast<int32_t>(elements->size());
    F10Document::Element element;
    element.name = name;
    // expat hands attributes as name, value pairs ending with a null pointer.
    for (const XML_Char **a = attributes; a[0] != nullptr && a[1] != nullptr; a += 2) {
      element.attributes.emplace_back(a[0], a[1]);
    }
    element.parent = open;
    elements->push_back(std::move(element));
    // Only elements with an open parent are linked. The root has no siblings in well-formed XML,
    // so it is reached as index 0.
    if (open != F10Document::kNone) Link(open, index);
    open = index;
    ++depth;
  }

  void Link(int32_t parent, int32_t child) {
    F10Document::Element &p = (*elements)[static_cast<size_t>(parent)];
    // lastChild makes each append constant-time and keeps children in document order through next.
    if (p.lastChild == F10Document::kNone) {
      p.firstChild = child;
    } else {
      (*elements)[static_cast<size_t>(p.lastChild)].next = child;
    }
    p.lastChild = child;
    p.hasChildren = true;
  }

  void End() {
    // Guards against an end with nothing open, so kNone is never used as an index.
    if (open == F10Document::kNone) return;
    open = (*elements)[static_cast<size_t>(open)].parent;
    --depth;
  }

  void Text(const XML_Char *s, int length) {
    // expat may split one run of text over several calls, so each piece is appended. Text goes to
    // the innermost open element, and whitespace between child tags therefore lands on the parent.
    if (open == F10Document::kNone || length <= 0) return;
    (*elements)[static_cast<size_t>(open)].text.append(s, static_cast<size_t>(length));
  }
};

namespace {

F10DocumentBuilder &BuilderOf(void *userData) { return *static_cast<F10DocumentBuilder *>(userData); }

void XMLCALL OnStart(void *userData, const XML_Char *name, const XML_Char **attributes) {
  BuilderOf(userData).Start(name, attributes);
}
void XMLCALL OnEnd(void *userData, const XML_Char *) { BuilderOf(userData).End(); }
void XMLCALL OnText(void *userData, const XML_Char *s, int length) { BuilderOf(userData).Text(s, length); }

// A document type declaration ends the parse: it is where entities would be
// declared and outside documents named.
void XMLCALL OnDoctype(void *userData, const XML_Char *, const XML_Char *, const XML_Char *, int) {
  BuilderOf(userData).Refuse();
}
void XMLCALL OnEntityDecl(void *userData, const XML_Char *, int, const XML_Char *, int, const XML_Char *,
                          const XML_Char *, const XML_Char *, const XML_Char *) {
  BuilderOf(userData).Refuse();
}
// An external entity is never loaded: the reference fails the parse.
int XMLCALL OnExternalEntity(XML_Parser, const XML_Char *, const XML_Char *, const XML_Char *,
                             const XML_Char *) {
  return XML_STATUS_ERROR;
}

class ParserHolder {
 public:
  ParserHolder() : parser_(XML_ParserCreate(nullptr)) {}
  ~ParserHolder() {
    if (parser_ != nullptr) XML_ParserFree(parser_);
  }
  ParserHolder(const ParserHolder &) = delete;
  ParserHolder &operator=(const ParserHolder &) = delete;
  XML_Parser Get() const { return parser_; }

 private:
  XML_Parser parser_;
};

void Harden(XML_Parser parser) {
  // Parameter entities are never expanded.
  XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
  XML_SetStartDoctypeDeclHandler(parser, OnDoctype);
  XML_SetEntityDeclHandler(parser, OnEntityDecl);
  XML_SetExternalEntityRefHandler(parser, OnExternalEntity);
  // The amplification cap is 100, and it is enforced once 8u << 20 = 8388608 bytes of input have
  // been read.
  XML_SetBillionLaughsAttackProtectionMaximumAmplification(parser, 100.0f);
  XML_SetBillionLaughsAttackProtectionActivationThreshold(parser, 8u << 20);
}

}  // namespace

void F10Document::Reset() {
  elements_.clear();
  parent_ = kNone;
  main_ = kNone;
  child_ = kNone;
}

bool F10Document::SetDoc(std::string_view text) {
  Reset();
  // XML_Parse takes an int length, so anything above INT_MAX is refused along with anything above
  // kMaxBytes.
  if (text.size() > kMaxBytes || text.size() > static_cast<size_t>(INT_MAX)) return false;
  ParserHolder holder;
  if (holder.Get() == nullptr) return false;
  F10DocumentBuilder builder;
  builder.parser = holder.Get();
  builder.elements = &elements_;
  XML_SetUserData(holder.Get(), &builder);
  XML_SetElementHandler(holder.Get(), OnStart, OnEnd);
  XML_SetCharacterDataHandler(holder.Get(), OnText);
  Harden(holder.Get());
  // The whole text is parsed in one call marked final. A stop from Refuse makes this return an
  // error status.
  const bool parsed =
      XML_Parse(holder.Get(), text.data(), static_cast<int>(text.size()), XML_TRUE) == XML_STATUS_OK;
  // A parse error, a refusal or a document without elements clears everything, so a failed load
  // leaves no partial tree.
  if (!parsed || builder.refused || elements_.empty()) {
    Reset();
    return false;
  }
  return true;
}

int32_t F10Document::FirstAtLevel() const {
  // At the top level the only element is the root at index 0.
  if (parent_ == kNone) return elements_.empty() ? kNone : 0;
  return elements_[static_cast<size_t>(parent_)].firstChild;
}

int32_t F10Document::NextMatch(int32_t from, std::string_view name) const {
  // An empty name matches the first element reached.
  for (int32_t at = from; at != kNone; at = elements_[static_cast<size_t>(at)].next) {
    if (name.empty() || elements_[static_cast<size_t>(at)].name == name) return at;
  }
  return kNone;
}

bool F10Document::FindElem(std::string_view name) {
  // The first FindElem at a level starts at its first element, and later calls start after the
  // current one. Moving main_ drops the child cursor.
  const int32_t from = main_ == kNone ? FirstAtLevel() : elements_[static_cast<size_t>(main_)].next;
  const int32_t found = NextMatch(from, name);
  if (found == kNone) return false;
  main_ = found;
  child_ = kNone;
  return true;
}

bool F10Document::FindChildElem(std::string_view name) {
  // Without a current element, the first one at the level is taken before children are searched.
  if (main_ == kNone && !FindElem()) return false;
  const Element &main = elements_[static_cast<size_t>(main_)];
  const int32_t from = child_ == kNone ? main.firstChild : elements_[static_cast<size_t>(child_)].next;
  const int32_t found = NextMatch(from, name);
  if (found == kNone) return false;
  child_ = found;
  return true;
}

bool F10Document::IntoElem() {
  if (child_ == kNone) return false;
  parent_ = main_;
  main_ = child_;
  child_ = kNone;
  return true;
}

// The element left becomes the child cursor, so a following FindChildElem continues after it.
bool F10Document::OutOfElem() {
  if (parent_ == kNone) return false;
  child_ = main_;
  main_ = parent_;
  parent_ = elements_[static_cast<size_t>(main_)].parent;
  return true;
}

std::string F10Document::TextOf(int32_t element) const {
  if (element == kNone) return {};
  const Element &e = elements_[static_cast<size_t>(element)];
  // An element with children yields "", whatever text sits between its child tags.
  return e.hasChildren ? std::string() : e.text;
}

std::string F10Document::GetChildData() const { return TextOf(child_); }

std::string F10Document::GetData() const { return TextOf(main_); }

std::string F10Document::GetAttrib(std::string_view name) const {
  if (main_ == kNone) return {};
  // The first attribute with the name wins; a missing one gives "".
  for (const auto &[key, value] : elements_[static_cast<size_t>(main_)].attributes) {
    if (key == name) return value;
  }
  return {};
}

std::string F10Document::GetTagName() const {
  return main_ == kNone ? std::string() : elements_[static_cast<size_t>(main_)].name;
}
