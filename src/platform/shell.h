// Special folders.
#pragma once

#include "platform/text.h"

namespace rt {

// Special folder by number, ending in "\" (appended when missing), never created; the empty
// Text on failure or for a number outside 1..11:
// 1 documents, 2 favourites, 3 desktop, 4 fonts, 5 Start menu itself, 6 its Programs folder,
// 7 Startup, 8 application data (roaming), 9 Windows, 10 system, 11 temporary.
Text GetSpecialFolder(int number);

// The internet cache folder (CSIDL_INTERNET_CACHE), ending in "\", never created; the empty
// Text on failure.
Text GetInternetCacheFolder();

}  // namespace rt
