/* Build configuration: the fixed choices of this build (number width, limits). */
#ifndef ZORVY_CONFIG_H
#define ZORVY_CONFIG_H

#include <stddef.h>
#include <stdint.h>

/* 1: numbers are 64-bit floats and Date and Float64Array exist (the d builds);
 * 0: numbers are 32-bit floats (the f builds). */
#ifndef ZORVY_NUMBER_TYPE_FLOAT64
#error "ZORVY_NUMBER_TYPE_FLOAT64 must be set by the build"
#endif

/* 1: the memory manager keeps a shadow map of its blocks and checks every
 * free against it (a debugging build; CMake option ZORVY_HEAP_CHECK). */
#ifndef ZORVY_HEAP_CHECK
#define ZORVY_HEAP_CHECK 0
#endif

#if UINTPTR_MAX == 0xFFFFFFFFu
#define ZORVY_CPOINTER_IS_ADDRESS 1 /* x86: a compressed pointer is the address itself */
#else
#define ZORVY_CPOINTER_IS_ADDRESS 0 /* x86-64: (address - heap start) >> 3 */
#endif

#if defined(__GNUC__)
#define ZORVY_ATTR_NORETURN __attribute__ ((noreturn))
#define ZORVY_ATTR_COLD __attribute__ ((cold))
#define ZORVY_ATTR_ALWAYS_INLINE __attribute__ ((always_inline))
#define ZORVY_ATTR_NOINLINE __attribute__ ((noinline))
#define ZORVY_LIKELY(x) __builtin_expect (!!(x), 1)
#define ZORVY_UNLIKELY(x) __builtin_expect (!!(x), 0)
#else
#error "a GNU-compatible compiler is required"
#endif

#endif /* !ZORVY_CONFIG_H */
