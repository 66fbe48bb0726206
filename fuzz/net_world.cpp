// The world the network targets run in while fuzzing. The files, paths,
// sockets and time of the platform's kernel and network layers, the market
// store and its calendars, the request ring and the frame sockets are the
// real ones; stood in here, each as the real one behaves when nobody is
// there to answer:
//  - the window layer: PostMessageA, SendMessageA, IsWindow, MessageBoxA
//    count the message and drop it; a posted message whose lParam is a
//    block the receiver frees (a further code-table part, a kick-out
//    notice) is freed here, as the main window does;
//  - EWnd (the frame sockets' notice window): no window is ever made;
//  - the configuration store: every key its default (a list the default
//    split at its separators);
//  - the start-up data (TUtilData, MaxDataRecords, the bar scratch
//    buffer): the defaults;
//  - the information client's construction, connection and requests
//    (NormalClnt.cpp, NormalClntRequests.cpp): no socket, no right, nothing
//    sent;
//  - the user's transport route: direct, no relay.
#include "fuzz/net_world.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/config/Configure.h"
#include "core/env/UtilData.h"
#include "core/wnd/EWnd.h"
#include "core/base/Memory.h"
#include "market/store/MarketData.h"
#include "market/store/MarketRecords.h"
#include "market/store/MarketTables.h"
#include "net/info/InfoReplies.h"
#include "net/info/NormalClnt.h"
#include "net/info/RequestRing.h"
#include "net/login/UserTransportRoute.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Window.h"

namespace fs = std::filesystem;

namespace {

uint64_t Messages = 0;
HWND const kMainWindow = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x4D41));

struct Saved {
  std::vector<StkNameRecord> names;
  std::vector<MappedCodeRecord> mapped;
  uint16_t count = 0;
};

struct World {
  fs::path root;
  Saved saved[netfuzz::kWorldMarkets];
  bool made = false;
};

World &TheWorld() {
  static World world;
  return world;
}

void CopyText(char *field, size_t size, const char *text) {
  std::memset(field, 0, size);
  std::memcpy(field, text, std::min(std::strlen(text), size));
}

void WriteFile(const fs::path &path, const void *data, size_t size) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char *>(data), static_cast<std::streamsize>(size));
}

// A stock market, a futures market with mapped codes and one of
// another model, each with two kinds and the sessions of its model.
MarketInfoRecord Market(int m) {
  static const char *const kFolders[netfuzz::kWorldMarkets] = {"SH", "SHFE", "HK"};
  static const uint8_t kTypes[netfuzz::kWorldMarkets] = {0, 1, 5};
  static const uint8_t kKinds[netfuzz::kWorldMarkets][2] = {{10, 1}, {100, 110}, {204, 10}};
  MarketInfoRecord r;
  std::memset(static_cast<void *>(&r), 0, sizeof r);
  r.code = netfuzz::kWorldMarketCodes[m];
  r.type = kTypes[m];
  CopyText(r.name, sizeof r.name, kFolders[m]);
  CopyText(r.folder, sizeof r.folder, kFolders[m]);
  CopyText(r.ext, sizeof r.ext, "zk");
  r.timeZone = 8;
  r.capacity = 8;
  r.kindCount = 2;
  r.dayOpen = 900;
  r.dayClose = 1500;
  for (int k = 0; k < 2; ++k) {
    MarketKindRecord &kind = r.kinds[k];
    kind.type = kKinds[m][k];
    CopyText(kind.name, sizeof kind.name, "kind");
    kind.sessionCount = 2;
    kind.sessionOpen[0] = 930;
    kind.sessionClose[0] = 1130;
    kind.sessionOpen[1] = 1300;
    kind.sessionClose[1] = 1500;
  }
  return r;
}

std::vector<StkNameRecord> Names(int m) {
  std::vector<StkNameRecord> names;
  for (int i = 0; i < 3; ++i) {
    StkNameRecord r;
    std::memset(static_cast<void *>(&r), 0, sizeof r);
    r.kindIndex = static_cast<uint8_t>(i == 0 ? 0 : 1);
    CopyText(r.code, sizeof r.code, netfuzz::kWorldCodes[m][i]);
    CopyText(r.name, sizeof r.name, "name");
    r.priceDivisor = 100;
    r.volumeUnit = 100;
    r.tradeUnit = 1;
    names.push_back(r);
  }
  return names;
}

