#include "model/expblock.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define CORVANE_EXP_AVX2 1
#endif

namespace corvane {

namespace {

void ScalarExp(const double* x, double* y, int n) {
    for (int i = 0; i < n; ++i) y[i] = std::exp(x[i]);
}

#ifdef CORVANE_EXP_AVX2

// exp(x) = 2^(k/128) exp(r) with |r| <= ln2/256, where 2^(k/128) = s (1 + tail) is read from
// this table: entry 2j holds the double nearest to 2^(j/128) / s - 1, and entry 2j + 1 the bits
// of s, the double nearest to 2^(j/128), less j << 45, so that adding k << 45 gives the scale.
// These are the C library's steps, constants and roundings in its x86-64 build with fused
// multiply-adds; only then is every result the same double.
alignas(64) const std::uint64_t ScaleTable[256] = {
    0x0000000000000000, 0x3ff0000000000000, 0x3c9b3b4f1a88bf6e, 0x3feff63da9fb3335,
    0xbc7160139cd8dc5d, 0x3fefec9a3e778061, 0xbc905e7a108766d1, 0x3fefe315e86e7f85,
    0x3c8cd2523567f613, 0x3fefd9b0d3158574, 0xbc8bce8023f98efa, 0x3fefd06b29ddf6de,
    0x3c60f74e61e6c861, 0x3fefc74518759bc8, 0x3c90a3e45b33d399, 0x3fefbe3ecac6f383,
    0x3c979aa65d837b6d, 0x3fefb5586cf9890f, 0x3c8eb51a92fdeffc, 0x3fefac922b7247f7,
    0x3c3ebe3d702f9cd1, 0x3fefa3ec32d3d1a2, 0xbc6a033489906e0b, 0x3fef9b66affed31b,
    0xbc9556522a2fbd0e, 0x3fef9301d0125b51, 0xbc5080ef8c4eea55, 0x3fef8abdc06c31cc,
    0xbc91c923b9d5f416, 0x3fef829aaea92de0, 0x3c80d3e3e95c55af, 0x3fef7a98c8a58e51,
    0xbc801b15eaa59348, 0x3fef72b83c7d517b, 0xbc8f1ff055de323d, 0x3fef6af9388c8dea,
    0x3c8b898c3f1353bf, 0x3fef635beb6fcb75, 0xbc96d99c7611eb26, 0x3fef5be084045cd4,
    0x3c9aecf73e3a2f60, 0x3fef54873168b9aa, 0xbc8fe782cb86389d, 0x3fef4d5022fcd91d,
    0x3c8a6f4144a6c38d, 0x3fef463b88628cd6, 0x3c807a05b0e4047d, 0x3fef3f49917ddc96,
    0x3c968efde3a8a894, 0x3fef387a6e756238, 0x3c875e18f274487d, 0x3fef31ce4fb2a63f,
    0x3c80472b981fe7f2, 0x3fef2b4565e27cdd, 0xbc96b87b3f71085e, 0x3fef24dfe1f56381,
    0x3c82f7e16d09ab31, 0x3fef1e9df51fdee1, 0xbc3d219b1a6fbffa, 0x3fef187fd0dad990,
    0x3c8b3782720c0ab4, 0x3fef1285a6e4030b, 0x3c6e149289cecb8f, 0x3fef0cafa93e2f56,
    0x3c834d754db0abb6, 0x3fef06fe0a31b715, 0x3c864201e2ac744c, 0x3fef0170fc4cd831,
    0x3c8fdd395dd3f84a, 0x3feefc08b26416ff, 0xbc86a3803b8e5b04, 0x3feef6c55f929ff1,
    0xbc924aedcc4b5068, 0x3feef1a7373aa9cb, 0xbc9907f81b512d8e, 0x3feeecae6d05d866,
    0xbc71d1e83e9436d2, 0x3feee7db34e59ff7, 0xbc991919b3ce1b15, 0x3feee32dc313a8e5,
    0x3c859f48a72a4c6d, 0x3feedea64c123422, 0xbc9312607a28698a, 0x3feeda4504ac801c,
    0xbc58a78f4817895b, 0x3feed60a21f72e2a, 0xbc7c2c9b67499a1b, 0x3feed1f5d950a897,
    0x3c4363ed60c2ac11, 0x3feece086061892d, 0x3c9666093b0664ef, 0x3feeca41ed1d0057,
    0x3c6ecce1daa10379, 0x3feec6a2b5c13cd0, 0x3c93ff8e3f0f1230, 0x3feec32af0d7d3de,
    0x3c7690cebb7aafb0, 0x3feebfdad5362a27, 0x3c931dbdeb54e077, 0x3feebcb299fddd0d,
    0xbc8f94340071a38e, 0x3feeb9b2769d2ca7, 0xbc87deccdc93a349, 0x3feeb6daa2cf6642,
    0xbc78dec6bd0f385f, 0x3feeb42b569d4f82, 0xbc861246ec7b5cf6, 0x3feeb1a4ca5d920f,
    0x3c93350518fdd78e, 0x3feeaf4736b527da, 0x3c7b98b72f8a9b05, 0x3feead12d497c7fd,
    0x3c9063e1e21c5409, 0x3feeab07dd485429, 0x3c34c7855019c6ea, 0x3feea9268a5946b7,
    0x3c9432e62b64c035, 0x3feea76f15ad2148, 0xbc8ce44a6199769f, 0x3feea5e1b976dc09,
    0xbc8c33c53bef4da8, 0x3feea47eb03a5585, 0xbc845378892be9ae, 0x3feea34634ccc320,
    0xbc93cedd78565858, 0x3feea23882552225, 0x3c5710aa807e1964, 0x3feea155d44ca973,
    0xbc93b3efbf5e2228, 0x3feea09e667f3bcd, 0xbc6a12ad8734b982, 0x3feea012750bdabf,
    0xbc6367efb86da9ee, 0x3fee9fb23c651a2f, 0xbc80dc3d54e08851, 0x3fee9f7df9519484,
    0xbc781f647e5a3ecf, 0x3fee9f75e8ec5f74, 0xbc86ee4ac08b7db0, 0x3fee9f9a48a58174,
    0xbc8619321e55e68a, 0x3fee9feb564267c9, 0x3c909ccb5e09d4d3, 0x3feea0694fde5d3f,
    0xbc7b32dcb94da51d, 0x3feea11473eb0187, 0x3c94ecfd5467c06b, 0x3feea1ed0130c132,
    0x3c65ebe1abd66c55, 0x3feea2f336cf4e62, 0xbc88a1c52fb3cf42, 0x3feea427543e1a12,
    0xbc9369b6f13b3734, 0x3feea589994cce13, 0xbc805e843a19ff1e, 0x3feea71a4623c7ad,
    0xbc94d450d872576e, 0x3feea8d99b4492ed, 0x3c90ad675b0e8a00, 0x3feeaac7d98a6699,
    0x3c8db72fc1f0eab4, 0x3feeace5422aa0db, 0xbc65b6609cc5e7ff, 0x3feeaf3216b5448c,
    0x3c7bf68359f35f44, 0x3feeb1ae99157736, 0xbc93091fa71e3d83, 0x3feeb45b0b91ffc6,
    0xbc5da9b88b6c1e29, 0x3feeb737b0cdc5e5, 0xbc6c23f97c90b959, 0x3feeba44cbc8520f,
    0xbc92434322f4f9aa, 0x3feebd829fde4e50, 0xbc85ca6cd7668e4b, 0x3feec0f170ca07ba,
    0x3c71affc2b91ce27, 0x3feec49182a3f090, 0x3c6dd235e10a73bb, 0x3feec86319e32323,
    0xbc87c50422622263, 0x3feecc667b5de565, 0x3c8b1c86e3e231d5, 0x3feed09bec4a2d33,
    0xbc91bbd1d3bcbb15, 0x3feed503b23e255d, 0x3c90cc319cee31d2, 0x3feed99e1330b358,
    0x3c8469846e735ab3, 0x3feede6b5579fdbf, 0xbc82dfcd978e9db4, 0x3feee36bbfd3f37a,
    0x3c8c1a7792cb3387, 0x3feee89f995ad3ad, 0xbc907b8f4ad1d9fa, 0x3feeee07298db666,
    0xbc55c3d956dcaeba, 0x3feef3a2b84f15fb, 0xbc90a40e3da6f640, 0x3feef9728de5593a,
    0xbc68d6f438ad9334, 0x3feeff76f2fb5e47, 0xbc91eee26b588a35, 0x3fef05b030a1064a,
    0x3c74ffd70a5fddcd, 0x3fef0c1e904bc1d2, 0xbc91bdfbfa9298ac, 0x3fef12c25bd71e09,
    0x3c736eae30af0cb3, 0x3fef199bdd85529c, 0x3c8ee3325c9ffd94, 0x3fef20ab5fffd07a,
    0x3c84e08fd10959ac, 0x3fef27f12e57d14b, 0x3c63cdaf384e1a67, 0x3fef2f6d9406e7b5,
    0x3c676b2c6c921968, 0x3fef3720dcef9069, 0xbc808a1883ccb5d2, 0x3fef3f0b555dc3fa,
    0xbc8fad5d3ffffa6f, 0x3fef472d4a07897c, 0xbc900dae3875a949, 0x3fef4f87080d89f2,
    0x3c74a385a63d07a7, 0x3fef5818dcfba487, 0xbc82919e2040220f, 0x3fef60e316c98398,
    0x3c8e5a50d5c192ac, 0x3fef69e603db3285, 0x3c843a59ac016b4b, 0x3fef7321f301b460,
    0xbc82d52107b43e1f, 0x3fef7c97337b9b5f, 0xbc892ab93b470dc9, 0x3fef864614f5a129,
    0x3c74b604603a88d3, 0x3fef902ee78b3ff6, 0x3c83c5ec519d7271, 0x3fef9a51fbc74c83,
    0xbc8ff7128fd391f0, 0x3fefa4afa2a490da, 0xbc8dae98e223747d, 0x3fefaf482d8e67f1,
    0x3c8ec3bc41aa2008, 0x3fefba1bee615a27, 0x3c842b94c3a9eb32, 0x3fefc52b376bba97,
    0x3c8a64a931d185ee, 0x3fefd0765b6e4540, 0xbc8e37bae43be3ed, 0x3fefdbfdad9cbe14,
    0x3c77893b4d91cd9d, 0x3fefe7c1819e90d8, 0x3c5305c14160cc89, 0x3feff3c22b8f71f1};

// Entry i of the table as the 64-bit integer the intrinsics take.
long long Entry(long long i) {
    long long e;
    std::memcpy(&e, &ScaleTable[i], sizeof e);
    return e;
}

double Bits(std::uint64_t u) {
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

__attribute__((target("avx2,fma"))) void VectorExp(const double* x, double* y, int n) {
    const __m256d invLn2N = _mm256_set1_pd(Bits(0x40671547652b82feull));    // 128 / ln2
    const __m256d negLn2HiN = _mm256_set1_pd(Bits(0xbf762e42fefa0000ull));  // -ln2 / 128 in two parts
    const __m256d negLn2LoN = _mm256_set1_pd(Bits(0xbd0cf79abc9e3b3aull));
    const __m256d c2 = _mm256_set1_pd(Bits(0x3fdffffffffffdbdull));
    const __m256d c3 = _mm256_set1_pd(Bits(0x3fc555555555543cull));
    const __m256d c4 = _mm256_set1_pd(Bits(0x3fa55555cf172b91ull));
    const __m256d c5 = _mm256_set1_pd(Bits(0x3f81111167a4d017ull));
    const __m256d shift = _mm256_set1_pd(Bits(0x4338000000000000ull));  // 1.5 * 2^52: rounds to an integer
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d smallest = _mm256_set1_pd(Bits(0x0010000000000000ull));  // 2^-1022
    const __m256d lowest = _mm256_set1_pd(Bits(0x3c90000000000000ull));    // 2^-54
    const __m256d half = _mm256_set1_pd(512.0), whole = _mm256_set1_pd(1024.0);
    const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffffll));
    const __m256i low7 = _mm256_set1_epi64x(127);
    const __m256i up1022 = _mm256_set1_epi64x(1022ll << 52);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m256d v = _mm256_loadu_pd(x + i);
        __m256d kd = _mm256_fmadd_pd(v, invLn2N, shift);
        const __m256i ki = _mm256_castpd_si256(kd);
        kd = _mm256_sub_pd(kd, shift);
        __m256d r = _mm256_fmadd_pd(kd, negLn2HiN, v);
        r = _mm256_fmadd_pd(kd, negLn2LoN, r);
        // Loads one by one measure faster here than a gather (and than eight lanes of AVX-512).
        alignas(32) long long index[4];
        _mm256_store_si256(reinterpret_cast<__m256i*>(index), _mm256_slli_epi64(_mm256_and_si256(ki, low7), 1));
        const __m256d tail = _mm256_castsi256_pd(
            _mm256_set_epi64x(Entry(index[3]), Entry(index[2]), Entry(index[1]), Entry(index[0])));
        const __m256i sbits = _mm256_add_epi64(
            _mm256_set_epi64x(Entry(index[3] + 1), Entry(index[2] + 1), Entry(index[1] + 1), Entry(index[0] + 1)),
            _mm256_slli_epi64(ki, 45));
        const __m256d r2 = _mm256_mul_pd(r, r);
        __m256d tmp = _mm256_fmadd_pd(_mm256_fmadd_pd(r, c3, c2), r2, _mm256_add_pd(r, tail));
        tmp = _mm256_fmadd_pd(_mm256_mul_pd(r2, r2), _mm256_fmadd_pd(r, c5, c4), tmp);
        const __m256d scale = _mm256_castsi256_pd(sbits);
        __m256d result = _mm256_fmadd_pd(scale, tmp, scale);

