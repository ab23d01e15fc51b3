// The definitions of the texts declared in card_screen_texts.h (generated
// tables; see tools/card_screen_texts.py).
#include "ui/screens/system/generated/card_screen_texts.h"

namespace ui::screens::system {

#include "ui/screens/system/generated/card_screen_texts.inc"

const tUiText kFileTypeNames[kFileTypeNameCount] = {
    kFileType0Text,
    kFileType1Text,
    kFileType2Text,
    kFileType3Text,
    kFileType4Text,
    kFileType5Text,
    kFileType6Text,
    kFileType7Text,
    kFileType8Text,
    kFileType9Text,
    kFileType10Text,
    kFileType11Text,
    kFileType12Text,
    kFileType13Text,
    kFileType14Text,
    kFileType15Text,
    kFileType16Text,
    kFileType17Text,
    kFileType18Text,
    kFileType19Text,
    kFileType20Text,
    kFileType21Text,
    kFileType22Text,
    kFileType23Text,
    kFileType24Text,
    kFileType25Text,
    kFileType26Text,
    kFileType27Text,
};

}  // namespace ui::screens::system
