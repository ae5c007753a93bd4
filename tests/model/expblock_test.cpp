#include "model/expblock.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

using namespace corvane;

namespace {

struct Kind {
    const char* name;
    double low, high;  // uniform in [low, high)
};

// Arguments of each kind the line shapes pass (all at most 0) and some they do not.
const Kind Kinds[] = {
    {"near the centre", -4, 0},
    {"a peak's flanks", -100, -4},
    {"far out", -707, -100},
    {"tiny", -1e-12, 1e-12},
    {"positive", 0, 708},
};

// The error of y against exp(x) in units in the last place of y, against a long double
// reference (eleven more bits than a double).
double UlpError(double x, double y) {
    const long double exact = std::exp(static_cast<long double>(x));
    const double ulp = std::nextafter(y, std::numeric_limits<double>::infinity()) - y;
    return static_cast<double>(std::fabs(static_cast<long double>(y) - exact) / ulp);
}

// A block gives what Exp gives argument by argument, bit for bit, in blocks of every length
// around the four lanes, computed in place: the vector and the scalar steps are the same steps,
// so every processor stores the same curves.
TEST(ExpBlock, EveryResultIsExpBitForBit) {
    std::mt19937_64 random(17);
    for (const Kind& kind : Kinds) {
        SCOPED_TRACE(kind.name);
        std::uniform_real_distribution<double> uniform(kind.low, kind.high);
        for (int n = 0; n <= 19; ++n) {
            for (int round = 0; round < 200; ++round) {
                std::vector<double> x(static_cast<std::size_t>(n));
                for (double& v : x) v = uniform(random);
                std::vector<double> y = x;
                ExpBlock(y.data(), n);
                for (int i = 0; i < n; ++i) {
                    const double e = Exp(x[static_cast<std::size_t>(i)]);
                    ASSERT_EQ(std::bit_cast<std::uint64_t>(y[static_cast<std::size_t>(i)]), std::bit_cast<std::uint64_t>(e))
                        << "exp(" << x[static_cast<std::size_t>(i)] << ") in a block of " << n;
                }
            }
        }
    }
}

// Within about half a unit in the last place everywhere the steps run, so as close to the
// true value as the C library's exp.
TEST(ExpBlock, AccurateToHalfAUnitInTheLastPlace) {
    std::mt19937_64 random(5);
    for (const Kind& kind : Kinds) {
        SCOPED_TRACE(kind.name);
        std::uniform_real_distribution<double> uniform(kind.low, kind.high);
        double worst = 0;
        for (int i = 0; i < 200000; ++i) {
            const double x = uniform(random);
            worst = std::max(worst, UlpError(x, Exp(x)));
        }
        EXPECT_LT(worst, 0.52);
    }
    // every table entry and both ends of the range
    for (int k = -130000; k <= 130000; k += 7) {
        const double x = k * (0.6931471805599453 / 128);
        EXPECT_LT(UlpError(x, Exp(x)), 0.52) << x;
    }
    for (double x : {-707.0, 708.0, -0.0027, 0.0027}) EXPECT_LT(UlpError(x, Exp(x)), 0.52) << x;
}

// Outside the range the steps cover, and where exp is exact, the results are those of std::exp.
TEST(ExpBlock, EdgeArguments) {
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> x = {0.0, -0.0, -707.5, -745.2, -1024.0, -inf, inf, std::nan(""), 708.5, 709.78, 1e308, -1e308};
    while (x.size() % 4 != 3) x.push_back(-1.5);
    std::vector<double> y = x;
    ExpBlock(y.data(), static_cast<int>(y.size()));
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double e = x[i] == -1.5 ? Exp(-1.5) : std::exp(x[i]);
        if (std::isnan(e)) {
            EXPECT_TRUE(std::isnan(y[i])) << "exp(" << x[i] << ")";
        } else {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(y[i]), std::bit_cast<std::uint64_t>(e)) << "exp(" << x[i] << ")";
        }
    }
    EXPECT_EQ(Exp(0.0), 1.0);
}

}  // namespace
