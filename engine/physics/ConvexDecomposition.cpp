/*
 * Turns an outline into convex pieces in a fixed order: clean the points, reject bad outlines,
 * make the winding counter-clockwise, cut into triangles, then merge. Triangulate, Join and
 * IsConvex rely on that winding, so the reversal has to precede them. Until the end, pieces are
 * lists of indices into the cleaned points, which lets shared edges be matched exactly instead of
 * by comparing coordinates.
 */
#include "engine/physics/ConvexDecomposition.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kWeld = 0.003f;
constexpr float kMinArea = 1e-5f;

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// Turn at b going a → b → c, relative to the edge lengths so the test does not depend on size.
float Turn(Vector2 a, Vector2 b, Vector2 c) {
    const Vector2 u = b - a, v = c - b;
    const float scale = u.Magnitude() * v.Magnitude();
    // This is the sine of the turn: 1 for a square left corner, negative for a right turn, 0 for
    // straight on, doubling back or an edge of no length.
    return scale > 0.0f ? Cross(u, v) / scale : 0.0f;
}

// Turns this close to zero count as straight: Clean drops the point, Triangulate does not take it
// as an ear, and IsConvex tolerates it.
constexpr float kTurnEpsilon = 1e-5f;

// Positive for counter-clockwise. Measuring from p[0] keeps the products small for outlines far
// from the origin, where floats would lose digits. A unit square sums to 2 and returns 1.
float SignedArea(const std::vector<Vector2>& p) {
    float area = 0.0f;
    for (size_t i = 0; i < p.size(); ++i) area += Cross(p[i] - p[0], p[(i + 1) % p.size()] - p[0]);
    return area * 0.5f;
}

// Drops welded neighbours and straight-through or doubling-back middle points.
void Clean(std::vector<Vector2>& p) {
    // Each removal creates new neighbours, so the scan starts over until a pass removes nothing or
    // fewer than three points remain.
    bool changed = true;
    while (changed && p.size() >= 3) {
        changed = false;
        for (size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
            // The wrap makes the first point the last one's neighbour, so an outline that repeats
            // its first point at the end loses the duplicate.
            const size_t next = (i + 1) % p.size();
            if ((p[next] - p[i]).SqrMagnitude() < kWeld * kWeld) {
                p.erase(p.begin() + static_cast<std::ptrdiff_t>(next));
                changed = true;
                break;
            }
            const size_t prev = (i + p.size() - 1) % p.size();
            if (std::fabs(Turn(p[prev], p[i], p[next])) < kTurnEpsilon) {
                p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
                break;
            }
        }
    }
}

// Twice the signed area of the triangle; positive when c lies left of a → b.
float Orient(Vector2 a, Vector2 b, Vector2 c) { return Cross(b - a, c - a); }

// Tests only the bounding box, so it is an answer only for a p already known to be on the line
// through a and b.
bool OnSegment(Vector2 a, Vector2 b, Vector2 p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

// The first test finds true crossings, the second touching ends and overlaps on one line. For
// (0,0)-(2,0) and (1,0)-(1,1), d3 is 0 and the point is in range, so they meet.
bool SegmentsMeet(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
    const float d1 = Orient(c, d, a), d2 = Orient(c, d, b), d3 = Orient(a, b, c), d4 = Orient(a, b, d);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    return (d1 == 0 && OnSegment(c, d, a)) || (d2 == 0 && OnSegment(c, d, b)) || (d3 == 0 && OnSegment(a, b, c)) ||
           (d4 == 0 && OnSegment(a, b, d));
}

bool CrossesItself(const std::vector<Vector2>& p) {
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            if (j == i + 1 || (i == 0 && j == n - 1)) continue;  // neighbours share a corner
            if (SegmentsMeet(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return true;
        }
    return false;
}

// Needs a counter-clockwise triangle. Points on its border count as inside, so a vertex on an
// ear's edge blocks that ear.
bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return Orient(a, b, p) >= 0.0f && Orient(b, c, p) >= 0.0f && Orient(c, a, p) >= 0.0f;
}

using Piece = std::vector<int>;

// Cuts one corner at a time off the ring of remaining points, so n points give n - 2 triangles.
// Needs at least three points.
void Triangulate(const std::vector<Vector2>& p, std::vector<Piece>& out) {
    std::vector<int> ring(p.size());
    for (size_t i = 0; i < p.size(); ++i) ring[i] = static_cast<int>(i);
    while (ring.size() > 3) {
        const size_t n = ring.size();
        size_t ear = n;
        size_t mostConvex = 0;
        float bestTurn = -1e30f;
        for (size_t k = 0; k < n && ear == n; ++k) {
            const int a = ring[(k + n - 1) % n], b = ring[k], c = ring[(k + 1) % n];
            const float turn = Turn(p[static_cast<size_t>(a)], p[static_cast<size_t>(b)], p[static_cast<size_t>(c)]);
            if (turn > bestTurn) {
                bestTurn = turn;
                mostConvex = k;
            }
            // A reflex or straight corner cannot be an ear, but it has already been weighed for
            // the fallback.
            if (turn <= kTurnEpsilon) continue;
            bool empty = true;
            for (int v : ring) {
                if (v == a || v == b || v == c) continue;
                if (InTriangle(p[static_cast<size_t>(v)], p[static_cast<size_t>(a)], p[static_cast<size_t>(b)], p[static_cast<size_t>(c)])) {
                    empty = false;
                    break;
                }
            }
            if (empty) ear = k;
        }
        // Rounding can hide every ear of a nearly degenerate outline; cut the sharpest corner then.
        if (ear == n) ear = mostConvex;
        out.push_back({ring[(ear + n - 1) % n], ring[ear], ring[(ear + 1) % n]});
        ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(ear));
    }
    out.push_back(ring);
}

