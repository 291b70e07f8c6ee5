// The solver's row step against the library's own scalar one.
#include "platform/physics/RowSolver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace platform {
namespace {

btVector3 RandomVector(std::mt19937& random, float scale) {
  std::uniform_real_distribution<float> unit(-scale, scale);
  // The unused fourth float is not always zero in the solver's own arrays.
  btVector3 v(unit(random), unit(random), unit(random));
  v.setW(unit(random) * 100.0f);
  return v;
}

void Randomize(std::mt19937& random, btSolverBody& body, btRigidBody* original) {
  std::memset(static_cast<void*>(&body), 0, sizeof body);  // Bullet's vectors start uninitialised
  body.m_worldTransform.setIdentity();
  body.m_deltaLinearVelocity = RandomVector(random, 2.0f);
  body.m_deltaAngularVelocity = RandomVector(random, 2.0f);
  body.m_invMass = RandomVector(random, 1.0f).absolute();
  body.m_linearFactor = RandomVector(random, 1.0f).absolute();
  body.m_angularFactor = RandomVector(random, 1.0f).absolute();
  body.m_originalBody = original;
}

void Randomize(std::mt19937& random, btSolverConstraint& row) {
  std::memset(static_cast<void*>(&row), 0, sizeof row);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  row.m_contactNormal1 = RandomVector(random, 1.0f);
  row.m_contactNormal2 = -row.m_contactNormal1;
  row.m_relpos1CrossNormal = RandomVector(random, 1.0f);
  row.m_relpos2CrossNormal = RandomVector(random, 1.0f);
  row.m_angularComponentA = RandomVector(random, 1.0f);
  row.m_angularComponentB = RandomVector(random, 1.0f);
  row.m_jacDiagABInv = 0.2f + unit(random) * 0.1f;
  row.m_rhs = unit(random) * 3.0f;
  row.m_cfm = unit(random) * 0.01f;
  row.m_appliedImpulse = unit(random);
  // Limits tight enough that many rows hit one of them.
  row.m_lowerLimit = -0.5f + unit(random) * 0.3f;
  row.m_upperLimit = 0.5f + unit(random) * 0.3f;
}

void ExpectNear(const btVector3& mine, const btVector3& reference, int i) {
  for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(mine[axis], reference[axis], 1e-5f) << "row " << i << " axis " << axis;
}

// Both kinds of row, on moving bodies and on the fixed body that never moves: the same impulse,
// the same velocity changes and the same residual as the library's step.
TEST(RowSolver, MatchesTheScalarStepOnRandomRows) {
  btSequentialImpulseConstraintSolver library;
  const btSingleConstraintRowSolver steps[][2] = {
      {&SolveRowGeneric, library.getScalarConstraintRowSolverGeneric()},
      {&SolveRowLowerLimit, library.getScalarConstraintRowSolverLowerLimit()},
  };
  btSphereShape shape(1.0f);
  btRigidBody moving(1.0f, nullptr, &shape);
  std::mt19937 random(5);
  int clamped = 0;
  for (const auto& step : steps) {
    for (int i = 0; i < 500; ++i) {
      btSolverBody a, b;
      Randomize(random, a, &moving);
      Randomize(random, b, i % 4 == 0 ? nullptr : &moving);
      btSolverConstraint row;
      Randomize(random, row);
      btSolverBody a2 = a, b2 = b;
      btSolverConstraint row2 = row;

      const btScalar mine = step[0](a, b, row);
      const btScalar reference = step[1](a2, b2, row2);
      EXPECT_NEAR(mine, reference, 1e-4f) << "row " << i;
      EXPECT_NEAR(row.m_appliedImpulse, row2.m_appliedImpulse, 1e-5f) << "row " << i;
      clamped += row.m_appliedImpulse == row.m_lowerLimit || row.m_appliedImpulse == row.m_upperLimit;
      ExpectNear(a.m_deltaLinearVelocity, a2.m_deltaLinearVelocity, i);
      ExpectNear(a.m_deltaAngularVelocity, a2.m_deltaAngularVelocity, i);
      ExpectNear(b.m_deltaLinearVelocity, b2.m_deltaLinearVelocity, i);
      ExpectNear(b.m_deltaAngularVelocity, b2.m_deltaAngularVelocity, i);
    }
  }
  EXPECT_GT(clamped, 200);
}

}  // namespace
}  // namespace platform
