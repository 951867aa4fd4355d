#include <cstring>
#include <iostream>
#include <memory>

#include <nlohmann/json.hpp>

#include "filter/result_codes.h"
#include "host/gerbertool/commands.h"
#include "kernels/nvimage.h"

int runInfo(const FilterModule& module, const std::string& file, std::optional<ImageSize> size, int32_t fitMode) {
    nlohmann::ordered_json out;
    const int32_t handle = krnFileOpen(file.c_str(), krnOpenReadText, krnPermitRead);
    if (handle < 0) {
        out["result"] = resultCannotOpen;
        std::cout << out.dump() << "\n";
        return reportResult(file, resultCannotOpen);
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
    const int32_t result = module.info(request.get());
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
    std::cout << out.dump() << "\n";
    return reportResult(file, result);
}
