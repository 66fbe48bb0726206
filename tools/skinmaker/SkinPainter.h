// Draws the bitmaps of a skin description with the program's own drawing
// layer.
#pragma once

#include <memory>
#include <string>

#include "platform/gdi/PixelBuffer.h"
#include "tools/skinmaker/SkinDescription.h"

namespace skinmaker {

// The pixels of one bitmap (32 bits, black before the first step); null with
// a message when the drawing layer refuses the bitmap.
std::shared_ptr<PixelBuffer> PaintBitmap(const BitmapRecipe &recipe, std::string *error);

}  // namespace skinmaker
