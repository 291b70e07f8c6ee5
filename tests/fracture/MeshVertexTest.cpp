/*
 * Pins the identity rules of MeshVertex: equality and hash follow the position, while normal and
 * UV are carried along without affecting either. Vertices that compare equal must hash alike, so
 * the tests check both together, including for signed zeros. Non-finite coordinates and the text
 * form are covered too.
 */
#include "fracture/MeshVertex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace fracture {
namespace {

using platform::Vector2;
using platform::Vector3;

TEST(MeshVertexTest, ConstructionFromPositionAloneHasZeroNormalAndUv) {
  const MeshVertex v(Vector3(1, 2, 3));
  EXPECT_EQ(v.position, Vector3(1, 2, 3));
  EXPECT_EQ(v.normal, Vector3(0.0f));
  EXPECT_EQ(v.uv, Vector2(0.0f));
}

TEST(MeshVertexTest, EqualityComparesPositionsOnly) {
  const MeshVertex a(Vector3(1, 2, 3), Vector3(0, 1, 0), Vector2(0, 0));
  const MeshVertex b(Vector3(1, 2, 3), Vector3(1, 0, 0), Vector2(0.5f, 1));
  const MeshVertex c(Vector3(1, 2, 3.0001f), Vector3(0, 1, 0), Vector2(0, 0));
  EXPECT_TRUE(a.Equals(b));
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
  EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
  EXPECT_FALSE(a == c);
  EXPECT_TRUE(a != c);
}

// The bits of -0.0f are 0x80000000 and those of 0.0f are 0, so hashing raw bits would separate
// vertices that compare equal.
TEST(MeshVertexTest, SignedZerosAreEqualAndHashAlike) {
  const MeshVertex plus(Vector3(0.0f, 0.0f, 0.0f));
  const MeshVertex minus(Vector3(-0.0f, -0.0f, -0.0f));
  EXPECT_TRUE(plus == minus);
  EXPECT_EQ(plus.GetHashCode(), minus.GetHashCode());
  EXPECT_EQ(plus.GetHashCode(), 0);
}

TEST(MeshVertexTest, HashCombinesTheBitPatterns) {
  // 1.0f is 0x3F800000, 2.0f 0x40000000, -2.0f 0xC0000000 (arithmetic shift keeps the sign).
  const MeshVertex v(Vector3(1.0f, 2.0f, -2.0f));
  // The y term shifts its one set bit out and adds 0; the z term becomes 0xF0000000, so the result
  // is 0xCF800000.
  const std::int32_t expected = 0x3F800000 ^ static_cast<std::int32_t>(0x40000000u << 2) ^
                                (static_cast<std::int32_t>(0xC0000000u) >> 2);
  EXPECT_EQ(v.GetHashCode(), expected);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // NaN of either sign must share the hash of infinity.
  EXPECT_EQ(MeshVertex(Vector3(nan, 0, 0)).GetHashCode(), MeshVertex(Vector3(inf, 0, 0)).GetHashCode());
  EXPECT_EQ(MeshVertex(Vector3(-nan, 0, 0)).GetHashCode(), MeshVertex(Vector3(inf, 0, 0)).GetHashCode());
}

TEST(MeshVertexTest, TextFormNamesEveryPart) {
  const MeshVertex v(Vector3(1, 2.5f, -3), Vector3(0, 1, 0), Vector2(0.25f, 1));
  EXPECT_EQ(v.ToString(), "Position = (1, 2.5, -3), Normal = (0, 1, 0), UV = (0.25, 1)");
}

}  // namespace
}  // namespace fracture
