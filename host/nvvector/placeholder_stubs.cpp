// Temporary stubs so that the tree links; replaced by the real store.
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "kernels/nvvector.h"
extern "C" {
NV_EXPORT int32_t NV_CALL vecInit(DrawingRecord* drawing) { return 1; }
NV_EXPORT void NV_CALL vecFree(DrawingRecord* drawing) {  }
NV_EXPORT int32_t NV_CALL vecEmpty(DrawingRecord* drawing) { return 1; }
NV_EXPORT int32_t NV_CALL vecCopy(DrawingRecord* destination, const DrawingRecord* source, int32_t mode) { return 1; }
NV_EXPORT int32_t NV_CALL vecPrepareLoad(DrawingRecord* drawing, int32_t mode) { return 1; }
NV_EXPORT uint32_t NV_CALL vecGetBackgroundColor(const DrawingRecord* drawing) { return 0; }
NV_EXPORT int32_t NV_CALL vecFitSize(DrawingRecord* drawing, int32_t mode, int32_t* width, int32_t* height) { return 1; }
NV_EXPORT int32_t NV_CALL vecSetCamera(DrawingRecord* drawing, int32_t camera, int32_t mode) { return 1; }
NV_EXPORT int32_t NV_CALL vecSetViewport(DrawingRecord* drawing, int32_t viewport) { return 1; }
NV_EXPORT int32_t NV_CALL vecApplyView(DrawingRecord* drawing, int32_t mode) { return 1; }
NV_EXPORT int32_t NV_CALL vecPreparePaint(DrawingRecord* drawing, const void* options) { return 1; }
NV_EXPORT int32_t NV_CALL vecPaintToSurface(KrnSurface* surface, DrawingRecord* drawing, int32_t mode) { return 1; }
NV_EXPORT int32_t NV_CALL vecAddLayer(DrawingRecord* drawing, const LayerRecord* layer, LayerHandle* handle, int32_t mode) { return 1; }
NV_EXPORT int32_t NV_CALL vecSetActiveLayer(DrawingRecord* drawing, const LayerHandle* handle) { return 1; }
NV_EXPORT int32_t NV_CALL vecGetActiveLayer(DrawingRecord* drawing, LayerHandle* handle) { return 1; }
NV_EXPORT int32_t NV_CALL vecInitObject(void* record) { return 1; }
NV_EXPORT int32_t NV_CALL vecAddObject(DrawingRecord* drawing, int32_t mode, int32_t type, const void* record, ObjectHandle* handle) { return 1; }
NV_EXPORT int32_t NV_CALL vecRotateObject(DrawingRecord* drawing, const VectorPoint* rotation, const ObjectHandle* handle, const VectorPoint* centre, int32_t mode) { return 1; }
NV_EXPORT int32_t NV_CALL vecEnumObjects(DrawingRecord* drawing, VecEnumCallback callback, void* user, int32_t mode) { return 1; }
NV_EXPORT int32_t NV_CALL vecGetObject(DrawingRecord* drawing, const ObjectHandle* handle, int32_t type, void* record) { return 1; }
NV_EXPORT int32_t NV_CALL vecSetObject(DrawingRecord* drawing, const ObjectHandle* handle, int32_t type, const void* record) { return 1; }
NV_EXPORT void NV_CALL vecFreeObject(int32_t type, void* record) {  }
NV_EXPORT int32_t NV_CALL vecGetObjectPen(const PenRecord* pen, PenDescription* description) { return 1; }
NV_EXPORT int32_t NV_CALL vecGetObjectBrush(const BrushRecord* brush, BrushDescription* description) { return 1; }
NV_EXPORT PathDescription* NV_CALL vecGetObjectPath(DrawingRecord* drawing, const ObjectHandle* handle) { return nullptr; }
NV_EXPORT int32_t NV_CALL vecObjectToPath(const void* record, PathDescription* path) { return 1; }
NV_EXPORT void NV_CALL vecFreePath(PathDescription* path) {  }
NV_EXPORT void NV_CALL vecCopyPoint(VectorPoint* destination, const VectorPoint* source) {  }
}
