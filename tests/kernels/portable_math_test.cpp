// The platform-independent trigonometry: correctly rounded results, bit
// for bit, on every build (the expected values are the exact sine, cosine
// and arc tangent rounded to the nearest double).
#include <gtest/gtest.h>

#include <cmath>

#include "kernels/portable_math.h"

namespace {

struct SinCosRow {
    double x;
    double sin;
    double cos;
};

// Random arguments, some whose sine lies within 1e-19 of halfway between two
// doubles, and the angles of polygon corners and of whole degrees.
const SinCosRow sinCosRows[] = {
    {0x1.c60dde84fc9ccp-3, 0x1.c257f476ded01p-3, 0x1.f377d79c45a65p-1},
    {0x1.2d44dd01b8430p+0, 0x1.d8c72dbe1fda1p-1, 0x1.89108265228e2p-2},
    {-0x1.1b675bc040c96p+1, -0x1.99a9c61161367p-1, -0x1.331da164a55efp-1},
    {0x1.b2dd866e74c30p+2, 0x1.f54f5102b1fa5p-2, 0x1.be72c5ebaf867p-1},
    {0x1.921fb54442d18p+0, 0x1.0000000000000p+0, 0x1.1a62633145c07p-54},
    {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53, -0x1.0000000000000p+0},
    {0x1.4bc08f251d867p+2, -0x1.c83201d3d2c6dp-1, 0x1.d0e2e2b44ddfep-2},
    {0x1.f501bc11e6226p+0, 0x1.da47229a48400p-1, -0x1.81c4f4fa9dc8bp-2},
    {0x1.4bc08f251d867p+2, -0x1.c83201d3d2c6dp-1, 0x1.d0e2e2b44ddfep-2},
    {0x1.0624dd2f1a9fcp-10, 0x1.0624da5218a62p-10, 0x1.ffffef390876cp-1},
    {0x1.9000000000000p+6, -0x1.03425b78c4db8p-1, 0x1.b981dbf665fdfp-1},
};

TEST(PortableMath, SineAndCosineAreCorrectlyRounded) {
    for (const SinCosRow& row : sinCosRows) {
        SCOPED_TRACE(row.x);
        const portable::SinCos value = portable::sinCos(row.x);
        EXPECT_EQ(value.sin, row.sin);
        EXPECT_EQ(value.cos, row.cos);
        EXPECT_EQ(portable::sin(row.x), row.sin);
        EXPECT_EQ(portable::cos(row.x), row.cos);
    }
}

TEST(PortableMath, SineAndCosineStayWithinHalfAnUlpOverAWideRange) {
    // Against glibc's long double functions, which are wider than double and
    // precise: the result is the double nearest to the precise value.
#if !defined(__GLIBC__)
    GTEST_SKIP() << "no precise long double sine and cosine to compare with";
#endif
    if (sizeof(long double) <= sizeof(double)) GTEST_SKIP() << "no wider long double";
    for (int i = -4000; i <= 4000; ++i) {
        const double x = i * 0.0123456789;
        SCOPED_TRACE(x);
        const portable::SinCos value = portable::sinCos(x);
        const long double s = std::sin(static_cast<long double>(x));
        const long double c = std::cos(static_cast<long double>(x));
        EXPECT_LE(std::fabs(value.sin - s), std::fabs(std::nextafter(value.sin, 2.0) - s) * 1.0001L);
        EXPECT_LE(std::fabs(value.sin - s), std::fabs(std::nextafter(value.sin, -2.0) - s) * 1.0001L);
        EXPECT_LE(std::fabs(value.cos - c), std::fabs(std::nextafter(value.cos, 2.0) - c) * 1.0001L);
        EXPECT_LE(std::fabs(value.cos - c), std::fabs(std::nextafter(value.cos, -2.0) - c) * 1.0001L);
    }
}

TEST(PortableMath, ArcTangentIsCorrectlyRounded) {
    const double rows[][2] = {
        {0x1.81c91239c8d88p-4, 0x1.80a694720e371p-4},
        {0x1.65c51b10b061ep-4, 0x1.64dd3e86f2396p-4},
        {-0x1.24ae4236bb4e3p-3, -0x1.22b6561371db9p-3},
        {0x1.0000000000000p+0, 0x1.921fb54442d18p-1},
        {0x1.c000000000000p+1, 0x1.4ae10fc6589a5p+0},
        {-0x1.f400000000000p+7, -0x1.911990c2b3bccp+0},
        {0x1.4f8b588e368f1p-17, 0x1.4f8b588e06854p-17},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row[0]);
        EXPECT_EQ(portable::atan(row[0]), row[1]);
    }
}

