// INI profile functions: the GetPrivateProfileString family over plain text
// files, with the Windows behaviour the configuration code relies on.
//
// - Section and key names match without regard to ASCII case; the trail byte
//   of a double-byte (GBK) character is never folded. Names are trimmed.
// - Lines starting with ';' are comments; of duplicate sections or keys the
//   first one is read. Text is raw bytes, never converted; a leading UTF-8
//   byte order mark is skipped.
// - A missing file reads as an empty one.
// - A read into a buffer of n bytes copies at most n - 1 characters plus NUL
//   and returns the count (n - 1 when cut); name and entry lists are
//   NUL-separated, end with an extra NUL and return n - 2 when cut.
// - Every read and write holds one process-wide lock, and a write replaces
//   the whole file at once (temporary file renamed over it), so concurrent
//   writers lose nothing and readers never see half a file.
//
// File names are Windows paths in GBK (..\cfg\Setting.ini).
#pragma once

#include <string>
#include <vector>

#include "platform/kernel/WinTypes.h"

// Value of key in section, or def (null = "", trailing blanks removed) when
// the file, section or key is missing. section null: all section names;
// key null: all key names of the section.
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buf, DWORD size,
                               LPCSTR file);

// Leading decimal number of the value; def when the key is missing or empty.
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT def, LPCSTR file);

// Sets key=value, creating file, section and key as needed. value null
// deletes the key, key null deletes the section. FALSE when the file cannot
// be written or a name cannot be stored in an INI line.
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);

// All section names, NUL-separated, list ended by an extra NUL.
DWORD GetPrivateProfileSectionNamesA(LPSTR buf, DWORD size, LPCSTR file);

// All "key=value" entries of a section, NUL-separated, ended by an extra NUL.
DWORD GetPrivateProfileSectionA(LPCSTR section, LPSTR buf, DWORD size, LPCSTR file);

// Every section of the file, named as GetPrivateProfileSectionNamesA lists
// them, with its entries as GetPrivateProfileSectionA lists them, taken from
// one read of the file (a reader of many sections reads the file once).
struct ProfileSectionEntries {
  std::string name;
  std::vector<std::string> entries;  // "key=value"
};
std::vector<ProfileSectionEntries> ReadProfileSections(LPCSTR file);

// Replaces every entry of a section with entries, a NUL-separated list of
// "key=value" items ended by an extra NUL, in one write of the file; creates
// file and section as needed. New entries take the place of the section's
// first old entry (right after its header when it had none); comment and
// blank lines of the section stay. Of duplicate sections the first one is
// changed, the one that is read. A value ends at a line break. FALSE, with
// the file untouched, when entries is null, an item has no '=' or a key an
// INI line cannot hold, or the file cannot be written.
BOOL WritePrivateProfileSectionA(LPCSTR section, LPCSTR entries, LPCSTR file);
