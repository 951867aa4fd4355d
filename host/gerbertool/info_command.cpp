#include <cstring>
#include <iostream>
#include <memory>

#include <nlohmann/json.hpp>

#include "kernels/result_codes.h"
#include "host/gerbertool/commands.h"
#include "host/gerbertool/progress.h"
#include "kernels/nvimage.h"

namespace {

// Describes one file: its line on stdout and its exit status.
int describe(const FilterModule& module, const std::string& name, const std::string& file,
             std::optional<ImageSize> size, int32_t fitMode) {
    nlohmann::ordered_json out;
    const int32_t handle = krnFileOpen(file.c_str(), krnOpenReadText, krnPermitRead);
    if (handle < 0) {
        out["result"] = resultCannotOpen;
        std::cout << out.dump() << std::endl;
        return reportResult(name, resultCannotOpen);
    }
    auto request = std::make_unique<InfoRequest>();
    auto description = std::make_unique<FileDescription>();
    std::memset(request.get(), 0, sizeof(InfoRequest));
    std::memset(description.get(), 0, sizeof(FileDescription));
    request->file = handle;
    request->description = description.get();
    request->fitMode = fitMode;
    if (size) {
        request->width = size->width;
        request->height = size->height;
    }
    progress().followReads("reading " + name, file);
    const int32_t result = module.info(request.get());
    progress().stopFollowingReads();
    progress().clear();
    krnFileClose(handle);

    out["result"] = result;
    if (result == resultOk) {
        out["format"] = description->format;
        out["width"] = description->width;
        out["height"] = description->height;
        out["bitsPerPixel"] = description->bitsPerPixel;
        out["imageBytes"] = description->imageBytes;
        out["compression"] = std::string(description->compression, strnlen(description->compression, 5));
    }
    std::cout << out.dump() << std::endl;
    return reportResult(name, result);
}

}  // namespace

int runInfo(const FilterModule& module, InputFiles& inputs, const std::vector<std::string>& files,
            std::optional<ImageSize> size, int32_t fitMode) {
    return forEachInput(inputs, files, [&](const std::string& name, const std::string& file) {
        return describe(module, name, file, size, fitMode);
    });
}
