// gerbertool: a command-line host for the Gerber filter module. It loads the
// module at run time and reaches it only through its exported entry points.
#include <CLI/CLI.hpp>

#include <charconv>
#include <iostream>

#include "host/gerbertool/commands.h"

namespace {

// Reads "WxH" with both sides positive.
std::string parseSize(const std::string& text, ImageSize& size) {
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) return "expected WxH";
    auto readSide = [](std::string_view part, int32_t& value) {
        auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        return error == std::errc() && end == part.data() + part.size() && value > 0;
    };
    std::string_view view(text);
    if (!readSide(view.substr(0, x), size.width) || !readSide(view.substr(x + 1), size.height))
        return "expected WxH with positive whole numbers";
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"gerbertool: describe, dump, render, draw and convert Gerber RS-274X files"};
    app.require_subcommand(1);
    // Options are "-x" and "--name" everywhere: on Windows too, "/path" is a file.
    app.allow_windows_style_options(false);
    std::string modulePath;
    app.add_option("--module", modulePath, "the filter module to load (default: beside this program)");

    std::string file;
    std::string output;
    std::string sizeText;
    int32_t fitMode = 1;
    bool noAntialias = false;

    auto* info = app.add_subcommand("info", "describe a file as an image: {\"result\":R,...}");
    info->add_option("FILE", file, "Gerber file")->required();
    info->add_option("--size", sizeText, "requested size WxH (default 400x400)");
    info->add_option("--fit", fitMode, "fit mode: 1 keeps the size, others fit the drawing's aspect ratio");

    auto* dump = app.add_subcommand("dump", "load a file as a vector drawing and print it as JSON");
    dump->add_option("FILE", file, "Gerber file")->required();

    auto* render = app.add_subcommand("render", "render a file to PNG (raster load), SVG or PDF (vector load)");
    render->add_option("FILE", file, "Gerber file")->required();
    render->add_option("-o,--output", output, "OUT.png, OUT.svg or OUT.pdf")->required();
    render->add_option("--size", sizeText, "image size WxH (default: 1000 pixels on the longer side)");
    render->add_flag("--no-antialias", noAntialias, "crisp pixels without antialiasing");

    auto* draw = app.add_subcommand("draw", "build a drawing from JSON and save it as RS-274X");
    draw->add_option("DRAWING", file, "drawing JSON")->required();
    draw->add_option("-o,--output", output, "OUT.gbr")->required();

    auto* convert = app.add_subcommand("convert", "load a Gerber file as a drawing and save it again");
    convert->add_option("FILE", file, "Gerber file")->required();
    convert->add_option("-o,--output", output, "OUT.gbr")->required();

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "gerbertool: " << e.what() << "\n" << app.help();
        return exitUsage;
    }

    std::optional<ImageSize> size;
    if (!sizeText.empty()) {
        ImageSize parsed;
        if (auto error = parseSize(sizeText, parsed); !error.empty()) {
            std::cerr << "gerbertool: --size " << sizeText << ": " << error << "\n" << app.help();
            return exitUsage;
        }
        size = parsed;
    }

    FilterModule module;
    std::string error;
    if (!loadFilterModule(modulePath, module, error)) {
        std::cerr << "gerbertool: " << error << "\n";
        return exitFailed;
    }

    if (*info) return runInfo(module, file, size, fitMode);
    if (*dump) return runDump(module, file);
    if (*render) return runRender(module, RenderOptions{file, output, size, !noAntialias});
    if (*draw) return runDraw(module, file, output);
    if (*convert) return runConvert(module, file, output);
    return exitUsage;
}
