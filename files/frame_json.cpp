/*
 * Turns frames into JSON values and back. Writing builds one object per frame and gathers them in
 * a list; reading checks each object's position, size and color before the frame goes to the
 * editor. Bad values leave as exceptions, and frames added before the bad one are then already in
 * the editor.
 */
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

} // namespace

json FrameColorJson(ImU32 color)
{
    // Alpha is not written; FrameColorFromJson puts 255 back.
    return json::array({(color >> IM_COL32_R_SHIFT) & 0xFF, (color >> IM_COL32_G_SHIFT) & 0xFF,
                        (color >> IM_COL32_B_SHIFT) & 0xFF});
}

ImU32 FrameColorFromJson(const json& color)
{
    if (color.is_null())
        return FrameColors().front().color;
    int channels[3];
    for (size_t i = 0; i < 3; ++i)
    {
        channels[i] = ToInt32(ElementOrNull(color, i), "color");
        // Checked before packing: 256 would spill into the neighbouring channel's bits.
        if (channels[i] < 0 || channels[i] > 255)
            throw LoadError("Frame \"color\" must be three numbers from 0 to 255.");
    }
    return IM_COL32(channels[0], channels[1], channels[2], 255);
}

json FrameJson(const GraphFrame& frame)
{
    // The library's object sorts its keys, so a dump gives color, pos, size, title whatever the
    // order here.
    return {{"title", frame.title},
            {"pos", json::array({FilePosition(frame.position.x), FilePosition(frame.position.y)})},
            {"size", json::array({FilePosition(frame.size.x), FilePosition(frame.size.y)})},
            {"color", FrameColorJson(frame.color)}};
}

GraphFrame FrameFromJson(const json& object)
{
    GraphFrame frame;
    const json& title = MemberOrNull(object, "title");
    frame.position = ReadPair(object, "pos");
    frame.size = ReadPair(object, "size");
    // Zero is refused as well as negative sizes; ReadPair has already refused infinities and NaN.
    if (!(frame.size.x > 0) || !(frame.size.y > 0))
        throw LoadError("Frame size must be positive.");
    frame.color = FrameColorFromJson(MemberOrNull(object, "color"));
    frame.title = title.is_null() ? std::string() : title.get<std::string>();
    return frame;
}

json FramesDocument(const std::vector<GraphFrame>& frames)
{
    // Starts as null and becomes an array at the first push_back, so no frames gives null.
    json list;
    for (const GraphFrame& frame : frames)
        list.push_back(FrameJson(frame));
    return list;
}

void ReadFrames(Editor& editor, const json& frames)
{
    // A missing member arrives as null and means no frames, not an error.
    if (!frames.is_array() && !frames.is_object())
        return;
    for (const json& element : frames)
        if (element.is_object())
        {
            GraphFrame frame = FrameFromJson(element);
            if (!editor.AddFrame(frame.position, frame.size, std::move(frame.title), frame.color))
                throw LoadError("[F] Frame ID exceeds maximum value.");
        }
}
