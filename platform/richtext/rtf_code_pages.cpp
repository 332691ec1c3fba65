#include "rtf_code_pages.h"

namespace platform::richtext {

const char* codePageByNumber(long number) {
  switch (number) {
    case 437: return "CP437";
    case 850: return "CP850";
    case 852: return "CP852";
    case 866: return "CP866";
    case 874: return "CP874";
    case 932: return "CP932";
    case 936: return "CP936";
    case 949: return "CP949";
    case 950: return "CP950";
    case 1250: return "CP1250";
    case 1251: return "CP1251";
    case 1252: return "CP1252";
    case 1253: return "CP1253";
    case 1254: return "CP1254";
    case 1255: return "CP1255";
    case 1256: return "CP1256";
    case 1257: return "CP1257";
    case 1258: return "CP1258";
    case 1361: return "JOHAB";
    case 10000: return "MACINTOSH";
    default: return nullptr;
  }
}

const char* codePageOfCharset(long charset) {
  switch (charset) {
    case 0: return codePageByNumber(1252);    // ANSI
    case 2: return codePageByNumber(1252);    // SYMBOL: the bytes stand for themselves
    case 77: return codePageByNumber(10000);  // MAC
    case 128: return codePageByNumber(932);   // SHIFTJIS
    case 129: return codePageByNumber(949);   // HANGUL
    case 130: return codePageByNumber(1361);  // JOHAB
    case 134: return codePageByNumber(936);   // GB2312
    case 136: return codePageByNumber(950);   // CHINESEBIG5
    case 161: return codePageByNumber(1253);  // GREEK
    case 162: return codePageByNumber(1254);  // TURKISH
    case 163: return codePageByNumber(1258);  // VIETNAMESE
    case 177: return codePageByNumber(1255);  // HEBREW
    case 178: return codePageByNumber(1256);  // ARABIC
    case 186: return codePageByNumber(1257);  // BALTIC
    case 204: return codePageByNumber(1251);  // RUSSIAN
    case 222: return codePageByNumber(874);   // THAI
    case 238: return codePageByNumber(1250);  // EASTEUROPE
    case 254: return codePageByNumber(437);   // PC437
    case 255: return codePageByNumber(850);   // OEM
    default: return nullptr;                  // DEFAULT_CHARSET (1) and the unknown
  }
}

}  // namespace platform::richtext
