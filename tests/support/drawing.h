// A drawing of the stand-in vector kernel for tests, with the few calls that
// fill it by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "host/nvvector/nvvector_host.h"

namespace test_support {

// A drawing of the test's own: emptied and initialised when made, freed with
// the object.
class Drawing {
public:
    Drawing() {
        std::memset(&record_, 0, sizeof record_);
        EXPECT_EQ(vecInit(&record_), 1);
    }
    ~Drawing() { vecFree(&record_); }
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;

    DrawingRecord* get() { return &record_; }

    // Adds a shown layer named `name` and returns its handle.
    LayerHandle addLayer(const char* name = "Layer1") {
        LayerRecord layer{};
        layer.size = sizeof layer;
        std::strncpy(layer.name, name, sizeof layer.name - 1);
        layer.flag = 1;
        LayerHandle handle{};
        EXPECT_EQ(vecAddLayer(&record_, &layer, &handle, 4), 1);
        return handle;
    }

    // Adds a shown layer named `name`, makes it the active one and returns its handle.
    LayerHandle addActiveLayer(const char* name = "Layer1") {
        LayerHandle handle = addLayer(name);
        EXPECT_EQ(vecSetActiveLayer(&record_, &handle), 1);
        return handle;
    }

    // Adds an object record, whose header names its type and size, to the
    // active layer and returns its handle (0xCD bytes where the kernel left it).
    ObjectHandle add(const void* record) {
        ObjectHandle handle;
        std::memset(&handle, 0xCD, sizeof handle);
        const int32_t type = static_cast<const ObjectHeader*>(record)->type;
        EXPECT_EQ(vecAddObject(&record_, 0, type, record, &handle), 1) << "type " << type;
        return handle;
    }

private:
    DrawingRecord record_;
};

}  // namespace test_support
