/*
 * Keeps a mesh's vertices and indices in GL buffers tied together by one vertex array. The first
 * Upload creates the GL objects and records the attribute layout; later ones refill the same
 * buffers, so the vertex array's name stays the same. Every Upload also renews the serial, the
 * clipped submesh ranges and the bounds. Upload, and destroying a mesh that was uploaded, need a
 * current GL context.
 */
#include "platform/render/GpuMesh.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>

namespace platform {

GpuMesh::~GpuMesh() {
  if (vertexArray_ != 0) glDeleteVertexArrays(1, &vertexArray_);
  if (vertexBuffer_ != 0) glDeleteBuffers(1, &vertexBuffer_);
  if (indexBuffer_ != 0) glDeleteBuffers(1, &indexBuffer_);
}

void GpuMesh::Upload(std::span<const GpuVertex> vertices, std::span<const std::uint32_t> indices,
                     std::span<const SubmeshRange> submeshes) {
  if (vertexArray_ == 0) {
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                          reinterpret_cast<void*>(offsetof(GpuVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                          reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                          reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
  } else {
    glBindVertexArray(vertexArray_);
    // The index buffer binding is part of the vertex array and comes back with it; GL_ARRAY_BUFFER
    // is not, so without this line the vertices would go to whatever buffer was bound last.
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  }
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(),
               GL_STATIC_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()),
               indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  serial_ = nextSerial_++;

  const auto indexCount = static_cast<std::uint32_t>(indices.size());
  submeshes_.clear();
  for (SubmeshRange range : submeshes) {
    // Clipping the start first keeps the unsigned subtraction below from wrapping: with 10
    // indices, {8, 6} becomes {8, 2} and {12, 3} becomes {10, 0}.
    range.indexStart = std::min(range.indexStart, indexCount);
    range.indexCount = std::min(range.indexCount, indexCount - range.indexStart);
    submeshes_.push_back(range);
  }
  if (submeshes_.empty()) submeshes_.push_back({0, indexCount});

  if (vertices.empty()) {
    bounds_ = Bounds();
    return;
  }
  // Seeded from a real vertex, since starting at zero would pull the origin into the box.
  Vector3 lo = vertices[0].position, hi = vertices[0].position;
  for (const GpuVertex& v : vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  bounds_.SetMinMax(lo, hi);
}

}  // namespace platform
