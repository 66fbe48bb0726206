// Turns a described page into the plain page image the views' writer takes:
// each pane's attributes are the defaults of its kind (DefaultViewAttr,
// with the run tree's settings, markets and blocks) with the described
// instrument and period, and its state record is the one a new pane starts
// with.
#pragma once

#include <string>

#include "tools/pagemaker/PageDescription.h"
#include "views/pagefile/PageImage.h"
#include "market/store/STKPTR.h"

namespace pagemaker {

// The instrument a pane names: the code itself, else the first instrument
// whose code is the given product followed by a digit (cu: cu2701), else,
// with no code, the market's first instrument. Unset when none is found.
STKPTR FindDescribedInstrument(const std::string &folder, const std::string &code);

// False with a message naming the line when an instrument is not found.
bool BuildPageImage(const PageRecipe &page, PageImage *image, std::string *error);

}  // namespace pagemaker
