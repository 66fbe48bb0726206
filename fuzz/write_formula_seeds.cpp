// Writes the seed corpus of the formula-file targets: write_formula_seeds
// <folder> makes <folder>/formula_container/ (enciphered store files) and
// <folder>/export_reader/ (plain export images).
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formula/store/DesEnc.h"
#include "formula/store/IndexExportFormat.h"
#include "formula/store/ZkIndexManagerFormat.h"

namespace {

// The key formula_container deciphers with (the same literal there).
constexpr const char *kStoreKey = "ZK7Q4M2XH9C1RT5W";

// Put creates the target folder itself, so callers may pass a folder that does not exist yet, and
// trunc replaces a seed left by an earlier run.
void Put(const std::filesystem::path &dir, const std::string &name, const std::vector<uint8_t> &bytes) {
  std::filesystem::create_directories(dir);
  std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Parameters get one-letter names counting up from 'N', so params = 2 gives N and O, which are the
// two names the MA formula below refers to. strcpy does not check length, so name must fit r.name.
StoredIndexRecord Record(const char *name, const char *formula, uint32_t params) {
  StoredIndexRecord r;
  std::strcpy(r.name, name);
  std::strcpy(r.description, "moving average");
  r.paramCount = params;
  for (uint32_t i = 0; i < params; ++i) {
    r.params[i].name[0] = static_cast<char>('N' + i);
    r.params[i].max = 100;
    r.params[i].defaultValue = r.params[i].value = 5;
  }
  r.formula = formula;
  r.usage = "usage text";
  r.flags = 8;
  return r;
}

// The result is one group holding an index with two parameters and one with none, plus a second
// group with no indexes, so readers meet both populated and empty groups.
std::vector<StoredGroupRecord> Groups() {
  std::vector<StoredGroupRecord> groups(2);
  std::strcpy(groups[0].name, "TREND");
  groups[0].indexes.push_back(Record("MA", "MA1:MA(CLOSE,N);MA2:MA(CLOSE,O)", 2));
  groups[0].indexes.push_back(Record("VOL", "VOLUME:VOL,VOLSTICK", 0));
  std::strcpy(groups[1].name, "EMPTY");
  return groups;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) return 2;
  const std::filesystem::path top = argv[1];
  const CDesEnc cipher(kStoreKey);
  std::vector<uint8_t> container;
  // The store image is enciphered with the key that formula_container uses, and the same container
  // vector is then passed again for the empty image.
  const std::vector<uint8_t> store = BuildStoreImage(Groups());
  cipher.EncryptBuffer(store.data(), store.size(), &container);
  Put(top / "formula_container", "store", container);
  // An empty group list gives a store image with no groups at all.
  const std::vector<uint8_t> empty = BuildStoreImage({});
  cipher.EncryptBuffer(empty.data(), empty.size(), &container);
  Put(top / "formula_container", "empty", container);

  IndexExportImage image;
  // The export image repeats the same groups in plain form, with each group added before its own
  // indexes.
  for (const StoredGroupRecord &g : Groups()) {
    image.AddGroup(g.name);
    for (const StoredIndexRecord &r : g.indexes) image.AddIndex(r);
  }
  Put(top / "export_reader", "two-groups", image.Bytes());
  // A lone group with no indexes is the smallest export image that still has a group.
  IndexExportImage one;
  one.AddGroup("G");
  Put(top / "export_reader", "one-group", one.Bytes());
  return 0;
}
