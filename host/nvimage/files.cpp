// Files through per-handle buffers. Only the two open modes the filter uses
// are accepted; bytes pass unchanged in both directions.
//
// Writes gather in a buffer that goes to the system when it is full, before
// a seek and on close; a refused system write is reported by the call that
// caused it (a write, a seek or the close), and every later write and the
// close of that handle fail too, so that a caller never takes a short file
// for a whole one. Reads take the file in large blocks and hand them out in
// the sizes asked for.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

#include "host/nvimage/fault_hooks.h"
#include "host/nvimage/nvimage_host.h"
#include "host/nvimage/read_hook.h"
#include "host/nvimage/os_files.h"
#include "kernels/result_codes.h"

namespace {

constexpr int32_t bufferSize = 64 * 1024;
// What a file call returns in place of a handle, a count or a position when
// it fails: file calls give counts, not result codes.
constexpr int32_t callFailed = -1;

struct OpenFile {
    int32_t handle;
    std::vector<char> buffer;
    // Writing: bytes [0, used) wait for the system. Reading: bytes
    // [next, used) were read ahead and not handed out yet.
    int32_t used = 0;
    int32_t next = 0;
    bool writing = false;
    bool failed = false;   // a system write was refused

    bool flush() {
        if (!writing || used == 0) return !failed;
        const int32_t count = used;
        used = 0;
        if (!failed && !nvimage::os::writeAll(handle, buffer.data(), count)) failed = true;
        return !failed;
    }
};

// The open files by handle: small handles (the usual case) in a table read
// without a lock, others in a map under one.
class OpenFiles {
public:
    OpenFile* add(int32_t handle) {
        auto file = std::make_unique<OpenFile>();
        file->handle = handle;
        file->buffer.resize(bufferSize);
        OpenFile* raw = file.get();
        std::lock_guard<std::mutex> lock(mutex_);
        owned_[handle] = std::move(file);
        if (small(handle)) table_[static_cast<size_t>(handle)].store(raw, std::memory_order_release);
        return raw;
    }
    OpenFile* find(int32_t handle) {
        if (small(handle)) return table_[static_cast<size_t>(handle)].load(std::memory_order_acquire);
        std::lock_guard<std::mutex> lock(mutex_);
        const auto found = owned_.find(handle);
        return found == owned_.end() ? nullptr : found->second.get();
    }
    std::unique_ptr<OpenFile> remove(int32_t handle) {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto found = owned_.find(handle);
        if (found == owned_.end()) return nullptr;
        std::unique_ptr<OpenFile> file = std::move(found->second);
        owned_.erase(found);
        if (small(handle)) table_[static_cast<size_t>(handle)].store(nullptr, std::memory_order_release);
        return file;
    }

private:
    static constexpr int32_t tableSize = 1024;
    static bool small(int32_t handle) { return handle >= 0 && handle < tableSize; }

    std::mutex mutex_;
    std::unordered_map<int32_t, std::unique_ptr<OpenFile>> owned_;
    std::array<std::atomic<OpenFile*>, tableSize> table_{};
};

OpenFiles& openFiles() {
    static OpenFiles files;
    return files;
}

}  // namespace

extern "C" {

NV_EXPORT int32_t NV_CALL krnFileOpen(const char* name, int32_t flags, int32_t permission) {
    if (!name) return callFailed;
    bool writing = false;
    int32_t handle = callFailed;
    if (flags == krnOpenReadText && permission == krnPermitRead) {
        handle = nvimage::os::openForReading(name);
    } else if (flags == krnOpenCreateWriteText && permission == krnPermitWrite) {
        handle = nvimage::os::openForWriting(name);
        writing = true;
    } else {
        return callFailed;
    }
    if (handle < 0) return callFailed;
    try {
        openFiles().add(handle)->writing = writing;
    } catch (const std::bad_alloc&) {
        nvimage::os::close(handle);
        return callFailed;
    }
    return handle;
}

NV_EXPORT int32_t NV_CALL krnFileClose(int32_t file) {
    const std::unique_ptr<OpenFile> open = openFiles().remove(file);
    if (!open) return callFailed;
    const bool flushed = open->flush();
    const bool closed = nvimage::os::close(file);
    return flushed && closed ? resultOk : callFailed;
}

NV_EXPORT int32_t NV_CALL krnFileRead(int32_t file, void* buffer, int32_t count) {
    if (count <= 0 || !buffer) return 0;
    OpenFile* open = openFiles().find(file);
    if (!open || !open->flush()) return 0;
    // A handle that wrote reads from where the writing stopped.
    if (open->writing) open->used = open->next = 0;
    open->writing = false;
    auto* bytes = static_cast<char*>(buffer);
    int32_t total = 0;
    while (total < count) {
        if (open->next < open->used) {
            const int32_t n = std::min(count - total, open->used - open->next);
            std::memcpy(bytes + total, open->buffer.data() + open->next, static_cast<size_t>(n));
            open->next += n;
            total += n;
            continue;
        }
        // Large requests skip the buffer.
        const bool direct = count - total >= bufferSize;
        const int32_t n = direct ? nvimage::os::readSome(file, bytes + total, count - total)
                                 : nvimage::os::readSome(file, open->buffer.data(), bufferSize);
        if (n <= 0) break;
        if (direct) {
            total += n;
        } else {
            open->used = n;
            open->next = 0;
        }
    }
    nvimage::reportRead(file, total);
    return total;
}

NV_EXPORT int32_t NV_CALL krnFileSeek(int32_t file, int32_t offset, int32_t origin) {
    OpenFile* open = openFiles().find(file);
    if (!open || !open->flush()) return callFailed;
    const nvimage::os::SeekFrom from = origin == krnSeekStart ? nvimage::os::SeekFrom::start
                                       : origin == krnSeekEnd ? nvimage::os::SeekFrom::end
                                                              : nvimage::os::SeekFrom::current;
    // The system's position is ahead of the caller's by what was read ahead.
    const int64_t ahead = open->writing ? 0 : open->used - open->next;
    const int64_t position =
        nvimage::os::seek(file, from == nvimage::os::SeekFrom::current ? offset - ahead : offset, from);
    open->used = open->next = 0;
    if (position < 0 || position > INT32_MAX) return callFailed;
    return static_cast<int32_t>(position);
}

NV_EXPORT int32_t NV_CALL krnFileWrite(int32_t file, const void* buffer, int32_t count) {
    if (nvimage::faultHooks().shouldFailWrite()) return callFailed;
    if (count < 0 || (count > 0 && !buffer)) return callFailed;
    OpenFile* open = openFiles().find(file);
    if (!open || open->failed) return callFailed;
    if (!open->writing) {
        // A handle that read writes where the reading stopped.
        if (open->used > open->next && nvimage::os::seek(file, open->next - open->used, nvimage::os::SeekFrom::current) < 0)
            return callFailed;
        open->used = open->next = 0;
        open->writing = true;
    }
    const auto* bytes = static_cast<const char*>(buffer);
    if (count > bufferSize - open->used) {
        if (!open->flush()) return callFailed;
        if (count >= bufferSize) {
            if (!nvimage::os::writeAll(file, bytes, count)) {
                open->failed = true;
                return callFailed;
            }
            return count;
        }
    }
    std::memcpy(open->buffer.data() + open->used, bytes, static_cast<size_t>(count));
    open->used += count;
    return count;
}

}  // extern "C"
