/*
 * Opens the filter library and looks up its three entry points, all of which must be present. The
 * module record owns the library through a shared pointer, so the entry points stay callable as
 * long as some copy of the record lives.
 */
#include "host/gerbertool/module_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <filesystem>

namespace {

std::filesystem::path executableFolder() {
    std::array<char, 4096> buffer{};
    // readlink adds no terminator, so the path is built from the returned length.
    ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) return std::filesystem::current_path();
    return std::filesystem::path(std::string(buffer.data(), static_cast<size_t>(length))).parent_path();
}

}  // namespace

bool loadFilterModule(const std::string& path, FilterModule& module, std::string& error) {
    const std::string file = path.empty() ? (executableFolder() / "libgerber_filter.so").string() : path;
    void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = ::dlerror();
        error = reason ? reason : ("cannot load " + file);
        return false;
    }
    // Owned from here on: resetting the record below also unloads the library.
    module.handle = std::shared_ptr<void>(handle, [](void* h) { ::dlclose(h); });
    module.info = reinterpret_cast<FltInfoFunction>(::dlsym(handle, "fltInfo"));
    module.load = reinterpret_cast<FltLoadFunction>(::dlsym(handle, "fltLoad"));
    module.save = reinterpret_cast<FltSaveFunction>(::dlsym(handle, "fltSave"));
    if (!module.info || !module.load || !module.save) {
        error = file + " does not export fltInfo, fltLoad and fltSave";
        module = FilterModule{};
        return false;
    }
    return true;
}
