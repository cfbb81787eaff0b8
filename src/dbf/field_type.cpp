// Table levels as numbers.
#include "dbf/field_type.h"

namespace dbf {

// FoxPro reports 25 rather than a position in the enumeration, and xUnknown and xClipper give 0.
int tableLevel(XBaseVersion version)
{
    switch (version) {
    case xBaseIII: return 3;
    case xBaseIV: return 4;
    case xBaseV: return 5;
    case xFoxPro: return 25;
    case xBaseVII: return 7;
    default: return 0;
    }
}

// No number maps to xClipper, so this never returns it.
XBaseVersion versionForTableLevel(int level)
{
    switch (level) {
    case 3: return xBaseIII;
    case 4: return xBaseIV;
    case 5: return xBaseV;
    case 25: return xFoxPro;
    case 7: return xBaseVII;
    default: return xUnknown;
    }
}

}  // namespace dbf