        // 2^-54 <= |x| < 512: the steps above, nothing more.
        const __m256d a = _mm256_and_pd(v, magnitude);
        const __m256d usual = _mm256_and_pd(_mm256_cmp_pd(a, lowest, _CMP_GE_OQ), _mm256_cmp_pd(a, half, _CMP_LT_OQ));
        // -1024 < x <= -512: the scale taken 2^1022 higher, the result brought down after one
        // rounding to the subnormal range. x <= -1024: +0.
        const __m256d low = _mm256_and_pd(_mm256_cmp_pd(v, _mm256_sub_pd(_mm256_setzero_pd(), half), _CMP_LE_OQ),
                                          _mm256_cmp_pd(v, _mm256_sub_pd(_mm256_setzero_pd(), whole), _CMP_GT_OQ));
        const __m256d none = _mm256_cmp_pd(v, _mm256_sub_pd(_mm256_setzero_pd(), whole), _CMP_LE_OQ);
        if (_mm256_movemask_pd(usual) != 0xf) {
            const __m256d raised = _mm256_castsi256_pd(_mm256_add_epi64(sbits, up1022));
            const __m256d part = _mm256_mul_pd(raised, tmp);
            const __m256d y0 = _mm256_add_pd(raised, part);
            const __m256d hi = _mm256_add_pd(one, y0);
            __m256d lo = _mm256_add_pd(_mm256_sub_pd(raised, y0), part);
            lo = _mm256_add_pd(_mm256_add_pd(_mm256_sub_pd(one, hi), y0), lo);
            __m256d rounded = _mm256_sub_pd(_mm256_add_pd(hi, lo), one);
            rounded = _mm256_andnot_pd(_mm256_cmp_pd(rounded, _mm256_setzero_pd(), _CMP_EQ_OQ), rounded);  // no -0
            const __m256d below = _mm256_blendv_pd(y0, rounded, _mm256_cmp_pd(y0, one, _CMP_LT_OQ));
            result = _mm256_blendv_pd(result, _mm256_mul_pd(below, smallest), low);
            result = _mm256_andnot_pd(none, result);
            const int others = ~_mm256_movemask_pd(_mm256_or_pd(_mm256_or_pd(usual, low), none)) & 0xf;
            alignas(32) double given[4];
            _mm256_store_pd(given, v);  // y may be x
            _mm256_storeu_pd(y + i, result);
            for (int j = 0; j < 4; ++j) {
                if (others & (1 << j)) y[i + j] = std::exp(given[j]);
            }
            continue;
        }
        _mm256_storeu_pd(y + i, result);
    }
    ScalarExp(x + i, y + i, n - i);
}

