// The library the embedded engine asks for first when it looks for ICU's conversions: it asks under the name of
// its favourite version (libicuuc.so.5), then tries about 160 names of other versions one by one, each a failed
// dlopen that maps and unmaps the loader's cache in a process with several threads (about 1 CPU-s a program on a
// busy machine) until a name of the machine's version matches. This library answers to that first name and hands
// each entry the engine reads, under its plain name, to the machine's ICU. The data layer writes it into the
// engine's folder and loads it before the engine starts (embedded_engine.cpp); the engine then finds it loaded.
#include <unicode/putil.h>
#include <unicode/uchar.h>
#include <unicode/uclean.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

// A function exported under ICU's plain name that calls the machine's (versioned) one.
#define BRUL_ICU_ENTRY(ret, name, params, args)                                        \
  extern "C" __attribute__((visibility("default"))) ret brul_##name params __asm__(#name); \
  ret brul_##name params { return name args; }

BRUL_ICU_ENTRY(void, u_init, (UErrorCode * status), (status))
BRUL_ICU_ENTRY(void, u_setDataDirectory, (const char* directory), (directory))
BRUL_ICU_ENTRY(UConverter*, ucnv_open, (const char* name, UErrorCode* err), (name, err))
BRUL_ICU_ENTRY(void, ucnv_close, (UConverter * converter), (converter))
BRUL_ICU_ENTRY(int32_t, ucnv_fromUChars,
               (UConverter * cnv, char* dest, int32_t destCapacity, const UChar* src, int32_t srcLength,
                UErrorCode* err),
               (cnv, dest, destCapacity, src, srcLength, err))
BRUL_ICU_ENTRY(UChar32, u_tolower, (UChar32 c), (c))
BRUL_ICU_ENTRY(UChar32, u_toupper, (UChar32 c), (c))
BRUL_ICU_ENTRY(int32_t, u_strCompare,
               (const UChar* s1, int32_t length1, const UChar* s2, int32_t length2, UBool codePointOrder),
               (s1, length1, s2, length2, codePointOrder))
BRUL_ICU_ENTRY(int32_t, u_countChar32, (const UChar* s, int32_t length), (s, length))
BRUL_ICU_ENTRY(UChar32, utf8_nextCharSafeBody,
               (const uint8_t* s, int32_t* pi, int32_t length, UChar32 c, UBool strict), (s, pi, length, c, strict))
BRUL_ICU_ENTRY(void, UCNV_FROM_U_CALLBACK_STOP,
               (const void* context, UConverterFromUnicodeArgs* args, const UChar* codeUnits, int32_t length,
                UChar32 codePoint, UConverterCallbackReason reason, UErrorCode* err),
               (context, args, codeUnits, length, codePoint, reason, err))
BRUL_ICU_ENTRY(void, UCNV_TO_U_CALLBACK_STOP,
               (const void* context, UConverterToUnicodeArgs* args, const char* codeUnits, int32_t length,
                UConverterCallbackReason reason, UErrorCode* err),
               (context, args, codeUnits, length, reason, err))
BRUL_ICU_ENTRY(void, ucnv_fromUnicode,
               (UConverter * converter, char** target, const char* targetLimit, const UChar** source,
                const UChar* sourceLimit, int32_t* offsets, UBool flush, UErrorCode* err),
               (converter, target, targetLimit, source, sourceLimit, offsets, flush, err))
BRUL_ICU_ENTRY(void, ucnv_toUnicode,
               (UConverter * converter, UChar** target, const UChar* targetLimit, const char** source,
                const char* sourceLimit, int32_t* offsets, UBool flush, UErrorCode* err),
               (converter, target, targetLimit, source, sourceLimit, offsets, flush, err))
BRUL_ICU_ENTRY(void, ucnv_getInvalidChars,
               (const UConverter* converter, char* errBytes, int8_t* len, UErrorCode* err),
               (converter, errBytes, len, err))
BRUL_ICU_ENTRY(int8_t, ucnv_getMaxCharSize, (const UConverter* converter), (converter))
BRUL_ICU_ENTRY(int8_t, ucnv_getMinCharSize, (const UConverter* converter), (converter))
BRUL_ICU_ENTRY(void, ucnv_setFromUCallBack,
               (UConverter * converter, UConverterFromUCallback newAction, const void* newContext,
                UConverterFromUCallback* oldAction, const void** oldContext, UErrorCode* err),
               (converter, newAction, newContext, oldAction, oldContext, err))
BRUL_ICU_ENTRY(void, ucnv_setToUCallBack,
               (UConverter * converter, UConverterToUCallback newAction, const void* newContext,
                UConverterToUCallback* oldAction, const void** oldContext, UErrorCode* err),
               (converter, newAction, newContext, oldAction, oldContext, err))
