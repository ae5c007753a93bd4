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

// Arguments of each kind the line shapes pass (all at most 0) and of the kinds they do not, in
// blocks of every length around the vector widths, computed in place: every result the very
// double std::exp gives.
TEST(ExpBlock, EveryResultIsStdExpBitForBit) {
    const Kind kinds[] = {
        {"near the centre", -4, 0},
        {"a peak's flanks", -100, -4},
        {"far out", -512, -100},
        {"scaled into the subnormal range", -1024, -512},
        {"subnormal results", -745.2, -708},
        {"beyond the smallest double", -3000, -1024},
        {"tiny", -1e-15, 1e-15},
        {"positive", 0, 709},
        {"overflowing", 709, 800},
    };
    std::mt19937_64 random(17);
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        std::uniform_real_distribution<double> uniform(kind.low, kind.high);
        for (int n = 0; n <= 19; ++n) {
            for (int round = 0; round < 200; ++round) {
                std::vector<double> x(static_cast<std::size_t>(n));
                for (double& v : x) v = uniform(random);
                std::vector<double> y = x;
                ExpBlock(y.data(), n);
                for (int i = 0; i < n; ++i) {
                    const double e = std::exp(x[static_cast<std::size_t>(i)]);
                    ASSERT_EQ(std::bit_cast<std::uint64_t>(y[static_cast<std::size_t>(i)]), std::bit_cast<std::uint64_t>(e))
                        << "exp(" << x[static_cast<std::size_t>(i)] << ") in a block of " << n;
                }
            }
        }
    }
}

TEST(ExpBlock, EdgeArguments) {
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> x = {0.0, -0.0, -512.0, -1024.0, -inf, inf, std::nan(""), -708.3964185322641,
                             -745.1332191019411, -745.1332191019412, 1e-300, -5e-324, 709.78, -1e308};
    while (x.size() % 8 != 3) x.push_back(-1.5);
    std::vector<double> y = x;
    ExpBlock(y.data(), static_cast<int>(y.size()));
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double e = std::exp(x[i]);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(y[i]), std::bit_cast<std::uint64_t>(e)) << "exp(" << x[i] << ")";
    }
}

}  // namespace
