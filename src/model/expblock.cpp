/*
 * Computes e to the power x in plain double operations, one argument at a time or four at a time
 * with AVX2. An argument is split into a power of two, a table entry and a small rest: the rest
 * goes through a short polynomial, the table entry scales it, and the power of two is added into
 * the exponent bits. Arguments outside a fixed range, and NaN, go to std::exp on both paths. The
 * block routine works in place and picks its path by a processor test made once. The two paths
 * repeat the same arithmetic, so a change to one must be made in the other.
 */
#include "model/expblock.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// The target attribute and the processor test used below are GCC and Clang features; under other
// compilers or on other processors only the scalar loop is built.
#define CORVANE_EXP_AVX2 1
#endif

namespace corvane {

namespace {

// exp(x) = 2^m 2^(j/128) exp(r) with k = 128 m + j the integer nearest to 128 x / ln2 and
// |r| <= ln2/256. 2^(j/128) is the sum of entries 2j and 2j + 1 of this table, a double and the
// double nearest to what it leaves; exp(r) - 1 is its Taylor series to r^5 (the rest is below
// 1e-18 of the result). The table and the constants come from scripts/exp_table.py.
constexpr std::uint64_t TableBits[256] = {
    0x3ff0000000000000, 0x0000000000000000, 0x3ff0163da9fb3335, 0x3c9b61299ab8cdb7,
    0x3ff02c9a3e778061, 0xbc719083535b085d, 0x3ff04315e86e7f85, 0xbc90a31c1977c96e,
    0x3ff059b0d3158574, 0x3c8d73e2a475b465, 0x3ff0706b29ddf6de, 0xbc8c91dfe2b13c27,
    0x3ff0874518759bc8, 0x3c6186be4bb284ff, 0x3ff09e3ecac6f383, 0x3c91487818316136,
    0x3ff0b5586cf9890f, 0x3c98a62e4adc610b, 0x3ff0cc922b7247f7, 0x3c901edc16e24f71,
    0x3ff0e3ec32d3d1a2, 0x3c403a1727c57b53, 0x3ff0fb66affed31b, 0xbc6b9bedc44ebd7b,
    0x3ff11301d0125b51, 0xbc96c51039449b3a, 0x3ff12abdc06c31cc, 0xbc51b514b36ca5c7,
    0x3ff1429aaea92de0, 0xbc932fbf9af1369e, 0x3ff15a98c8a58e51, 0x3c82406ab9eeab0a,
    0x3ff172b83c7d517b, 0xbc819041b9d78a76, 0x3ff18af9388c8dea, 0xbc911023d1970f6c,
    0x3ff1a35beb6fcb75, 0x3c8e5b4c7b4968e4, 0x3ff1bbe084045cd4, 0xbc995386352ef607,
    0x3ff1d4873168b9aa, 0x3c9e016e00a2643c, 0x3ff1ed5022fcd91d, 0xbc91df98027bb78c,
    0x3ff2063b88628cd6, 0x3c8dc775814a8495, 0x3ff21f49917ddc96, 0x3c82a97e9494a5ee,
    0x3ff2387a6e756238, 0x3c99b07eb6c70573, 0x3ff251ce4fb2a63f, 0x3c8ac155bef4f4a4,
    0x3ff26b4565e27cdd, 0x3c82bd339940e9d9, 0x3ff284dfe1f56381, 0xbc9a4c3a8c3f0d7e,
    0x3ff29e9df51fdee1, 0x3c8612e8afad1255, 0x3ff2b87fd0dad990, 0xbc410adcd6381aa4,
    0x3ff2d285a6e4030b, 0x3c90024754db41d5, 0x3ff2ecafa93e2f56, 0x3c71ca0f45d52383,
    0x3ff306fe0a31b715, 0x3c86f46ad23182e4, 0x3ff32170fc4cd831, 0x3c8a9ce78e18047c,
    0x3ff33c08b26416ff, 0x3c932721843659a6, 0x3ff356c55f929ff1, 0xbc8b5cee5c4e4628,
    0x3ff371a7373aa9cb, 0xbc963aeabf42eae2, 0x3ff38cae6d05d866, 0xbc9e958d3c9904bd,
    0x3ff3a7db34e59ff7, 0xbc75e436d661f5e3, 0x3ff3c32dc313a8e5, 0xbc9efff8375d29c3,
    0x3ff3dea64c123422, 0x3c8ada0911f09ebc, 0x3ff3fa4504ac801c, 0xbc97d023f956f9f3,
    0x3ff4160a21f72e2a, 0xbc5ef3691c309278, 0x3ff431f5d950a897, 0xbc81c7dde35f7999,
    0x3ff44e086061892d, 0x3c489b7a04ef80d0, 0x3ff46a41ed1d0057, 0x3c9c944bd1648a76,
    0x3ff486a2b5c13cd0, 0x3c73c1a3b69062f0, 0x3ff4a32af0d7d3de, 0x3c99cb62f3d1be56,
    0x3ff4bfdad5362a27, 0x3c7d4397afec42e2, 0x3ff4dcb299fddd0d, 0x3c98ecdbbc6a7833,
    0x3ff4f9b2769d2ca7, 0xbc94b309d25957e3, 0x3ff516daa2cf6642, 0xbc8f768569bd93ef,
    0x3ff5342b569d4f82, 0xbc807abe1db13cad, 0x3ff551a4ca5d920f, 0xbc8d689cefede59b,
    0x3ff56f4736b527da, 0x3c99bb2c011d93ad, 0x3ff58d12d497c7fd, 0x3c8295e15b9a1de8,
    0x3ff5ab07dd485429, 0x3c96324c054647ad, 0x3ff5c9268a5946b7, 0x3c3c4b1b816986a2,
    0x3ff5e76f15ad2148, 0x3c9ba6f93080e65e, 0x3ff605e1b976dc09, 0xbc93e2429b56de47,
    0x3ff6247eb03a5585, 0xbc9383c17e40b497, 0x3ff6434634ccc320, 0xbc8c483c759d8933,
    0x3ff6623882552225, 0xbc9bb60987591c34, 0x3ff68155d44ca973, 0x3c6038ae44f73e65,
    0x3ff6a09e667f3bcd, 0xbc9bdd3413b26456, 0x3ff6c012750bdabf, 0xbc72895667ff0b0d,
    0x3ff6dfb23c651a2f, 0xbc6bbe3a683c88ab, 0x3ff6ff7df9519484, 0xbc883c0f25860ef6,
    0x3ff71f75e8ec5f74, 0xbc816e4786887a99, 0x3ff73f9a48a58174, 0xbc90a8d96c65d53c,
    0x3ff75feb564267c9, 0xbc90245957316dd3, 0x3ff780694fde5d3f, 0x3c9866b80a02162d,
    0x3ff7a11473eb0187, 0xbc841577ee04992f, 0x3ff7c1ed0130c132, 0x3c9f124cd1164dd6,
    0x3ff7e2f336cf4e62, 0x3c705d02ba15797e, 0x3ff80427543e1a12, 0xbc927c86626d972b,
    0x3ff82589994cce13, 0xbc9d4c1dd41532d8, 0x3ff8471a4623c7ad, 0xbc88d684a341cdfb,
    0x3ff868d99b4492ed, 0xbc9fc6f89bd4f6ba, 0x3ff88ac7d98a6699, 0x3c9994c2f37cb53a,
    0x3ff8ace5422aa0db, 0x3c96e9f156864b27, 0x3ff8cf3216b5448c, 0xbc70d55e32e9e3aa,
    0x3ff8f1ae99157736, 0x3c85cc13a2e3976c, 0x3ff9145b0b91ffc6, 0xbc9dd6792e582524,
    0x3ff93737b0cdc5e5, 0xbc675fc781b57ebc, 0x3ff95a44cbc8520f, 0xbc764b7c96a5f039,
    0x3ff97d829fde4e50, 0xbc9d185b7c1b85d1, 0x3ff9a0f170ca07ba, 0xbc9173bd91cee632,
    0x3ff9c49182a3f090, 0x3c7c7c46b071f2be, 0x3ff9e86319e32323, 0x3c7824ca78e64c6e,
    0x3ffa0c667b5de565, 0xbc9359495d1cd533, 0x3ffa309bec4a2d33, 0x3c96305c7ddc36ab,
    0x3ffa5503b23e255d, 0xbc9d2f6edb8d41e1, 0x3ffa799e1330b358, 0x3c9bcb7ecac563c7,
    0x3ffa9e6b5579fdbf, 0x3c90fac90ef7fd31, 0x3ffac36bbfd3f37a, 0xbc8f9234cae76cd0,
    0x3ffae89f995ad3ad, 0x3c97a1cd345dcc81, 0x3ffb0e07298db666, 0xbc9bdef54c80e425,
    0x3ffb33a2b84f15fb, 0xbc62805e3084d708, 0x3ffb59728de5593a, 0xbc9c71dfbbba6de3,
    0x3ffb7f76f2fb5e47, 0xbc75584f7e54ac3b, 0x3ffba5b030a1064a, 0xbc9efcd30e54292e,
    0x3ffbcc1e904bc1d2, 0x3c823dd07a2d9e84, 0x3ffbf2c25bd71e09, 0xbc9efdca3f6b9c73,
    0x3ffc199bdd85529c, 0x3c811065895048dd, 0x3ffc40ab5fffd07a, 0x3c9b4537e083c60a,
    0x3ffc67f12e57d14b, 0x3c92884dff483cad, 0x3ffc8f6d9406e7b5, 0x3c71acbc48805c44,
    0x3ffcb720dcef9069, 0x3c7503cbd1e949db, 0x3ffcdf0b555dc3fa, 0xbc8dd83b53829d72,
    0x3ffd072d4a07897c, 0xbc9cbc3743797a9c, 0x3ffd2f87080d89f2, 0xbc9d487b719d8578,
    0x3ffd5818dcfba487, 0x3c82ed02d75b3707, 0x3ffd80e316c98398, 0xbc911ec18beddfe8,
    0x3ffda9e603db3285, 0x3c9c2300696db532, 0x3ffdd321f301b460, 0x3c92da5778f018c3,
    0x3ffdfc97337b9b5f, 0xbc91a5cd4f184b5c, 0x3ffe264614f5a129, 0xbc97b627817a1496,
    0x3ffe502ee78b3ff6, 0x3c839e8980a9cc8f, 0x3ffe7a51fbc74c83, 0x3c92d522ca0c8de2,
    0x3ffea4afa2a490da, 0xbc9e9c23179c2893, 0x3ffecf482d8e67f1, 0xbc9c93f3b411ad8c,
    0x3ffefa1bee615a27, 0x3c9dc7f486a4b6b0, 0x3fff252b376bba97, 0x3c93a1a5bf0d8e43,
    0x3fff50765b6e4540, 0x3c99d3e12dd8a18b, 0x3fff7bfdad9cbe14, 0xbc9dbb12d006350a,
    0x3fffa7c1819e90d8, 0x3c874853f3a5931e, 0x3fffd3c22b8f71f1, 0x3c62eb74966579e7,
};

// The conversion happens at compile time, so the table is ready before any code runs, and going
// through bit patterns keeps every last bit.
constexpr std::array<double, 256> Table = [] {
    std::array<double, 256> t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = std::bit_cast<double>(TableBits[i]);
    return t;
}();

constexpr double InvStep = std::bit_cast<double>(std::uint64_t{0x40671547652b82fe});    // 128 / ln2
// Within the accepted range the step number stays below 2^17, so its product with this shortened
// head fits a double's 53 bits and is exact. The tail then restores what the head leaves out.
constexpr double StepHead = std::bit_cast<double>(std::uint64_t{0x3f762e42fee00000});   // ln2 / 128, 31 bits
constexpr double StepTail = std::bit_cast<double>(std::uint64_t{0x3d7a39ef35793c76});   // and the rest
// This is 1.5 x 2^52. Doubles of that size lie exactly 1 apart, and the extra half keeps sums with
// negative numbers in the same span, so their low bits read as two's complement.
constexpr double Shift = 0x1.8p52;  // adding it rounds to an integer, held in the low bits
constexpr double C2 = 1.0 / 2, C3 = 1.0 / 6, C4 = 1.0 / 24, C5 = 1.0 / 120;

// Where every step stays in the normal range: the line shapes pass arguments from 0 down to
// a few hundred. Beyond, and for NaN, std::exp (the results there round to 0 or infinity in a
// float anyway).
constexpr double Lowest = -707, Highest = 708;

// The steps for one argument in [Lowest, Highest]. The four-lane loop below makes the same IEEE
// operations in the same order (no fused multiply-add here or there), so both give the same
// double on every processor.
double Steps(double x) {
    // For x = -1 the product is about -184.66, which rounds to k = -185 = 128 * -2 + 71. So m =
    // -2, j = 71 and r is about 0.0018; the result is 2^-2 * 2^(71/128) * exp(r), about 0.3679.
    const double shifted = x * InvStep + Shift;
    const std::uint64_t k = std::bit_cast<std::uint64_t>(shifted);
    const double kd = shifted - Shift;
    const double r = (x - kd * StepHead) - kd * StepTail;
    // The mask gives j from 0 to 127 for negative k as well (-185 gives 71); doubling it steps
    // over the head and tail pairs of the table.
    const std::size_t j = 2 * (k & 127);
    const double r2 = r * r;
    double q = C4 + r * C5;
    q = C3 + r * q;
    q = C2 + r * q;
    const double p = r + r2 * q;
    // The small terms are added together first and the large table head last, so the tail still
    // counts in the final rounding.
    const double y = Table[j] + (Table[j] * p + Table[j + 1]);
    // k - j lies in the low bits as 128 m: shifted up it adds m to the exponent, and the rest
    // of the word falls off the top.
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(y) + ((k & ~std::uint64_t{127}) << 45));
}

// Both comparisons are false for NaN, which therefore reaches std::exp. At the two limits m is
// -1020 and 1021, inside the normal exponents -1022 to 1023, so adding m cannot spill into the
// sign bit.
double One(double x) { return x >= Lowest && x <= Highest ? Steps(x) : std::exp(x); }

#ifdef CORVANE_EXP_AVX2

// The attribute allows AVX2 instructions in this function alone, so it may be called only once
// UseVector has returned true. Adding fma to the target could let the compiler fuse operations and
// change the last bit against Steps.
__attribute__((target("avx2"))) void VectorExp(double* x, int n) {
    const __m256d invStep = _mm256_set1_pd(InvStep), head = _mm256_set1_pd(StepHead), tail = _mm256_set1_pd(StepTail);
    const __m256d shift = _mm256_set1_pd(Shift), lowest = _mm256_set1_pd(Lowest), highest = _mm256_set1_pd(Highest);
    const __m256d c2 = _mm256_set1_pd(C2), c3 = _mm256_set1_pd(C3), c4 = _mm256_set1_pd(C4), c5 = _mm256_set1_pd(C5);
    const __m256i low7 = _mm256_set1_epi64x(127);
    int i = 0;
    // With n = 10 this takes elements 0 to 7 and leaves 8 and 9 to the loop at the end; for n of 0
    // or less neither loop runs.
    for (; i + 4 <= n; i += 4) {
        // The unaligned load and store let callers pass any double array.
        const __m256d v = _mm256_loadu_pd(x + i);
        const __m256d shifted = _mm256_add_pd(_mm256_mul_pd(v, invStep), shift);
        const __m256i k = _mm256_castpd_si256(shifted);
        const __m256d kd = _mm256_sub_pd(shifted, shift);
        const __m256d r = _mm256_sub_pd(_mm256_sub_pd(v, _mm256_mul_pd(kd, head)), _mm256_mul_pd(kd, tail));
        // Four loads measure faster here than a gather.
        alignas(32) std::int64_t j[4];
        _mm256_store_si256(reinterpret_cast<__m256i*>(j), _mm256_slli_epi64(_mm256_and_si256(k, low7), 1));
        // _mm256_set_pd takes the highest lane first, hence the indices from 3 down to 0.
        const __m256d s = _mm256_set_pd(Table[j[3]], Table[j[2]], Table[j[1]], Table[j[0]]);
        const __m256d t = _mm256_set_pd(Table[j[3] + 1], Table[j[2] + 1], Table[j[1] + 1], Table[j[0] + 1]);
        const __m256d r2 = _mm256_mul_pd(r, r);
        __m256d q = _mm256_add_pd(c4, _mm256_mul_pd(r, c5));
        q = _mm256_add_pd(c3, _mm256_mul_pd(r, q));
        q = _mm256_add_pd(c2, _mm256_mul_pd(r, q));
        const __m256d p = _mm256_add_pd(r, _mm256_mul_pd(r2, q));
        const __m256d y = _mm256_add_pd(s, _mm256_add_pd(_mm256_mul_pd(s, p), t));
        // andnot inverts its first operand, so this clears the low seven bits of k; swapping the
        // operands would give something else.
        const __m256i scale = _mm256_slli_epi64(_mm256_andnot_si256(low7, k), 45);
        const __m256d result = _mm256_castsi256_pd(_mm256_add_epi64(_mm256_castpd_si256(y), scale));
        // One bit per lane, set when the argument is in range. The ordered comparisons are false
        // for NaN, so such a lane counts as out of range.
        const int usual =
            _mm256_movemask_pd(_mm256_and_pd(_mm256_cmp_pd(v, lowest, _CMP_GE_OQ), _mm256_cmp_pd(v, highest, _CMP_LE_OQ)));
        if (usual == 0xf) {
            _mm256_storeu_pd(x + i, result);
            continue;
        }
        // The store below overwrites the arguments in x, so they are saved first for the lanes
        // that need std::exp. With a mask of 1101 in binary only lane 1 is computed again,
        // replacing the meaningless value stored there.
        alignas(32) double given[4];
        _mm256_store_pd(given, v);
        _mm256_storeu_pd(x + i, result);
        for (int lane = 0; lane < 4; ++lane) {
            if (!(usual & (1 << lane))) x[i + lane] = std::exp(given[lane]);
        }
    }
    // The remaining elements give the same doubles as a lane would, so a result does not depend on
    // where its argument stands in the block.
    for (; i < n; ++i) x[i] = One(x[i]);
}

bool UseVector() {
    // A local static is set on the first call, safely even when several threads arrive together,
    // and later calls only read it.
    static const bool use = __builtin_cpu_supports("avx2");
    return use;
}

#endif

}  // namespace

double Exp(double x) { return One(x); }

void ExpBlock(double* x, int n) {
#ifdef CORVANE_EXP_AVX2
    if (UseVector()) return VectorExp(x, n);
#endif
    for (int i = 0; i < n; ++i) x[i] = One(x[i]);
}

bool ExpBlockVectorised() {
#ifdef CORVANE_EXP_AVX2
    return UseVector();
#else
    return false;
#endif
}

}  // namespace corvane
