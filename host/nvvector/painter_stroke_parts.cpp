#include "host/nvvector/painter_stroke_parts.h"

#include <algorithm>

namespace nvvector {

std::vector<size_t> strokePartEnds(PathElements path, size_t limit) {
    StrokeParts parts(limit);
    std::vector<size_t> ends;
    for (size_t i = 0; i < path.size();) {
        // A curve's three elements stay together.
        const size_t group = path[i].verb == PathVerb::curveTo ? std::min<size_t>(3, path.size() - i) : 1;
        i += group;
        if (parts.add(group)) ends.push_back(i);
    }
    return ends;
}

void forEachStrokePart(PathElements path, std::span<const size_t> ends, std::vector<PathElement>& scratch,
                       const std::function<void(PathElements)>& stroke) {
    if (ends.empty()) {
        stroke(path);
        return;
    }
    size_t begin = 0;
    PathElement current = {PathVerb::moveTo, 0, 0};
    const auto part = [&](size_t end) {
        end = std::min(end, path.size());
        if (end <= begin) return;
        scratch.clear();
        if (begin > 0) scratch.push_back(current);
        bool figureInPart = false;
        for (size_t i = begin; i < end; ++i) {
            PathElement e = path[i];
            if (e.verb == PathVerb::moveTo)
                figureInPart = true;
            else if (e.verb == PathVerb::close && !figureInPart)
                e.verb = PathVerb::lineTo;
            scratch.push_back(e);
        }
        current = {PathVerb::moveTo, path[end - 1].x, path[end - 1].y};
        begin = end;
        if (scratch.size() > 1) stroke(scratch);
    };
    for (const size_t end : ends) part(end);
    part(path.size());
}

}  // namespace nvvector
