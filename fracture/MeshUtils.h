#pragma once
// Mesh-level helpers of the fracture library.

#include <array>
#include <vector>

#include "platform/render/Mesh.h"

namespace fracture::MeshUtils {

/// The vertex layout of every mesh the library builds: position, normal and first texture
/// coordinate, 32-bit floats with 3, 3 and 2 components, all in stream 0 (the image of
/// MeshVertex).
inline const std::array<platform::VertexAttributeDescriptor, 3> layout = {{
    {platform::VertexAttribute::Position, platform::VertexAttributeFormat::Float32, 3, 0, 0},
    {platform::VertexAttribute::Normal, platform::VertexAttributeFormat::Float32, 3, 0, 12},
    {platform::VertexAttribute::TexCoord0, platform::VertexAttributeFormat::Float32, 2, 0, 24},
}};

/// Splits `mesh` into its islands: sets of vertices connected by shared triangles or by
/// coinciding positions (squared distance below 1e-10, which joins the copies of a vertex along
/// hard edges, texture seams and cut faces). One mesh per island, in the order of each island's
/// lowest vertex index. Within an island, vertices are numbered in the order the breadth-first
/// search reaches them, triangles keep their winding and submesh and appear in the order they were
/// reached. A vertex that no triangle uses and that coincides with no other vertex makes an island
/// of its own (one vertex, no indices). Every result has the source's submesh count; triangle
/// submeshes only are read.
std::vector<platform::Mesh> FindDisconnectedMeshes(const platform::Mesh& mesh);

}  // namespace fracture::MeshUtils
