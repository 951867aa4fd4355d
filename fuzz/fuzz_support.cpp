#include "fuzz/fuzz_support.h"

#if !defined(_WIN32)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cmath>
#include <cstddef>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#endif

#include "host/nvimage/nvimage_host.h"
#include "host/nvvector/nvvector_host.h"
#include "kernels/object_types.h"

namespace fuzz {

void fail(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::fputs("fuzz property broken: ", stderr);
    std::vfprintf(stderr, format, arguments);
    std::fputc('\n', stderr);
    va_end(arguments);
    std::fflush(stderr);
    std::abort();
}

#if defined(_WIN32)
// Windows has no memory files: a temporary file of this process's own.
MemoryFile::MemoryFile(const char* name) : descriptor_(-1) {
    const char* folder = std::getenv("TEMP");
    path_ = std::string(folder && *folder ? folder : ".") + "\\" + name + "_" + std::to_string(GetCurrentProcessId());
}

MemoryFile::~MemoryFile() { std::remove(path_.c_str()); }

void MemoryFile::write(const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    if (!file) fail("the input file cannot be created");
    const bool written = std::fwrite(data, 1, size, file) == size;
    if (std::fclose(file) != 0 || !written) fail("the input file cannot be written");
}
#else
MemoryFile::MemoryFile(const char* name) : descriptor_(::memfd_create(name, 0)) {
    if (descriptor_ < 0) fail("memfd_create failed");
    path_ = "/proc/self/fd/" + std::to_string(descriptor_);
}

MemoryFile::~MemoryFile() { ::close(descriptor_); }

void MemoryFile::write(const uint8_t* data, size_t size) {
    if (::ftruncate(descriptor_, 0) != 0) fail("ftruncate failed");
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(descriptor_, data + done, size - done, static_cast<off_t>(done));
        if (n <= 0) fail("pwrite failed");
        done += static_cast<size_t>(n);
    }
}
#endif

Drawing::Drawing() {
    std::memset(&record_, 0, sizeof record_);
    if (vecInit(&record_) != 1) fail("vecInit failed");
}

Drawing::~Drawing() { vecFree(&record_); }

namespace {

template <typename T>
std::unique_ptr<T> zeroed() {
    auto value = std::make_unique<T>();
    std::memset(value.get(), 0, sizeof(T));
    return value;
}

}  // namespace

int32_t loadVector(const char* path, DrawingRecord* drawing) {
    auto request = zeroed<LoadRequest>();
    request->fileName = path;
    request->mode = loadModeVector;
    request->drawing = drawing;
    return fltLoad(request.get());
}

Description describeFitted(const char* path, int32_t width, int32_t height, int32_t fitMode) {
    const int32_t file = krnFileOpen(path, krnOpenReadText, krnPermitRead);
    if (file < 0) fail("the input cannot be opened for fltInfo");
    auto request = zeroed<InfoRequest>();
    FileDescription description;
    std::memset(&description, 0, sizeof description);
    request->file = file;
    request->description = &description;
    request->width = width;
    request->height = height;
    request->fitMode = fitMode;
    const int32_t result = fltInfo(request.get());
    krnFileClose(file);
    if (result == 1 && (description.format != gerberFormatNumber || description.width <= 0 || description.height <= 0))
        fail("fltInfo gave 1 with a description of format %d, %d x %d", description.format, description.width,
             description.height);
    return {result, description.width, description.height};
}

int32_t describe(const char* path, int32_t width, int32_t height) { return describeFitted(path, width, height, 1).result; }

int32_t saveVector(const char* path, DrawingRecord* drawing) {
    auto request = zeroed<SaveRequest>();
    request->fileName = path;
    request->mode = saveModeVector;
    request->drawing = drawing;
    return fltSave(request.get());
}

