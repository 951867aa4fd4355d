// The loop of the commands that take files one at a time.
#include "host/gerbertool/commands.h"

int forEachInput(InputFiles& inputs, const std::vector<std::string>& files,
                 const std::function<int(const std::string& name, const std::string& file)>& handle) {
    int status = exitOk;
    for (const std::string& name : files) {
        std::string error;
        const std::string file = inputs.resolve(name, error);
        status = worseStatus(status, error.empty() ? handle(name, file) : reportError(name, error));
    }
    return status;
}
