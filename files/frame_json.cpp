#include "frame_json.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "editor.h"
#include "json_values.h"

using nlohmann::json;

namespace {

ImVec2 ReadPair(const json& frame, const char* key)
{
    const json& pair = MemberOrNull(frame, key);
    const float y = ToFloat(ElementOrNull(pair, 1));
    const float x = ToFloat(ElementOrNull(pair, 0));
    if (!std::isfinite(x) || !std::isfinite(y))
        throw LoadError(std::string("Frame ") + key + " is not a finite number.");
    return ImVec2(x, y);
}

ImU32 ReadColor(const json& frame)
{
    const json& color = MemberOrNull(frame, "color");
    if (color.is_null())
        return FrameColors().front().color;
    int channels[3];
    for (size_t i = 0; i < 3; ++i)
    {
        channels[i] = ToInt32(ElementOrNull(color, i), "color");
        if (channels[i] < 0 || channels[i] > 255)
            throw LoadError("Frame \"color\" must be three numbers from 0 to 255.");
    }
    return IM_COL32(channels[0], channels[1], channels[2], 255);
}

void ReadFrame(Editor& editor, const json& object)
{
    const json& title = MemberOrNull(object, "title");
    const ImVec2 position = ReadPair(object, "pos");
    const ImVec2 size = ReadPair(object, "size");
    if (!(size.x > 0) || !(size.y > 0))
        throw LoadError("Frame size must be positive.");
    const ImU32 color = ReadColor(object);
    if (!editor.AddFrame(position, size, title.is_null() ? std::string() : title.get<std::string>(), color))
        throw LoadError("[F] Frame ID exceeds maximum value.");
}

} // namespace

json FramesDocument(const std::vector<GraphFrame>& frames)
{
    json list;
    for (const GraphFrame& frame : frames)
    {
        json& object = list.emplace_back(json::object());
        object["title"] = frame.title;
        object["pos"] = json::array({FilePosition(frame.position.x), FilePosition(frame.position.y)});
        object["size"] = json::array({FilePosition(frame.size.x), FilePosition(frame.size.y)});
        object["color"] = json::array({(frame.color >> IM_COL32_R_SHIFT) & 0xFF, (frame.color >> IM_COL32_G_SHIFT) & 0xFF,
                                       (frame.color >> IM_COL32_B_SHIFT) & 0xFF});
    }
    return list;
}

void ReadFrames(Editor& editor, const json& frames)
{
    if (!frames.is_array() && !frames.is_object())
        return;
    for (const json& element : frames)
        if (element.is_object())
            ReadFrame(editor, element);
}
