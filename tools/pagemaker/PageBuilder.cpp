#include "tools/pagemaker/PageBuilder.h"

#include <cctype>
#include <cstring>
#include <memory>

#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"
#include "views/base/NewPaneData.h"
#include "views/records/DefaultViewAttr.h"
#include "views/records/ViewKinds.h"

namespace pagemaker {
namespace {

bool SameLetters(char a, char b) {
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// The code is the product followed by a digit, letters compared without
// regard to case.
bool IsContractOf(const char (&code)[kCodeSize], const std::string &product) {
  if (product.size() + 1 >= sizeof code) return false;
  for (size_t i = 0; i < product.size(); ++i)
    if (code[i] == '\0' || !SameLetters(code[i], product[i])) return false;
  return std::isdigit(static_cast<unsigned char>(code[product.size()])) != 0;
}

// The pane's state record as a new pane of its kind starts, with the
// attributes' share of it, as a saved page holds them.
MVCDATA_16 NewStateRecord(const VIEW_ATTR_15 &attr) {
  const std::unique_ptr<MVCDATA_16> fresh(NewPaneData());
  MVCDATA_16 data = *fresh;
  data.CurrentBlock = attr.CurrentBlock;
  if (attr.Kind == kViewKLine) {
    data.PaneCount = attr.PaneCount;
    std::memcpy(data.PaneIndicators, attr.PaneIndicators, sizeof data.PaneIndicators);
  }
  if (attr.Kind == kViewQuoteTable) {
    data.BlockCount = attr.BlockCount;
    std::memcpy(data.Blocks, attr.Blocks, sizeof data.Blocks);
  }
  data.Property = attr.Property;
  data.FillNames();
  return data;
}

class Builder {
 public:
  Builder(const PageRecipe &page, PageImage *image, std::string *error)
      : page_(page), image_(image), error_(error) {}

  // The subtree of the recipe's next node, with its side and ratio in its
  // parent; its index in the image, -1 on failure.
  int Node(int32_t side, float ratio) {
    const NodeRecipe &recipe = page_.nodes[next_++];
    const int index = static_cast<int>(image_->nodes.size());
    image_->nodes.push_back(PageImageNode{side, ratio, -1, -1, -1});
    if (!recipe.split) {
      if (!Pane(recipe)) return -1;
      image_->nodes[index].pane = static_cast<int>(image_->panes.size()) - 1;
      return index;
    }
    const int first = Node(recipe.across ? kLeft : kTop, recipe.ratio);
    if (first < 0) return -1;
    const int second = Node(recipe.across ? kRight : kBottom, 1.0f - recipe.ratio);
    if (second < 0) return -1;
    image_->nodes[index].first = first;
    image_->nodes[index].second = second;
    return index;
  }

  static constexpr int32_t kLeft = 1, kRight = 2, kTop = 3, kBottom = 4;

 private:
  bool Pane(const NodeRecipe &recipe) {
    VIEW_ATTR_15 attr;
    DefaultViewAttr(recipe.kind, attr);
    if (!recipe.folder.empty()) {
      const STKPTR instrument = FindDescribedInstrument(recipe.folder, recipe.code);
      if (!instrument.IsValid()) {
        *error_ = "page description, line " + std::to_string(recipe.line) + ": no instrument " + recipe.folder +
                  (recipe.code.empty() ? "" : ":" + recipe.code) + " in this tree";
        return false;
      }
      attr.Instrument = instrument;
    }
    if (recipe.period != 0) attr.Period = recipe.period;
    PaneRecords records;
    records.attr = VIEW_ATTR_FILE_VERSION_15(attr);
    records.data = NewStateRecord(attr);
    image_->panes.push_back(records);
    return true;
  }

  const PageRecipe &page_;
  PageImage *image_;
  std::string *error_;
  size_t next_ = 0;
};

}  // namespace

STKPTR FindDescribedInstrument(const std::string &folder, const std::string &code) {
  const TMarketData *store = FindMarketByFolder(folder.c_str());
  if (store == nullptr || store->instrumentCount == 0) return STKPTR();
  if (code.empty()) return STKPTR(store->marketIndex, 0);
  if (const StkNameRecord *record = store->FindByCode(code.c_str())) return STKPTR(record);
  for (uint16_t i = 0; i < store->instrumentCount; ++i)
    if (IsContractOf(store->names[i].code, code)) return STKPTR(store->marketIndex, i);
  return STKPTR();
}

bool BuildPageImage(const PageRecipe &page, PageImage *image, std::string *error) {
  *image = PageImage{};
  if (page.nodes.empty()) return true;
  // The top node spans the whole page, as a new page's one pane does.
  return Builder(page, image, error).Node(Builder::kLeft, 1.0f) >= 0;
}

}  // namespace pagemaker