void MakeTree(World &world) {
  // In memory where the system has a memory file system: every input
  // writes and deletes files.
  char inMemory[] = "/dev/shm/zkfuzz-XXXXXX";
  char onDisk[] = "/tmp/zkfuzz-XXXXXX";
  const char *made = mkdtemp(inMemory);
  if (made == nullptr) made = mkdtemp(onDisk);
  if (made == nullptr) std::abort();
  world.root = made;
  // The tree goes with the process.
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(TheWorld().root, ignored);
  });
  fs::create_directories(world.root / "Zenk" / "bin");
  std::vector<uint8_t> info(kMarketInfoFileSize, 0);
  MarketInfoFileHeader header{};
  std::memcpy(header.versionStamp, "STAMP_01", 8);
  header.marketCount = netfuzz::kWorldMarkets;
  std::memcpy(info.data(), &header, sizeof header);
  for (int m = 0; m < netfuzz::kWorldMarkets; ++m) {
    const MarketInfoRecord r = Market(m);
    std::memcpy(info.data() + sizeof header + m * sizeof r, &r, sizeof r);
    const std::vector<StkNameRecord> names = Names(m);
    WriteFile(world.root / "Zenk" / "data" / MarketFolderName(r) / "nametbl.zk", names.data(),
              names.size() * sizeof(StkNameRecord));
  }
  WriteFile(world.root / "Zenk" / "cfg" / "mkinfo.cfg", info.data(), info.size());
  fs::current_path(world.root / "Zenk" / "bin");
  // Files the adapter names may be deleted only inside the temporary
  // folder: the tree's own.
  fs::create_directories(world.root / "tmp");
  setenv("TMPDIR", (world.root / "tmp").c_str(), 1);
  if (!LoadMarketInfo()) std::abort();
  for (int m = 0; m < netfuzz::kWorldMarkets; ++m) {
    TMarketData *store = TMarketData::Create(*GetMarketInfo(m), static_cast<uint32_t>(m));
    if (store == nullptr) std::abort();
    market_tables::SetStore(static_cast<uint8_t>(m), store);
    store->Load(true, false);
    Saved &s = world.saved[m];
    s.count = store->instrumentCount;
    s.names.assign(store->names, store->names + store->capacity);
    if (store->mappedCodes != nullptr) {
      s.mapped.assign(store->mappedCodes, store->mappedCodes + store->capacity);
    }
  }
  world.made = true;
}

// Every file the handlers may have written, and the markets' records.
void LayBack(World &world) {
  std::error_code ignored;
  fs::remove(world.root / "Zenk" / "cfg" / "BondValue.dat", ignored);
  fs::remove(world.root / "Zenk" / "cfg" / "BondsInfo.dat", ignored);
  for (const fs::directory_entry &e : fs::directory_iterator(world.root / "Zenk" / "bin")) {
    fs::remove_all(e.path(), ignored);
  }
  for (int m = 0; m < netfuzz::kWorldMarkets; ++m) {
    TMarketData *store = GetMarketData(m);
    const fs::path folder = world.root / "Zenk" / "data" / MarketFolderName(store->info);
    for (const fs::directory_entry &e : fs::directory_iterator(folder)) {
      if (e.path().filename() != "nametbl.zk") fs::remove_all(e.path(), ignored);
    }
    const Saved &s = world.saved[m];
    std::memcpy(static_cast<void *>(store->names), s.names.data(),
                s.names.size() * sizeof(StkNameRecord));
    if (store->mappedCodes != nullptr) {
      std::memcpy(static_cast<void *>(store->mappedCodes), s.mapped.data(),
                  s.mapped.size() * sizeof(MappedCodeRecord));
    }
    std::memset(static_cast<void *>(store->quotes), 0, store->capacity * sizeof(StkQuoteRecord));
    store->instrumentCount = s.count;
  }
  RemovePrivateTempFolder();
  ResetRequestQueue();
}

}  // namespace

namespace netfuzz {

HWND MainWindow() { return kMainWindow; }
uint64_t MessagesToMain() { return Messages; }

WorldScope::WorldScope() : outside_(open(".", O_RDONLY | O_DIRECTORY)) {
  if (outside_ < 0) std::abort();
  World &world = TheWorld();
  if (!world.made) {
    MakeTree(world);
    return;
  }
  fs::current_path(world.root / "Zenk" / "bin");
  LayBack(world);
}

WorldScope::~WorldScope() {
  if (fchdir(outside_) != 0) std::abort();
  close(outside_);
}

}  // namespace netfuzz

// --- The window layer ------------------------------------------------------------

extern "C" BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == nullptr) return FALSE;
  ++Messages;
  const bool codeTablePart =
      message == kMsgInfoContinue && (wParam & 0xFFFF) == kContinueCodeTable;
  const bool kickOut = message == kMsgConnectionLost && wParam == kConnectionKickedOut;
  if ((codeTablePart || kickOut) && lParam != 0) MemFree(reinterpret_cast<void *>(lParam));
  return TRUE;
}

LRESULT SendMessageA(HWND window, UINT, WPARAM, LPARAM) {
  if (window != nullptr) ++Messages;
  return 0;
}