TEST(PortableMath, EdgesKeepTheRuntimeMeaning) {
    EXPECT_EQ(portable::sin(0.0), 0.0);
    EXPECT_TRUE(std::signbit(portable::sin(-0.0)));
    EXPECT_EQ(portable::cos(0.0), 1.0);
    EXPECT_TRUE(std::isnan(portable::sin(NAN)));
    EXPECT_TRUE(std::isnan(portable::cos(INFINITY)));
    constexpr double halfPi = 0x1.921fb54442d18p+0;
    EXPECT_EQ(portable::atan(static_cast<double>(INFINITY)), halfPi);
    EXPECT_EQ(portable::atan(-1e300), -halfPi);
    EXPECT_EQ(portable::atan(0.0), 0.0);
}

TEST(PortableMath, TwoArgumentArcTangentAndHypotenuseAreCorrectlyRounded) {
    const double angles[][3] = {
        {0x1.3333333333333p-2, -0x1.6666666666666p-1, 0x1.5e4c36ca0118ap+1},
        {-0x1.4000000000000p+0, -0x1.0624dd2f1a9fcp-10, -0x1.925423095d63bp+0},
        {0x1.8000000000000p+1, 0x1.0000000000000p+2, 0x1.4978fa3269ee1p-1},
        {-0x1.0c6f7a0b5ed8dp-22, 0x1.0000000000000p+0, -0x1.0c6f7a0b5ed2bp-22},
        {0x1.4e718d7d7625ap+664, -0x1.9155103027606p+662, 0x1.dcbc9edcbd8dap+0},
        {0x1.c000000000000p+2, -0x1.c000000000000p+2, 0x1.2d97c7f3321d2p+1},
    };
    for (const auto& row : angles) {
        SCOPED_TRACE(testing::Message() << row[0] << ", " << row[1]);
        EXPECT_EQ(portable::atan2(row[0], row[1]), row[2]);
    }
    const double sides[][3] = {
        {0x1.8000000000000p+1, 0x1.0000000000000p+2, 0x1.4000000000000p+2},
        {0x1.87e92154ef7acp-665, 0x1.d64af4cc52935p-667, 0x1.992aafe65610cp-665},
        {0x1.999999999999ap-4, 0x1.999999999999ap-3, 0x1.c9f25c5bfeddap-3},
        {0x1.1eb2d66005835p+997, 0x1.7e43c8800759cp+997, 0x1.ddd4baa009303p+997},
        {0x1.6666666666666p-1, 0x1.12e0be826d695p-30, 0x1.6666666666666p-1},
    };
    for (const auto& row : sides) {
        SCOPED_TRACE(testing::Message() << row[0] << ", " << row[1]);
        EXPECT_EQ(portable::hypot(row[0], row[1]), row[2]);
        EXPECT_EQ(portable::hypot(-row[1], row[0]), row[2]);
    }
    EXPECT_EQ(portable::atan2(0.0, -1.0), 0x1.921fb54442d18p+1);
    EXPECT_EQ(portable::atan2(-0.0, 1.0), -0.0);
    EXPECT_EQ(portable::hypot(0.0, -2.5), 2.5);
}

TEST(PortableMath, PowersOfTenAreTheDecimalLiterals) {
    EXPECT_EQ(portable::tenToMinus(0), 1.0);
    EXPECT_EQ(portable::tenToMinus(3), 0.001);
    EXPECT_EQ(portable::tenToMinus(6), 1e-6);
    EXPECT_EQ(portable::tenToMinus(9), 1e-9);
    EXPECT_EQ(portable::tenToMinus(22), 1e-22);
}

}  // namespace
