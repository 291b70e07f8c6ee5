#pragma once
// Where in a text mesh file a vertex position is not a finite number, so that an import error can
// name the line a user has to mend instead of a vertex index the importer made up.

#include <string>

namespace fracture::tool {

/// The line (counted from 1) of the first vertex of an OBJ, ASCII PLY, OFF or ASCII STL file with
/// a position coordinate that is not a finite number (a NaN, an infinity or a value out of the
/// float range); 0 for other formats, binary files and when there is none. Reads the file only as
/// far as that vertex, the last vertex (PLY, OFF) or its end.
int NonFiniteVertexLine(const std::string& path);

}  // namespace fracture::tool