namespace {

struct RowCheck {
    int32_t width = 0;
    int32_t height = 0;
    int32_t calls = 0;
};

int32_t NV_CALL checkRow(void* context, BitmapRecord*, const uint8_t* pixels, int32_t flags, int32_t row,
                         int32_t rowCount, void*) {
    auto* check = static_cast<RowCheck*>(context);
    if (row != check->calls) fail("raster row %d delivered as call %d", row, check->calls);
    if (row >= check->height) fail("raster row %d of an image %d rows high", row, check->height);
    if (!pixels) fail("raster row %d without pixels", row);
    if (rowCount != 1) fail("raster call with %d rows", rowCount);
    const bool first = row == 0;
    const bool last = row == check->height - 1;
    if ((flags & rowFlagsAlways) != rowFlagsAlways || ((flags & rowFlagFirst) != 0) != first ||
        ((flags & rowFlagLast) != 0) != last)
        fail("raster row %d of %d has flags %d", row, check->height, flags);
    // Touch every byte of the row, so that a short row shows under ASan.
    volatile uint8_t sum = 0;
    for (int32_t i = 0; i < 3 * check->width; ++i) sum = sum + pixels[i];
    ++check->calls;
    return 1;
}

}  // namespace

int32_t loadRasterChecked(const char* path, int32_t width, int32_t height, Painting painting) {
    RowCheck check;
    check.width = width;
    check.height = height;
    BitmapRecord host;
    std::memset(&host, 0, sizeof host);
    auto request = zeroed<LoadRequest>();
    request->fileName = path;
    request->mode = loadModeRaster;
    request->width = width;
    request->height = height;
    request->hostBitmap = &host;
    request->callback = checkRow;
    request->callbackContext = &check;
    request->crispPaint = painting == Painting::crisp ? 1 : 0;
    const int32_t result = fltLoad(request.get());
    if (result == 1 && check.calls != height) fail("raster load gave 1 after %d of %d rows", check.calls, height);
    return result;
}

namespace {

bool finite(const VectorPoint& point) { return std::isfinite(point.x) && std::isfinite(point.y); }

struct Walk {
    DrawingRecord* drawing;
    int32_t objects = 0;
};

// Every coordinate, size and angle the type's record holds is finite, and a
// point array has a point for each it counts.
void checkGeometry(int32_t type, const RecordBuffer& buffer) {
    const ObjectTypeInfo* info = objectTypeInfo(type);
    if (!info) fail("object of unknown type %d", type);
    bool good = true;
    for (const GeometryField& field : info->geometry()) {
        switch (field.kind) {
            case FieldKind::point: good = good && finite(recordField<VectorPoint>(buffer.bytes, field.offset)); break;
            case FieldKind::pair:
                good = good && std::isfinite(recordField<double>(buffer.bytes, field.offset)) &&
                       std::isfinite(recordField<double>(buffer.bytes, field.offset + sizeof(double)));
                break;
            case FieldKind::number:
                good = good && std::isfinite(recordField<double>(buffer.bytes, field.offset));
                break;
            case FieldKind::points: {
                const auto* points = recordField<const unsigned char*>(buffer.bytes, field.offset);
                const auto count = recordField<int32_t>(buffer.bytes, recordCountOffset);
                if (count < 0 || (count > 0 && !points)) fail("object of type %d with %d points", type, count);
                for (int32_t i = 0; i < count && good; ++i)
                    good = finite(recordField<VectorPoint>(points, static_cast<size_t>(i) * sizeof(VectorPoint)));
                break;
            }
            case FieldKind::integer:
            case FieldKind::unsignedInteger:
            case FieldKind::nodeTypes: break;
        }
    }
    if (!good) fail("object of type %d with a non-finite number", type);
}

int32_t NV_CALL visit(void*, ObjectHandle* handle, void* user) {
    auto* walk = static_cast<Walk*>(user);
    RecordBuffer buffer;
    std::memset(&buffer, 0, sizeof buffer);
    const int32_t type = handle->type;
    if (vecGetObject(walk->drawing, handle, type, buffer.bytes) != 1) fail("vecGetObject refused an object");
    checkGeometry(type, buffer);
    vecFreeObject(type, buffer.bytes);
    ++walk->objects;
    return 1;
}

}  // namespace

int32_t walkObjects(DrawingRecord* drawing) {
    Walk walk{drawing};
    if (vecEnumObjects(drawing, visit, &walk, 0) != 1) fail("vecEnumObjects stopped");
    return walk.objects;
}

bool extentsOf(DrawingRecord* drawing, Extents& extents) {
    return vecGetExtents(drawing, &extents.minX, &extents.minY, &extents.maxX, &extents.maxY) == 1;
}

}  // namespace fuzz