bool IsConvex(const std::vector<Vector2>& p, const Piece& piece) {
    const size_t n = piece.size();
    for (size_t i = 0; i < n; ++i) {
        const Vector2 a = p[static_cast<size_t>(piece[(i + n - 1) % n])];
        const Vector2 b = p[static_cast<size_t>(piece[i])];
        const Vector2 c = p[static_cast<size_t>(piece[(i + 1) % n])];
        if (Turn(a, b, c) < -kTurnEpsilon) return false;
    }
    return true;
}

// The union of two pieces that share the edge u→v in `a` (v→u in `b`), or empty if they do not.
Piece Join(const Piece& a, const Piece& b) {
    // Both pieces wind the same way, so a shared edge runs in opposite directions in them. Joining
    // {0,1,2} and {0,2,3} finds u = 2, v = 0 and gives {0,1,2,3}: na + nb - 2 corners.
    const size_t na = a.size(), nb = b.size();
    for (size_t i = 0; i < na; ++i) {
        const int u = a[i], v = a[(i + 1) % na];
        for (size_t j = 0; j < nb; ++j) {
            if (b[j] != v || b[(j + 1) % nb] != u) continue;
            Piece joined;
            for (size_t k = 0; k < na; ++k) joined.push_back(a[(i + 1 + k) % na]);      // v ... u
            for (size_t k = 2; k < nb; ++k) joined.push_back(b[(j + k) % nb]);          // after u, before v
            return joined;
        }
    }
    return {};
}

// Greedy: takes the first pair that fits, then starts over because the erase shifts the indices.
// Each merge removes a piece, so it ends, though not necessarily with the fewest pieces.
void Merge(const std::vector<Vector2>& p, int maxVertices, std::vector<Piece>& pieces) {
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t i = 0; i < pieces.size() && !merged; ++i)
            for (size_t j = i + 1; j < pieces.size() && !merged; ++j) {
                Piece joined = Join(pieces[i], pieces[j]);
                if (joined.empty() || static_cast<int>(joined.size()) > maxVertices || !IsConvex(p, joined)) continue;
                pieces[i] = std::move(joined);
                pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
            }
    }
}

}  // namespace

bool ConvexDecomposition::Decompose(const std::vector<Vector2>& outline, int maxVertices,
                                    std::vector<std::vector<Vector2>>& pieces, std::string& error) {
    // On failure the caller is left with no pieces; on success error is not touched.
    pieces.clear();
    std::vector<Vector2> p;
    for (Vector2 v : outline) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
            error = "a point is not a finite number";
            return false;
        }
        p.push_back(v);
    }
    Clean(p);
    if (p.size() < 3) {
        error = "needs at least 3 distinct points that are not on one line";
        return false;
    }
    const float area = SignedArea(p);
    if (std::fabs(area) < kMinArea) {
        error = "the outline has no area";
        return false;
    }
    if (area < 0.0f) std::reverse(p.begin(), p.end());
    if (CrossesItself(p)) {
        error = "the outline crosses itself";
        return false;
    }
    std::vector<Piece> indexPieces;
    Triangulate(p, indexPieces);
    // Triangles are the smallest pieces there are, so a lower limit acts as 3.
    Merge(p, std::max(maxVertices, 3), indexPieces);
    for (const Piece& piece : indexPieces) {
        std::vector<Vector2> points;
        for (int i : piece) points.push_back(p[static_cast<size_t>(i)]);
        pieces.push_back(std::move(points));
    }
    return true;
}

}  // namespace engine
