/*
 * Implements the host's array value: a shape plus one content, which is doubles, a logical, cells
 * or named fields. The factories build arrays whose content fits the shape, and the accessors
 * check the class before they touch the content, so misuse ends in a HostError that names the
 * mismatch. Doubles are stored column by column, and indices count from zero. Cells and fields own
 * the arrays put into them.
 */
#include <qarn2/host/runtime/Exception.hpp>
#include <qarn2/host/runtime/hqArray.hpp>

using qarn2::HostError;
using std::to_string;

namespace {

std::string nameOf(hqClassID classId) {
    // Indexed by the numeric value of the class, so the order must match that of hqClassID.
    constexpr char const* names[] = {"unknown", "double", "logical", "cell", "struct"};
    return names[static_cast<int>(classId)];
}

std::string shapeOf(std::size_t rows, std::size_t columns) {
    return to_string(rows) + "-by-" + to_string(columns);
}

std::size_t elementCount(std::size_t rows, std::size_t columns) {
    // Dividing avoids the overflow that rows * columns could suffer before the check. If the limit
    // were 10, 3 columns would allow 10 / 3 = 3 rows; the test for zero columns prevents a
    // division by zero.
    if (columns != 0 && rows > std::vector<double>().max_size() / columns)
        throw HostError("A " + shapeOf(rows, columns) + " host array is too large");
    return rows * columns;
}

} // namespace

hqArray_tag::hqArray_tag(std::size_t rows, std::size_t columns, Content content)
    : rows_(rows), columns_(columns), content_(std::move(content)) {}

HqArrayPtr hqArray_tag::doubleMatrix(std::size_t rows, std::size_t columns) {
    // The elements start as zeros.
    return HqArrayPtr(new hqArray_tag(rows, columns, std::vector<double>(elementCount(rows, columns))));
}

HqArrayPtr hqArray_tag::doubleMatrix(std::vector<double> values, std::size_t columns) {
    // The division rounds down, so the product below reveals a remainder: 6 values in 3 columns
    // make 2 rows, but in 4 columns they make 1 row, and 1 * 4 is not 6. With zero columns only an
    // empty vector passes.
    std::size_t const rows = columns == 0 ? 0 : values.size() / columns;
    if (rows * columns != values.size())
        throw HostError(to_string(values.size()) + " values do not fill " + to_string(columns) + " columns");
    return HqArrayPtr(new hqArray_tag(rows, columns, std::move(values)));
}

HqArrayPtr hqArray_tag::doubleScalar(double value) {
    return doubleMatrix(std::vector<double>{value}, 1);
}

HqArrayPtr hqArray_tag::logicalScalar(bool value) {
    return HqArrayPtr(new hqArray_tag(1, 1, value));
}

HqArrayPtr hqArray_tag::cellMatrix(std::size_t rows, std::size_t columns) {
    // The cells start out null, and cell() raises for each until setCell has filled it.
    return HqArrayPtr(new hqArray_tag(rows, columns, Cells(elementCount(rows, columns))));
}

HqArrayPtr hqArray_tag::record() {
    return HqArrayPtr(new hqArray_tag(1, 1, Fields()));
}

hqClassID hqArray_tag::classId() const {
    // Class 0 is "unknown", hence the shift by one. The alternatives of Content must keep the
    // order of the classes: doubles at index 0 give class 1.
    return static_cast<hqClassID>(content_.index() + 1);
}

std::vector<double> const& hqArray_tag::doubles() const {
    requireClass(hqClassID::Double);
    return std::get<std::vector<double>>(content_);
}

// The pointer leads into the array's own storage, column by column, and must not outlive the
// array.
double* hqArray_tag::data() {
    requireClass(hqClassID::Double);
    return std::get<std::vector<double>>(content_).data();
}

double hqArray_tag::at(std::size_t row, std::size_t column) const {
    // Row and column are checked separately, since a bad pair can still give a valid offset: in a
    // 2-by-3 array (2, 0) would read offset 2, which is element (0, 1). The last element, (1, 2),
    // is at 1 + 2 * 2 = 5.
    if (row >= rows_ || column >= columns_)
        throw HostError("A " + shapeOf(rows_, columns_) + " host array has no element (" + to_string(row) +
                        ", " + to_string(column) + ")");
    return doubles()[row + column * rows_];
}

void hqArray_tag::requireColumns(std::size_t columns) const {
    // An empty array of doubles passes whatever its column count, so a 0-by-0 array can stand for
    // no rows. Another class raises even so, through doubles().
    if (!doubles().empty() && columns_ != columns)
        throw HostError("Expected a host array of " + to_string(columns) + " columns, but it is " +
                        shapeOf(rows_, columns_));
}

bool hqArray_tag::logical() const {
    requireClass(hqClassID::Logical);
    return std::get<bool>(content_);
}

hqArray_tag const& hqArray_tag::cell(std::size_t index) const {
    requireCell(index);
    HqArrayPtr const& value = std::get<Cells>(content_)[index];
    // A cell that was never set, or was set to null, raises here rather than giving a null
    // reference.
    if (!value)
        throw HostError("Cell " + to_string(index) + " of the host array holds nothing");
    return *value;
}

void hqArray_tag::setCell(std::size_t index, HqArrayPtr value) {
    requireCell(index);
    // The array held before is freed, so a reference that cell() returned for this index becomes
    // invalid.
    std::get<Cells>(content_)[index] = std::move(value);
}

hqArray_tag const& hqArray_tag::field(std::string const& name) const {
    requireClass(hqClassID::Struct);
    Fields const& fields = std::get<Fields>(content_);
    auto const found = fields.find(name);
    // A field that holds null counts as missing.
    if (found == fields.end() || !found->second)
        throw HostError("The host array has no field \"" + name + "\"");
    return *found->second;
}

void hqArray_tag::setField(std::string const& name, HqArrayPtr value) {
    requireClass(hqClassID::Struct);
    // Adds the field or replaces it; replacing frees the old array and ends references to it from
    // field().
    std::get<Fields>(content_)[name] = std::move(value);
}

void hqArray_tag::requireClass(hqClassID expected) const {
    // Checking first makes a mismatch a HostError instead of the std::bad_variant_access that
    // std::get would throw.
    if (classId() != expected)
        throw HostError("Expected a host array of class " + nameOf(expected) + ", but its class is " +
                        nameOf(classId()));
}

void hqArray_tag::requireCell(std::size_t index) const {
    // The class comes first, so that a wrong class is not reported as a bad index.
    requireClass(hqClassID::Cell);
    if (index >= size())
        throw HostError("A " + shapeOf(rows_, columns_) + " host array has no cell " + to_string(index));
}
