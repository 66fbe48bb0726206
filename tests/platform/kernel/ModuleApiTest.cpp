#include "platform/kernel/ModuleApi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/kernel/Handles.h"
#include "tests/support/TempFolder.h"

// The fixture libraries (tests/platform/kernel/fixtures) lie in the folder of
// the test program: libZkModuleFixture.so (value 1) and ZkBareFixture.so
// (value 2). Every test frees what it loads, so that the reference counts
// start at zero in each test.
namespace {

using ValueFn = int (*)();

int ValueOf(HMODULE module) {
  FARPROC f = GetProcAddress(module, "ZkFixtureValue");
  return f == nullptr ? -1 : reinterpret_cast<ValueFn>(reinterpret_cast<void *>(f))();
}

std::filesystem::path ProgramFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

std::string WinForm(std::string host) {
  for (char &c : host) {
    if (c == '/') c = '\\';
  }
  return host;
}

TEST(ModuleApiTest, NamesMapToSharedObjectsOfTheProgramFolder) {
  struct Case {
    const char *name;
    int value;
  };
  // "X.dll", any case, with or without the extension: libX.so first, then X.so.
  const Case cases[] = {{"ZkModuleFixture.dll", 1},
                        {"zkmodulefixture.DLL", 1},
                        {"ZkModuleFixture", 1},
                        {"ZkBareFixture.dll", 2},
                        {"ZKBAREFIXTURE", 2}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    HMODULE h = LoadLibraryA(c.name);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(ValueOf(h), c.value);
    EXPECT_TRUE(FreeLibrary(h));
  }
}

TEST(ModuleApiTest, MissingLibrariesAndBadNamesFail) {
  SetLastError(0);
  EXPECT_EQ(LoadLibraryA("NoSuchLibrary.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  EXPECT_EQ(LoadLibraryA(""), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
  // A folder is not a library.
  EXPECT_EQ(LoadLibraryA("..\\"), nullptr);
}

TEST(ModuleApiTest, BareNamesAreNotLookedForInTheCurrentFolder) {
  TempFolder folder("zk_module");
  CurrentFolder current(folder.Host());
  std::filesystem::copy_file(ProgramFolder() / "libZkModuleFixture.so", folder.Host("libZkCwdOnly.so"));
  EXPECT_EQ(LoadLibraryA("ZkCwdOnly.dll"), nullptr);
  // With a folder part the name is taken from that folder.
  HMODULE h = LoadLibraryA(".\\ZkCwdOnly.dll");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(ValueOf(h), 1);
  EXPECT_EQ(GetModuleHandleA("zkcwdonly.dll"), h);
  EXPECT_TRUE(FreeLibrary(h));
  EXPECT_EQ(GetModuleHandleA("ZkCwdOnly.dll"), nullptr);
}

TEST(ModuleApiTest, LoadedModulesAreFoundByNameAndCounted) {
  EXPECT_EQ(GetModuleHandleA("ZkModuleFixture.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);

  HMODULE first = LoadLibraryA("ZkModuleFixture.dll");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetModuleHandleA("ZKMODULEFIXTURE.DLL"), first);
  EXPECT_EQ(GetModuleHandleA("ZkModuleFixture"), first);
  EXPECT_EQ(GetModuleHandleA("\\any\\folder\\ZkModuleFixture.dll"), first);
  // The same file by its full path is the same module.
  const std::string full = WinForm((ProgramFolder() / "ZkModuleFixture.dll").string());
  HMODULE second = LoadLibraryA(full.c_str());
  EXPECT_EQ(second, first);

  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_EQ(GetModuleHandleA("ZkModuleFixture.dll"), first);  // one reference left
  EXPECT_TRUE(FreeLibrary(second));
  EXPECT_EQ(GetModuleHandleA("ZkModuleFixture.dll"), nullptr);
  EXPECT_FALSE(FreeLibrary(first));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(ModuleApiTest, OnlyTheModulesOwnExportsAreFound) {
  HMODULE h = LoadLibraryA("ZkModuleFixture.dll");
  ASSERT_NE(h, nullptr);
  EXPECT_NE(GetProcAddress(h, "ZkFixtureAllocate"), nullptr);
  SetLastError(0);
  EXPECT_EQ(GetProcAddress(h, "NoSuchExport"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  // malloc comes from the C library the fixture depends on.
  EXPECT_EQ(GetProcAddress(h, "malloc"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  // Ordinals are not supported.
  EXPECT_EQ(GetProcAddress(h, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(1))), nullptr);
  EXPECT_TRUE(FreeLibrary(h));
  // A handle that is not a loaded module.
  int dummy = 0;
  EXPECT_EQ(GetProcAddress(reinterpret_cast<HMODULE>(&dummy), "ZkFixtureValue"), nullptr);
  EXPECT_EQ(GetProcAddress(nullptr, "ZkFixtureValue"), nullptr);
}

TEST(ModuleApiTest, TheExecutableIsTheNullModule) {
  HMODULE self = GetModuleHandleA(nullptr);
  EXPECT_NE(self, nullptr);
  EXPECT_EQ(GetModuleHandleA(nullptr), self);
  // Not an export of the program itself.
  EXPECT_EQ(GetProcAddress(self, "malloc"), nullptr);
}

}  // namespace
