#include "ui/controls/entry_charsets.h"

namespace ui::controls {

tStaticObject<tEntryCharSets> gEntryCharSets;

namespace {

// Sets every language shares.
constexpr const char* kDigits = "0123456789";
constexpr const char* kBlankOrDigit = " 0123456789";
constexpr const char* kAmPm = "AP";
constexpr const char* kCF = "CF";
constexpr const char* kGridSquare = "ABCDEFGHJKLMNOPQRSTUVWXYZ";
constexpr const char* kGridFirst = "CDEFGHJKLMNPQRSTUVWX";
constexpr const char* kGridSecond = "ABCDEFGHJKLMNPQRSTUVXYZ";
constexpr const char* kGridThird = "ABCDEFGHJKLMNPQRSTUV";
constexpr const char* kSign = "+-";
constexpr const char* kPattern = " *";

// Every set as 8-bit text: Latin-1 in bank 0, "|1|" switches to bank 1 (the
// Russian letters, 0xC0-0xDF upper case and 0xE0-0xFF lower case, with Yo at
// 0x21/0x31) and "|0|" back. Accented letters are written as hex escapes; a
// literal is split where a hex digit follows one.
//
// The Czech text set marks its nine hooked letters with "|2|", a bank the
// decoding reads as bank 0, so each of them comes out as its plain letter.
//
// Russian: north/south "СЮ" (sever/yug), west/east "ЗВ" (zapad/vostok),
// up/down "ВН" (vverkh/vniz), right/left "ПЛ" (pravo/levo); the text set has
// the 33 lower-case letters in alphabet order, Yo after Ye.
constexpr const char* kSetTexts[kEntryLanguageCount][kEntryCharSetKindCount] = {
    // English
    {kDigits, kBlankOrDigit, " abcdefghijklmnopqrstuvwxyz!#&*()-/'.,0123456789", kAmPm, "NS", "WE",
     kCF, kGridSquare, kGridFirst, kGridSecond, kGridThird, "UD", "RL", kSign, kDigits, kPattern},
    // French
    {kDigits, kBlankOrDigit,
     " a\xE0\xE2"
     "bc\xE7"
     "de\xE9\xEA\xEB\xE8"
     "fgh\xEFi\xEEjklmno\xF4pqrstu\xF9\xFBvwxyz!#&*()-/'.,0123456789",
     kAmPm, "NS", "OE", kCF, kGridSquare, kGridFirst, kGridSecond, kGridThird, "UD", "DG", kSign,
     kDigits, kPattern},
    // German
    {kDigits, kBlankOrDigit, " abcdefghijklmnopqrstuvwxyz\xDF\xE4\xF6\xFC!#&*()-/'.,0123456789",
     kAmPm, "NS", "WE", kCF, kGridSquare, kGridFirst, kGridSecond, kGridThird, "UD", "RL", kSign,
     kDigits, kPattern},
    // Spanish
    {kDigits, kBlankOrDigit,
     " a\xE1"
     "bcde\xE9"
     "fghi\xEDjklmn\xF1o\xF3pqrstu\xFA\xFCvwxyz!\xA1#&*()-/'.,0123456789",
     kAmPm, "NS", "WE", kCF, kGridSquare, kGridFirst, kGridSecond, kGridThird, "UD", "DI", kSign,
     kDigits, kPattern},
    // Italian
    {kDigits, kBlankOrDigit,
     " a\xE0"
     "bcde\xE8\xE9"
     "fghi\xEC\xEE\xEDjklmno\xF2\xF3pqrstu\xF9\xFAvwxyz!#&*()-/'.,0123456789",
     kAmPm, "NS", "WE", kCF, kGridSquare, kGridFirst, kGridSecond, kGridThird, "UD", "RL", kSign,
     kDigits, kPattern},
    // Danish
    {kDigits, kBlankOrDigit, " abcdefghijklmnopqrstuvwxyz\xE6\xF8\xE5!#&*()-/'.,0123456789", kAmPm,
     "NS", "V\xD8", kCF, kGridSquare, kGridFirst, kGridSecond, kGridThird, "UD", "HV", kSign,
     kDigits, kPattern},
    // Swedish
    {kDigits, kBlankOrDigit, " abcdefghijklmnopqrstuvwxyz\xE5\xE4\xF6!#&*()-/'.,0123456789", kAmPm,
     "NS", "VO", kCF, kGridSquare, kGridFirst, kGridSecond, kGridThird, "UN", "HV", kSign, kDigits,
     kPattern},
    // Russian
    {kDigits, kBlankOrDigit,
     " |1|\xE0\xE1\xE2\xE3\xE4\xE5"
     "1"
     "\xE6\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF\xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF7\xF8\xF9\xFA\xFB"
     "\xFC\xFD\xFE\xFF|0|!#&*()-/'.,0123456789",
     kAmPm, "|1|\xD1\xDE", "|1|\xC7\xC2", kCF, kGridSquare, kGridFirst, kGridSecond, kGridThird,
     "|1|\xC2\xCD", "|1|\xCF\xCB", kSign, kDigits, kPattern},
    // Czech
    {kDigits, kBlankOrDigit,
     " a\xE1"
     "bc|2|c|0|d|2|d|0|e\xE9|2|e|0|fghi\xEDjklmn|2|n|0|o\xF3pqr|2|r|0|s|2|s|0|t|2|t|0|u\xFA|2|u|0|"
     "vwxy\xFDz|2|z|0|!#&*()-/'.,0123456789",
     kAmPm, "SJ", "ZV", kCF, kGridSquare, kGridFirst, kGridSecond, kGridThird, "UD", "PL", kSign,
     kDigits, kPattern},
    // Dutch
    {kDigits, kBlankOrDigit,
     " a\xE0\xE1\xE2\xE4"
     "bcde\xE8\xE9\xEA\xEB"
     "fghi\xEC\xED\xEE\xEFjklmno\xF2\xF3\xF4\xF6pqrstu\xF9\xFA\xFB\xFCvwxyz!#&*()-/'.,0123456789",
     kAmPm, "NZ", "WO", kCF, kGridSquare, kGridFirst, kGridSecond, kGridThird, "VN", "RL", kSign,
     kDigits, kPattern},
    // Finnish
    {kDigits, kBlankOrDigit, " abcdefghijklmnopqrstuvwxyz\xE5\xE4\xF6!#&*()-/'.,0123456789", kAmPm,
     "PE", "LI", kCF, kGridSquare, kGridFirst, kGridSecond, kGridThird, "UD", "OV", kSign, kDigits,
     kPattern},
};

}  // namespace

tEntryCharSets::tEntryCharSets() {
  for (int language = 0; language < kEntryLanguageCount; ++language)
    for (int kind = 0; kind < kEntryCharSetKindCount; ++kind)
      sets_[language][kind] = tString::FromText(kSetTexts[language][kind]);
}

const tString& tEntryCharSets::Get(int32_t language, int32_t kind) const {
  if (kind < 0 || kind >= kEntryCharSetKindCount) return none_;
  if (language < 0 || language >= kEntryLanguageCount) language = 0;
  return sets_[language][kind];
}

}  // namespace ui::controls
