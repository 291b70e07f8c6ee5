#pragma once
// The solver's innermost step, one constraint row between two bodies, written with SSE2.
//
// The physics library as shipped by the system is built without SIMD, so its own row step works
// one float at a time; a collapsing building spends about a fifth of its step there. These give
// the same impulses (up to rounding of the three-term sums) for the same rows, and are plugged
// into the solver in place of its own.

#include <btBulletDynamicsCommon.h>

namespace platform {

/// A row with lower and upper impulse limits (friction, joint limits).
btScalar SolveRowGeneric(btSolverBody& a, btSolverBody& b, const btSolverConstraint& row);

/// A row limited from below only (contacts, which can push but never pull).
btScalar SolveRowLowerLimit(btSolverBody& a, btSolverBody& b, const btSolverConstraint& row);

/// The sequential impulse solver with the rows above.
class RowSolver : public btSequentialImpulseConstraintSolver {
 public:
  RowSolver();

 protected:
  // The base picks its own row steps again whenever the solver mode changes, during setup.
  btScalar solveGroupCacheFriendlyIterations(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                             int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                             const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;

 private:
  void UseOwnRows();
};

}  // namespace platform
