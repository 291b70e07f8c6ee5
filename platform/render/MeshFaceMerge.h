#pragma once
// Redraws each flat face of a mesh with as few triangles as it needs. A mesh cut by many planes
// (a fracture piece) carries every earlier cut in its faces: one flat side of a piece can be a
// hundred slivers meeting at points along its edges and inside it. The triangles of a submesh
// that lie in one plane, share one normal and together cover exactly their convex outline are
// replaced by a fan over that outline: its corners, and the points along its edges where another
// face that stays as it was (or another face's corner) has a vertex, so that edges still meet one
// to one and the rasteriser shows no crack. A closed mesh that would not stay closed, a concave or
// holed face and a curved surface are kept as they were. Vertices are left untouched, unused ones
// included, so the bounds and everything fitted to the vertices stay the same; only the triangle
// lists change.

#include "platform/render/Mesh.h"

namespace platform {

/// Merges the flat faces of every triangle submesh of `mesh`; returns the triangles removed.
int MergeFlatFaces(Mesh& mesh);

}  // namespace platform
