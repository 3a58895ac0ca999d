/*
 * Checks the splitting of a polygon outline into convex pieces by properties of the result rather
 * than by an exact list of pieces, so a different but valid split still passes. Small helpers
 * measure signed area and convexity and generate round, star-shaped and reversed outlines. One
 * parameterized suite runs outlines that must split, the other runs outlines that must fail with a
 * given reason.
 */
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/ConvexDecomposition.h"

using engine::ConvexDecomposition;
using engine::Vector2;

namespace {

// Shoelace sum: positive when the corners run counter-clockwise, negative when clockwise, zero for
// an empty list. The unit square gives the terms 0, 1, 1, 0, halved to 1.
float Area(const std::vector<Vector2>& p) {
    float a = 0.0f;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vector2 u = p[i], v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a * 0.5f;
}

bool ConvexCounterClockwise(const std::vector<Vector2>& p) {
    for (size_t i = 0; i < p.size(); ++i) {
        const Vector2 a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
        // The cross product of two successive edges is negative at a right turn. The tolerance
        // lets straight corners and rounding through; the area test after the loop rejects empty
        // and flat lists.
        if ((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x) < -1e-6f) return false;
    }
    return Area(p) > 0.0f;
}

std::vector<Vector2> Circle(int n, float r) {
    std::vector<Vector2> p;
    for (int i = 0; i < n; ++i) {
        const float t = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        p.push_back({r * std::cos(t), r * std::sin(t)});
    }
    return p;
}

std::vector<Vector2> Star(int points) {
    std::vector<Vector2> p;
    // Star(5) has ten corners, 36 degrees apart, alternating between radius 2 and 0.8, so every
    // second corner is a notch.
    for (int i = 0; i < points * 2; ++i) {
        const float t = 3.14159265f * static_cast<float>(i) / static_cast<float>(points);
        const float r = i % 2 == 0 ? 2.0f : 0.8f;
        p.push_back({r * std::cos(t), r * std::sin(t)});
    }
    return p;
}

std::vector<Vector2> Reversed(std::vector<Vector2> p) { return {p.rbegin(), p.rend()}; }

struct OutlineCase {
    const char* name;
    std::vector<Vector2> outline;
    size_t maxPieces;  // a bound that a sensible split meets
    friend void PrintTo(const OutlineCase& c, std::ostream* os) { *os << c.name; }
};

class ConvexPieces : public ::testing::TestWithParam<OutlineCase> {};

TEST_P(ConvexPieces, CoverTheOutlineWithSmallConvexPieces) {
    std::vector<std::vector<Vector2>> pieces;
    std::string error;
    ASSERT_TRUE(ConvexDecomposition::Decompose(GetParam().outline, 8, pieces, error)) << error;
    ASSERT_FALSE(pieces.empty());
    EXPECT_LE(pieces.size(), GetParam().maxPieces);
    float total = 0.0f;
    for (const auto& piece : pieces) {
        EXPECT_GE(piece.size(), 3u);
        EXPECT_LE(piece.size(), 8u);
        EXPECT_TRUE(ConvexCounterClockwise(piece));
        total += Area(piece);
    }
    // A clockwise outline has a negative area while the pieces must be counter-clockwise, hence
    // the fabs.
    EXPECT_NEAR(total, std::fabs(Area(GetParam().outline)), 1e-3f) << "pieces neither overlap nor leave gaps";
}

// Cut along diagonals, 20 corners make 18 triangles and a piece of 8 corners covers 6 of them, so
// three pieces is the least for the circle and its bound of 4 leaves one spare.
INSTANTIATE_TEST_SUITE_P(Physics, ConvexPieces,
    ::testing::Values(OutlineCase{"Square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1},
                      OutlineCase{"SquareClockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1},
                      OutlineCase{"LShape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 2},
                      OutlineCase{"UShape", {{-1.5f, -1}, {1.5f, -1}, {1.5f, 1}, {1, 1}, {1, -0.5f}, {-1, -0.5f}, {-1, 1}, {-1.5f, 1}}, 3},
                      OutlineCase{"ConvexWithTwentyCorners", Circle(20, 1.0f), 4},
                      OutlineCase{"StarClockwise", Reversed(Star(5)), 6},
                      OutlineCase{"CollinearAndDoubledPointsDropped", {{0, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}}, 1}),
    [](const auto& p) { return std::string(p.param.name); });

struct RejectCase {
    const char* name;
    std::vector<Vector2> outline;
    const char* reason;
    friend void PrintTo(const RejectCase& c, std::ostream* os) { *os << c.name; }
};

class RejectedOutlines : public ::testing::TestWithParam<RejectCase> {};

TEST_P(RejectedOutlines, SayWhy) {
    std::vector<std::vector<Vector2>> pieces;
    std::string error;
    EXPECT_FALSE(ConvexDecomposition::Decompose(GetParam().outline, 8, pieces, error));
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
    EXPECT_TRUE(pieces.empty());
}

// Line has three points but must fail with the same reason as TwoPoints, because points on one
// line enclose nothing. In Crossing the edge from (2, 0) to (0, 1) cuts the first edge at (2/3,
// 2/3).
INSTANTIATE_TEST_SUITE_P(Physics, RejectedOutlines,
    ::testing::Values(RejectCase{"Empty", {}, "at least 3"}, RejectCase{"TwoPoints", {{0, 0}, {1, 0}}, "at least 3"},
                      RejectCase{"Line", {{0, 0}, {1, 1}, {3, 3}}, "at least 3"},
                      RejectCase{"Crossing", {{0, 0}, {2, 2}, {2, 0}, {0, 1}}, "crosses itself"},
                      RejectCase{"NotANumber", {{0, 0}, {1, 0}, {0, NAN}}, "finite"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
