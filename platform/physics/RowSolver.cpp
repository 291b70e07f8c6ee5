/*
 * Solves one constraint row at a time for Bullet's sequential impulse solver. A row step works out
 * the impulse change it wants from the two bodies' velocity changes so far, clamps the accumulated
 * impulse to the row's limits, and adds the resulting change to both bodies at once, so the next
 * row already sees it. The SSE2 and plain versions of RelativeVelocity and Apply are
 * interchangeable beneath the same row steps, which RowSolver installs in its base class.
 */
#include "platform/physics/RowSolver.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

#if defined(__SSE2__)

// The fourth float of a vector is not always zero. Solver bodies are not always 16-byte
// aligned, so loads and stores are unaligned ones.
inline __m128 Load3(const btVector3& v) {
  // _mm_set_epi32 lists the highest lane first, so the 0 clears the fourth float and the three
  // all-ones masks keep x, y and z.
  const __m128 xyz0 = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
  return _mm_and_ps(_mm_loadu_ps(v.m_floats), xyz0);
}

// Adds lanes 0 to 2 and ignores the fourth, so whatever the unmasked velocity loads leave there
// does not count.
inline float Sum3(__m128 v) {
  const __m128 y = _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1));
  const __m128 z = _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2));
  return _mm_cvtss_f32(_mm_add_ss(_mm_add_ss(v, y), z));
}

// How fast the bodies separate along the row, from their velocity changes so far.
inline float RelativeVelocity(const btSolverBody& a, const btSolverBody& b, const btSolverConstraint& row) {
  __m128 sum = _mm_mul_ps(Load3(row.m_contactNormal1), _mm_loadu_ps(a.m_deltaLinearVelocity.m_floats));
  sum = _mm_add_ps(sum, _mm_mul_ps(Load3(row.m_relpos1CrossNormal), _mm_loadu_ps(a.m_deltaAngularVelocity.m_floats)));
  sum = _mm_add_ps(sum, _mm_mul_ps(Load3(row.m_contactNormal2), _mm_loadu_ps(b.m_deltaLinearVelocity.m_floats)));
  sum = _mm_add_ps(sum, _mm_mul_ps(Load3(row.m_relpos2CrossNormal), _mm_loadu_ps(b.m_deltaAngularVelocity.m_floats)));
  return Sum3(sum);
}

// Only the linear part is multiplied by the inverse mass; the angular component passed in already
// includes the inverse inertia. Load3 on both directions makes the fourth lane of each product
// zero, so the bodies' own fourth floats are kept.
inline void Apply(btSolverBody& body, const btVector3& normal, const btVector3& angular, float impulse) {
  if (!body.m_originalBody) return;  // the shared fixed body never moves
  const __m128 magnitude = _mm_set1_ps(impulse);
  const __m128 linear = _mm_mul_ps(_mm_mul_ps(Load3(normal), _mm_loadu_ps(body.m_invMass.m_floats)),
                                   _mm_mul_ps(magnitude, _mm_loadu_ps(body.m_linearFactor.m_floats)));
  const __m128 turn = _mm_mul_ps(Load3(angular), _mm_mul_ps(magnitude, _mm_loadu_ps(body.m_angularFactor.m_floats)));
  _mm_storeu_ps(body.m_deltaLinearVelocity.m_floats, _mm_add_ps(_mm_loadu_ps(body.m_deltaLinearVelocity.m_floats), linear));
  _mm_storeu_ps(body.m_deltaAngularVelocity.m_floats, _mm_add_ps(_mm_loadu_ps(body.m_deltaAngularVelocity.m_floats), turn));
}

#else

inline float RelativeVelocity(const btSolverBody& a, const btSolverBody& b, const btSolverConstraint& row) {
  return row.m_contactNormal1.dot(a.m_deltaLinearVelocity) + row.m_relpos1CrossNormal.dot(a.m_deltaAngularVelocity) +
         row.m_contactNormal2.dot(b.m_deltaLinearVelocity) + row.m_relpos2CrossNormal.dot(b.m_deltaAngularVelocity);
}

inline void Apply(btSolverBody& body, const btVector3& normal, const btVector3& angular, float impulse) {
  body.internalApplyImpulse(normal * body.internalGetInvMass(), angular, impulse);
}

#endif

// The impulse change the row asks for before its limits are applied.
inline float WantedChange(const btSolverBody& a, const btSolverBody& b, const btSolverConstraint& row) {
  // m_rhs is already an impulse, so only the relative velocity is scaled by m_jacDiagABInv. With
  // m_rhs 2, no cfm, relative velocity 0.5 and m_jacDiagABInv 2, the change is 2 - 0 - 1 = 1.
  return row.m_rhs - row.m_appliedImpulse * row.m_cfm - RelativeVelocity(a, b, row) * row.m_jacDiagABInv;
}

inline btScalar Finish(btSolverBody& a, btSolverBody& b, const btSolverConstraint& row, float change) {
  Apply(a, row.m_contactNormal1, row.m_angularComponentA, change);
  Apply(b, row.m_contactNormal2, row.m_angularComponentB, change);
  // Dividing by m_jacDiagABInv turns the impulse back into a velocity error: a change of 1 at 2
  // gives 0.5.
  return change * (1.0f / row.m_jacDiagABInv);  // the solver's residual measure
}

}  // namespace

// The limits bound the accumulated impulse, not the single change, so a later pass can take back
// what an earlier one gave. With 3 applied, a wanted change of -5 and a lower limit of 0, the sum
// is -2, so the change becomes -3 and the total 0. m_appliedImpulse is mutable in Bullet, which is
// why a const row can store it.
btScalar SolveRowGeneric(btSolverBody& a, btSolverBody& b, const btSolverConstraint& row) {
  float change = WantedChange(a, b, row);
  const float sum = row.m_appliedImpulse + change;
  if (sum < row.m_lowerLimit) {
    change = row.m_lowerLimit - row.m_appliedImpulse;
    row.m_appliedImpulse = row.m_lowerLimit;
  } else if (sum > row.m_upperLimit) {
    change = row.m_upperLimit - row.m_appliedImpulse;
    row.m_appliedImpulse = row.m_upperLimit;
  } else {
    row.m_appliedImpulse = sum;
  }
  return Finish(a, b, row, change);
}

// Same clamping without reading m_upperLimit. A negative change is still fine while the total
// stays at or above the lower limit: 3 applied and -1 wanted leaves 2.
btScalar SolveRowLowerLimit(btSolverBody& a, btSolverBody& b, const btSolverConstraint& row) {
  float change = WantedChange(a, b, row);
  const float sum = row.m_appliedImpulse + change;
  if (sum < row.m_lowerLimit) {
    change = row.m_lowerLimit - row.m_appliedImpulse;
    row.m_appliedImpulse = row.m_lowerLimit;
  } else {
    row.m_appliedImpulse = sum;
  }
  return Finish(a, b, row, change);
}

RowSolver::RowSolver() { UseOwnRows(); }

void RowSolver::UseOwnRows() {
  setConstraintRowSolverGeneric(&SolveRowGeneric);
  setConstraintRowSolverLowerLimit(&SolveRowLowerLimit);
}

btScalar RowSolver::solveGroupCacheFriendlyIterations(btCollisionObject** bodies, int numBodies,
                                                      btPersistentManifold** manifolds, int numManifolds,
                                                      btTypedConstraint** constraints, int numConstraints,
                                                      const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
  // Must come before the base call, which runs the rows through the installed functions.
  UseOwnRows();
  return btSequentialImpulseConstraintSolver::solveGroupCacheFriendlyIterations(
      bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
}

}  // namespace platform
