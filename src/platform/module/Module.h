#pragma once
// Code over a heavy library the login does not need (Qt Multimedia, Qt PDF,
// Qt Charts, libxlsxwriter) lives in a module loaded on its first use, so
// that the program starts without loading that library. The
// module travels inside the program file (a program update stays one file)
// and is loaded from memory.
#include <QtCore/QString>

// The bytes of an embedded module `name` (see hvx_embedded_module in CMake).
#define HVX_MODULE_BYTES(name)                                                   \
    extern "C" const unsigned char hvx_module_##name##_begin[];                 \
    extern "C" const unsigned char hvx_module_##name##_end[];

namespace module {

// The module's entry point `entry` (a function taking nothing and returning
// what the module offers), the module loaded on the first call; nullptr when
// it cannot be loaded (its library is missing, say), with the reason in why.
void* entry(const char* name, const unsigned char* begin, const unsigned char* end, const char* entry, QString* why = nullptr);

}  // namespace module