BOOL IsWindow(HWND window) { return window == kMainWindow ? TRUE : FALSE; }

int MessageBoxA(HWND, LPCSTR, LPCSTR, UINT) { return IDOK; }

// --- The frame sockets' notice window -----------------------------------------------

EWnd::EWnd() {}
EWnd::~EWnd() {}
LRESULT EWnd::WndProc(UINT, WPARAM, LPARAM) { return 0; }
bool EWnd::Create(DWORD, DWORD, int, int, int, int, HWND) { return false; }

// --- The configuration store ----------------------------------------------------------

ConfigureMgr *ConfigureMgr::Instance() {
  static ConfigureMgr *store = new ConfigureMgr();
  return store;
}
int32_t ConfigureMgr::GetInt(uint8_t, const char *, const char *, int32_t def, bool) { return def; }
std::string ConfigureMgr::GetString(uint8_t, const char *, const char *, const char *def, bool) {
  return def != nullptr ? def : "";
}
// The shared settings files are read where the program keeps them; the
// world finds none of them damaged.
std::string ConfigureMgr::GetDefaultsReadPath(uint8_t kind) {
  return kind == 7 ? "..\\cfg\\usersetting.ini" : "..\\cfg\\Setting.ini";
}
std::string ConfigureMgr::GetCachedString(uint8_t, const char *, const char *, const char *def) {
  return def != nullptr ? def : "";
}
void ConfigureMgr::SetInt(uint8_t, const char *, const char *, int32_t) {}
void ConfigureMgr::SetString(uint8_t, const char *, const char *, const char *) {}
std::vector<std::string> ConfigureMgr::GetStringList(uint8_t, const char *, const char *, const char *def,
                                                     const char *separators, bool) {
  std::vector<std::string> items;
  std::string item;
  for (const char *p = def != nullptr ? def : ""; *p != '\0'; ++p) {
    if (std::strchr(separators, *p) != nullptr) {
      items.push_back(item);
      item.clear();
    } else {
      item += *p;
    }
  }
  if (!item.empty()) items.push_back(item);
  return items;
}
std::vector<std::string> ConfigureMgr::GetSectionKeys(uint8_t kind, const char *section,
                                                      const char *defaultList, bool defaultsOnly) {
  return GetStringList(kind, section, "", defaultList, ",", defaultsOnly);
}
bool ConfigureMgr::IsInIntList(uint8_t, const char *, const char *, const char *, int32_t,
                               const char *) {
  return false;
}
void ConfigureMgr::GetSectionNames(const std::string &, std::vector<std::string> &out) {
  out.clear();
}

// --- The start-up data --------------------------------------------------------------

int32_t MaxDataRecords = 15000;
uint8_t ResortTrade = 1;
int32_t BeginMinute = 1200;
UtilDataHooks &GetUtilDataHooks() {
  static UtilDataHooks hooks;
  return hooks;
}
// The bar scratch buffer of MaxDataRecords bars, kept for the run.
void *GetKLineScratchBuffer(size_t *capacity) {
  static const size_t size = static_cast<size_t>(MaxDataRecords) * 48 + 100;
  static void *scratch = MemAlloc(size);
  if (capacity != nullptr) *capacity = scratch != nullptr ? size : 0;
  return scratch;
}
TUtilData::TUtilData() {}
TUtilData::~TUtilData() {}

// --- The information client without its connection -------------------------------------

TNormalClnt *NormalClient = nullptr;
uint32_t SessionId = 0x5A5A0001;

TNormalClnt::TNormalClnt(HWND window)
    : EFrameSock(FrameConnection::kInformation),
      mainWindow(window),
      asyncMode(false),
      sequence(0),
      replyBody(nullptr),
      replyLength(0),
      messageText{},
      login{},
      diskFree(nullptr),
      installed_(false) {}
TNormalClnt::~TNormalClnt() {}
void TNormalClnt::RearmAfterWouldBlock() {}
void TNormalClnt::OnClose(int) { ResetFraming(); }
int TNormalClnt::ParseRecords(const uint8_t *body, int length) {
  if (DispatchReply(header, body, length) < 0) return -1;
  return length > 0 ? length : 0;
}
bool TNormalClnt::HasMarketRight(uint32_t marketIndex, uint32_t kind) {
  return marketIndex < netfuzz::kWorldMarkets && kind < 32;
}
int TNormalClnt::SendRequest(const RequestSlot &) { return -1; }
bool IsRequestBuildable(const RequestSlot &) { return true; }

// --- The user's transport route -------------------------------------------------------

int32_t UserTransportRoute::ProxyKind() const { return 0; }
ProxyEndpoint UserTransportRoute::Proxy() const { return {}; }
bool UserTransportRoute::Relay(std::string *, int *) const { return false; }
