/*
 * Dumps a mesh, or the side sets of its associativity, to text files. Each writer gets its stream
 * from one helper, which fixes the number format and makes later write errors throw. The two
 * side-set files come from the same routine and differ by a small format record. The stream is
 * closed explicitly at the end of each.
 */
#include <qarn2/meshing/MBMeshFileWriter.hpp>

#include <fstream>
#include <locale>

namespace qarn2::geom {
namespace {

/// The caller ends every line with `std::endl`, so that what was written is in the file even if the process
/// then dies, and closes the file, because a destructor would swallow the failure of the last write.
std::ofstream openForWriting(std::string const& fileName) {
    std::ofstream file;
    file.imbue(std::locale::classic()); // The host's own may group digits or have a decimal comma.
    file.open(fileName);
    if (!file)
        throw std::ios_base::failure("cannot open " + fileName);
    // Set only after the opening has been checked, so that a file that cannot be opened is
    // reported by the exception above, with its name.
    file.exceptions(std::ios_base::failbit | std::ios_base::badbit);
    return file;
}

// `firstNumber` is added to both the element and its face: the pair (4, 2) is written as 4 and 2
// when it is 0, and as 5 and 3 when it is 1.
struct SideSetFormat {
    char const* fileName;
    char const* heading;
    char separator;
    int firstNumber;
};

void writeSideSets(MBMeshAssociativity const& associativity, SideSetFormat const& format) {
    std::ofstream file = openForWriting(format.fileName);
    auto const& sideSets = associativity.getSideSets();
    for (std::size_t i = 0; i < sideSets.size(); ++i) {
        std::size_t const id = associativity.trackedGeomFaceId(i);
        file << format.heading << id << std::endl;
        // The list is found through the id, not through `i`. If an id is tracked twice, its first
        // list is therefore written under both headings.
        for (auto const& [element, face] : sideSets.at(associativity.getTrackedFacePosition(id)))
            file << element + format.firstNumber << format.separator << face + format.firstNumber
                 << std::endl;
    }
    file << std::endl << std::endl;
    // Closing flushes what is left, and with the exceptions switched on a failure throws here.
    file.close();
}

} // namespace

MBMeshFileWriter::MBMeshFileWriter(std::shared_ptr<MBMesh const> mesh) : mesh_(std::move(mesh)) {
    if (!mesh_)
        throw std::invalid_argument("MBMeshFileWriter: no mesh");
}

void MBMeshFileWriter::writeMeshToFile(std::string fileName) const {
    std::ofstream file = openForWriting(fileName);
    file << "#########################" << std::endl
         << "# Debug of Multibody Mesh" << std::endl
         << "#########################" << std::endl
         << std::endl
         << std::endl
         << "Number of Nodes: " << mesh_->numNodes() << std::endl
         << "Number of Elements: " << mesh_->numElements() << std::endl;

    file << "#Nodes" << std::endl;
    auto const nodes = mesh_->nodeAccessor();
    for (std::size_t node = 0; node < nodes->numNodes(); ++node) {
        Vector3_T<Numeric> const position = nodes->nodePosition(node);
        file << position.coord(0) << ' ' << position.coord(1) << ' ' << position.coord(2) << std::endl;
    }

    file << std::endl << std::endl << "#Elements" << std::endl << std::endl;
    // The accessor ignores its argument, so 0 also serves a mesh without elements.
    auto const elements = mesh_->elementAccessor(0);
    for (std::size_t element = 0; element < elements->numElements(); ++element) {
        for (unsigned k = 0; k < elements->numNodesPerElement(); ++k)
            file << elements->elementNode(element, k) << ' ';
        file << std::endl;
    }
    file.close();
}

// A mesh derived by a query has no associativity, and one of triangles has no side sets; for both
// no file is opened.
void MBMeshFileWriter::writeTrackedFaceElementsToFile() const {
    if (auto const associativity = mesh_->getAssociativity();
        associativity && !associativity->getSideSets().empty())
        writeSideSets(*associativity, {"TrackedFaceElements.dat", "Face ID is: ", ' ', 0});
}

void MBMeshFileWriter::writeSidedSetsToFile() const {
    if (auto const associativity = mesh_->getAssociativity();
        associativity && associativity->numTrackedGeomFaces() > 0)
        writeSideSets(*associativity, {"MeshSidedSet.dat", "*SidedSet for Face: ", '\t', 1});
}

} // namespace qarn2::geom
