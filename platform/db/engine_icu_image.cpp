// The image of the library of engine_icu.cpp, carried by every program that links the data layer, which writes it
// into the engine's folder (embedded_engine.cpp). The build gives the library's path.
asm(".section .rodata\n"
    ".balign 16\n"
    ".globl brul_engine_icu_image\n"
    "brul_engine_icu_image:\n"
    ".incbin \"" BRUL_ENGINE_ICU_FILE "\"\n"
    ".globl brul_engine_icu_image_end\n"
    "brul_engine_icu_image_end:\n"
    ".previous\n");
