/*
 * Implements the drawing fixture's readers and puts this program's own vecAddObject, vecAddLayer
 * and vecRotateObject in front of the kernel's. The readers copy what the kernel reports into
 * plain vectors. The three wrappers note the call in one of two process-wide records, then forward
 * it unless a failure is due. Tests reach the same records through rotationLog() and
 * kernelFaults(), so they set or clear them before the calls they measure.
 */
#include "builder_support.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <string>

#include "host/nvvector/nvvector_host.h"
#include "kernels/object_types.h"

namespace builder_test {

// Lives for the whole process, and the fixture's TearDown resets only kernelFaults(), so a test
// that counts rotations clears this log first.
RotationLog& rotationLog() {
    static RotationLog log;
    return log;
}

KernelFaults& kernelFaults() {
    static KernelFaults faults;
    return faults;
}

void DrawingTest::setBackground(uint32_t colour) { vecSetBackgroundColor(&drawing, colour); }

int32_t DrawingTest::layerCount() { return vecGetLayerCount(&drawing); }

std::vector<std::string> DrawingTest::layerNames() {
    std::vector<std::string> names;
    for (int32_t i = 0; i < vecGetLayerCount(&drawing); ++i) names.emplace_back(vecGetLayerName(&drawing, i));
    return names;
}

namespace {

int32_t NV_CALL collectHandle(void*, ObjectHandle* object, void* user) {
    static_cast<std::vector<ObjectHandle>*>(user)->push_back(*object);
    return 1;
}

}  // namespace

std::vector<ReadObject> DrawingTest::objects() {
    std::vector<ObjectHandle> handles;
    EXPECT_EQ(vecEnumObjects(&drawing, collectHandle, &handles, 0), 1);
    std::vector<ReadObject> read;
    for (const ObjectHandle& handle : handles) {
        ReadObject object;
        object.type = handle.type;
        object.layer = handle.layer;
        // Zeroed and 512 bytes long whatever the type, so ReadObject::as can copy out any record
        // type that fits, and bytes the kernel does not write read as zero.
        alignas(8) unsigned char record[512] = {};
        EXPECT_EQ(vecGetObject(&drawing, &handle, handle.type, record), 1);
        object.bytes.assign(record, record + sizeof record);
        if (handle.type == OBJECT_POLYGON) {
            PolygonRecord polygon;
            std::memcpy(&polygon, record, sizeof polygon);
            // The points are copied before vecFreeObject, after which the record's pointer must
            // not be followed. A count of 0 or less leaves the vector empty.
            if (polygon.count > 0) object.points.assign(polygon.points, polygon.points + polygon.count);
            vecFreeObject(handle.type, record);
            // Replaces the bytes saved before the release with the record as vecFreeObject left
            // it.
            std::memcpy(object.bytes.data(), record, sizeof polygon);
        }
        read.push_back(std::move(object));
    }
    return read;
}

}  // namespace builder_test

// Three kernel operations observed on their way: the builder's calls resolve
// to these definitions in the test program, which record them (or fail them
// on demand) and hand them on to the stand-in kernel.
namespace {

// The stand-in kernel's own definition of an operation: the next one after
// this program's (Linux), or the DLL's export of that name (Windows).
template <typename Function>
Function kernelFunction(const char* name) {
#if defined(_WIN32)
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("nvvector.dll"), name)));
#else
    // RTLD_NEXT skips this program's definition; a default lookup would find the wrapper itself
    // and the call would recurse without end.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
#endif
}

// `calls` already includes the current call: with failAt 3 the third call fails and the fourth
// goes through again.
bool failNow(int32_t calls, int32_t failAt) { return failAt > 0 && calls == failAt; }

}  // namespace

extern "C" int32_t NV_CALL vecAddObject(DrawingRecord* drawing, int32_t mode, int32_t type, const void* record,
                                        ObjectHandle* handle) {
    using Add = int32_t(NV_CALL*)(DrawingRecord*, int32_t, int32_t, const void*, ObjectHandle*);
    static const auto kernelAdd = kernelFunction<Add>("vecAddObject");
    builder_test::KernelFaults& faults = builder_test::kernelFaults();
    faults.addObjectCalls += 1;
    if (failNow(faults.addObjectCalls, faults.addObjectFailAt)) return faults.failCode;
    return kernelAdd(drawing, mode, type, record, handle);
}

extern "C" int32_t NV_CALL vecAddLayer(DrawingRecord* drawing, const LayerRecord* layer, LayerHandle* handle,
                                       int32_t mode) {
    using Add = int32_t(NV_CALL*)(DrawingRecord*, const LayerRecord*, LayerHandle*, int32_t);
    static const auto kernelAdd = kernelFunction<Add>("vecAddLayer");
    builder_test::KernelFaults& faults = builder_test::kernelFaults();
    faults.addLayerCalls += 1;
    faults.lastAddLayerMode = mode;
    if (failNow(faults.addLayerCalls, faults.addLayerFailAt)) return faults.failCode;
    return kernelAdd(drawing, layer, handle, mode);
}

extern "C" int32_t NV_CALL vecRotateObject(DrawingRecord* drawing, const VectorPoint* rotation,
                                           const ObjectHandle* handle, const VectorPoint* centre, int32_t mode) {
    using Rotate = int32_t(NV_CALL*)(DrawingRecord*, const VectorPoint*, const ObjectHandle*, const VectorPoint*,
                                     int32_t);
    static const auto kernelRotate = kernelFunction<Rotate>("vecRotateObject");
    builder_test::RotationLog& log = builder_test::rotationLog();
    log.calls += 1;
    log.lastAngle = *rotation;
    // Only the pointer is kept, while the angle is copied; compare it with null, but do not follow
    // it after the call.
    log.lastCentre = centre;
    log.lastMode = mode;
    return kernelRotate(drawing, rotation, handle, centre, mode);
}

#if defined(_WIN32)
// The module's objects call the kernel through the import table's pointers;
// pointers of this program's own take the place of the import library's, so
// that the calls reach the definitions above.
extern "C" {
// The @ suffix is the stdcall argument size in bytes: five 4-byte arguments give 20, four give 16.
// Declaring the pointers extern first gives them external linkage, which a namespace-scope const
// otherwise lacks, so the linker can match them.
extern void* const importVecAddObject __asm__("__imp__vecAddObject@20");
extern void* const importVecAddLayer __asm__("__imp__vecAddLayer@16");
extern void* const importVecRotateObject __asm__("__imp__vecRotateObject@20");
void* const importVecAddObject = reinterpret_cast<void*>(&vecAddObject);
void* const importVecAddLayer = reinterpret_cast<void*>(&vecAddLayer);
void* const importVecRotateObject = reinterpret_cast<void*>(&vecRotateObject);
}
#endif
