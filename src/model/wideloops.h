// The loops over a region's points are built for AVX-512, for AVX2 and for plain x86-64, and the
// processor picks one when the program starts. Each clone does the same IEEE operations in the
// same order (the core is built with -ffp-contract=off, so never a fused multiply-add), so all
// give the same floats; the wider ones only do more of them at once.
#pragma once

#if defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
#define CORVANE_SANITIZER_BUILD 1
#endif
#endif
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
#define CORVANE_SANITIZER_BUILD 1
#endif

// The processor's pick is made while the program is loaded, before a sanitizer's run-time is up:
// sanitized builds keep the plain loop only.
#if defined(__x86_64__) && defined(__ELF__) && (defined(__GNUC__) || defined(__clang__)) && \
    !defined(CORVANE_SANITIZER_BUILD)
#define CORVANE_WIDE_LOOPS __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define CORVANE_WIDE_LOOPS
#endif