// Arguments of every kind the line shapes pass (all of them at most 0) and some they do not:
// each of the 128 table entries, both ends of each range, the subnormal results, and zero.
bool AgreesWithStdExp() {
    constexpr int Count = 4096;
    static double x[Count], y[Count];
    std::uint64_t state = 0x9e3779b97f4a7c15ull;
    auto next = [&] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state >> 11) * 0x1p-53;
    };
    for (int i = 0; i < Count; ++i) {
        switch (i % 8) {
            case 0: x[i] = -next() * 1100; break;
            case 1: x[i] = -512 - next() * 512; break;
            case 2: x[i] = -next() * 4; break;
            case 3: x[i] = -std::ldexp(next(), -static_cast<int>(next() * 60)); break;
            case 4: x[i] = (i / 8 % 128) * 0.6931471805599453 / 128 - 0.6931471805599453 * (1 + i % 5); break;
            case 5: x[i] = next() * 1400 - 700; break;
            case 6: x[i] = -744 - next() * 2; break;
            default: x[i] = (i / 8 % 4 == 0) ? 0.0 : (i / 8 % 4 == 1) ? -1024.0 : (i / 8 % 4 == 2) ? -512.0 : -1e300;
        }
    }
    VectorExp(x, y, Count);
    for (int i = 0; i < Count; ++i) {
        const double e = std::exp(x[i]);
        if (std::memcmp(&e, &y[i], sizeof e) != 0) return false;
    }
    return true;
}

bool UseVector() {
    static const bool use = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") && AgreesWithStdExp();
    return use;
}

#endif

}  // namespace

void ExpBlock(double* x, int n) {
#ifdef CORVANE_EXP_AVX2
    if (UseVector()) return VectorExp(x, x, n);
#endif
    ScalarExp(x, x, n);
}

bool ExpBlockVectorised() {
#ifdef CORVANE_EXP_AVX2
    return UseVector();
#else
    return false;
#endif
}

}  // namespace corvane
