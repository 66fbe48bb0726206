// The files a drawing statement's picture comes from: formula pictures in
// the Bmp folder by the name the formula gives, icons in the Icon folder by
// their number. A formula can come from an imported file written by anyone,
// so its picture name must be one plain file name of that folder.
#pragma once

#include <cstdint>
#include <string>

// The folders, as seen from the program folder.
inline constexpr const char *kPictureFolder = "..\\cfg\\Bmp";
inline constexpr const char *kIconFolder = "..\\cfg\\Icon";
// Icon numbers run from 1 to 14.
inline constexpr int32_t kFirstIcon = 1;
inline constexpr int32_t kLastIcon = 14;

// Whether a picture name is one path component: not empty, no "\" or "/"
// (a double-byte character's trail byte is part of its character), no
// ":", no "..", no control byte, and every lead byte followed by a trail
// byte.
bool IsPlainPictureName(const char *name);

// "..\cfg\Bmp\<name>", with ".bmp" appended unless the name's last four
// characters are ".bmp" in any case; empty for a name that is not plain.
std::string PicturePath(const char *name);

// "..\cfg\Icon\Icon<n>.bmp" with the number limited to 1 through 14.
std::string IconPath(int32_t number);
