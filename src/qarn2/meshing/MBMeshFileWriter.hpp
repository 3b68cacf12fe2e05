#pragma once

#include <qarn2/meshing/MBMesh.hpp>

#include <string>

namespace qarn2::geom {

/// Writes a mesh as plain text, for inspection. An existing file is replaced, and one that cannot be opened
/// or written throws `std::ios_base::failure`. Each line is flushed as it ends, so that a file keeps what was
/// written before a failure, even one that ends the process.
class MBMeshFileWriter {
public:
    /// Throws `std::invalid_argument` for an empty pointer.
    explicit MBMeshFileWriter(std::shared_ptr<MBMesh const> mesh);

    /// The nodes to six digits, and the elements with their nodes counted from 0 and in local order.
    void writeMeshToFile(std::string fileName) const;

    /// The side sets, counted from 0, as "TrackedFaceElements.dat" in the working directory. Writes nothing
    /// for a mesh without side sets.
    void writeTrackedFaceElementsToFile() const;

    /// The side sets, counted from 1, as "MeshSidedSet.dat" in the working directory. Writes nothing for a
    /// mesh without tracked faces.
    void writeSidedSetsToFile() const;

private:
    std::shared_ptr<MBMesh const> mesh_;
};

} // namespace qarn2::geom
