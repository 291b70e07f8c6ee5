/*
 * Checks that an EdgeConstraint is identified by its two vertices in either order, whatever
 * triangles it records. Equality and hash must agree on this, or lookups in hashed sets would miss
 * reversed edges.
 */
#include "fracture/EdgeConstraint.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace fracture {
namespace {

TEST(EdgeConstraintTest, EqualityAndHashIgnoreDirectionAndTriangles) {
  const EdgeConstraint forward(3, 8);
  const EdgeConstraint backward(8, 3, 12, 40, 5);
  EXPECT_TRUE(forward.Equals(backward));
  EXPECT_TRUE(forward == backward);
  EXPECT_FALSE(forward != backward);
  EXPECT_EQ(forward.GetHashCode(), backward.GetHashCode());

  EXPECT_NE(forward, EdgeConstraint(3, 9));
  EXPECT_NE(forward, EdgeConstraint(4, 8));

  std::unordered_set<EdgeConstraint> set{forward};
  // The set holds only 3->8, yet 8->3 is found: this needs the same hash as well as equality.
  EXPECT_EQ(set.count(backward), 1u);
  EXPECT_EQ(set.count(EdgeConstraint(3, 9)), 0u);
}

TEST(EdgeConstraintTest, ConstructorsAndTextForm) {
  const EdgeConstraint plain(1, 2);
  EXPECT_EQ(plain.t1, -1);
  EXPECT_EQ(plain.t2, -1);
  EXPECT_EQ(plain.t1Edge, 0);
  EXPECT_EQ(plain.ToString(), "Edge: T-1->T-1 (V1->V2)");

  const EdgeConstraint tracked(4, 7, 10, 11, 5);
  EXPECT_EQ(tracked.t1Edge, 5);
  EXPECT_EQ(tracked.ToString(), "Edge: T10->T11 (V4->V7)");
}

}  // namespace
}  // namespace fracture
