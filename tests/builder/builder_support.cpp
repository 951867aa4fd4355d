#include "builder_support.h"

#include <dlfcn.h>

#include <string>

#include "host/nvvector/nvvector_host.h"
#include "kernels/object_types.h"

namespace builder_test {

RotationLog& rotationLog() {
    static RotationLog log;
    return log;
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
        alignas(8) unsigned char record[512] = {};
        EXPECT_EQ(vecGetObject(&drawing, &handle, handle.type, record), 1);
        object.bytes.assign(record, record + sizeof record);
        if (handle.type == OBJECT_POLYGON) {
            PolygonRecord polygon;
            std::memcpy(&polygon, record, sizeof polygon);
            if (polygon.count > 0) object.points.assign(polygon.points, polygon.points + polygon.count);
            vecFreeObject(handle.type, record);
            std::memcpy(object.bytes.data(), record, sizeof polygon);
        }
        read.push_back(std::move(object));
    }
    return read;
}

}  // namespace builder_test

// The stand-in kernel's rotation, observed on its way: the builder's calls
// resolve to this definition in the test program, which records them and
// hands them on to the kernel.
extern "C" int32_t NV_CALL vecRotateObject(DrawingRecord* drawing, const VectorPoint* rotation,
                                           const ObjectHandle* handle, const VectorPoint* centre, int32_t mode) {
    using Rotate = int32_t(NV_CALL*)(DrawingRecord*, const VectorPoint*, const ObjectHandle*, const VectorPoint*,
                                     int32_t);
    static const auto kernelRotate = reinterpret_cast<Rotate>(dlsym(RTLD_NEXT, "vecRotateObject"));
    builder_test::RotationLog& log = builder_test::rotationLog();
    log.calls += 1;
    log.lastAngle = *rotation;
    log.lastCentre = centre;
    log.lastMode = mode;
    return kernelRotate(drawing, rotation, handle, centre, mode);
}
