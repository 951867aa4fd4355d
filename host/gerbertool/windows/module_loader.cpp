// Loading the filter module on Windows: gerber_filter.dll beside the
// program, its entry points found by their plain names.
#include "host/gerbertool/module_loader.h"

#include <windows.h>

#include <string>

namespace {

std::string executableFolder() {
    char buffer[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    // Zero means failure and a length that fills the buffer means a path cut short; both fall back
    // to the current folder.
    if (length == 0 || length >= sizeof buffer) return ".";
    std::string path(buffer, length);
    const auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string lastErrorText() {
    char* text = nullptr;
    // Read before FormatMessageA, which can overwrite the thread's last error.
    const DWORD code = GetLastError();
    // With ALLOCATE_BUFFER the function stores the address of a buffer of its own in `text`, hence
    // the cast; LocalFree gives that buffer back.
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = text ? text : "error " + std::to_string(code);
    if (text) LocalFree(text);
    // System messages end in a line break, which would split the one-line error.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
        message.pop_back();
    return message;
}

}  // namespace

bool loadFilterModule(const std::string& path, FilterModule& module, std::string& error) {
    const std::string file = path.empty() ? executableFolder() + "\\gerber_filter.dll" : path;
    HMODULE handle = LoadLibraryA(file.c_str());
    if (!handle) {
        error = "cannot load " + file + ": " + lastErrorText();
        return false;
    }
    // The deleter unloads the library when the last owner of the handle goes; the three function
    // pointers below are valid only until then.
    module.handle = std::shared_ptr<void>(handle, [](void* h) { FreeLibrary(static_cast<HMODULE>(h)); });
    module.info = reinterpret_cast<FltInfoFunction>(reinterpret_cast<void*>(GetProcAddress(handle, "fltInfo")));
    module.load = reinterpret_cast<FltLoadFunction>(reinterpret_cast<void*>(GetProcAddress(handle, "fltLoad")));
    module.save = reinterpret_cast<FltSaveFunction>(reinterpret_cast<void*>(GetProcAddress(handle, "fltSave")));
    if (!module.info || !module.load || !module.save) {
        error = file + " does not export fltInfo, fltLoad and fltSave";
        // Dropping the handle unloads the library, and the caller is not left with a partly filled
        // module.
        module = FilterModule{};
        return false;
    }
    return true;
}
