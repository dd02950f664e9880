// Draw layers: channels of one draw list that share its vertex buffer and
// are put back together in any order at the end of the canvas.
#include <cstring>

#include "nodekit_internal.h"

namespace nodekit {

// ImVector frees its own storage without running element destructors, so the inner buffers are
// cleared by hand.
DrawLayers::~DrawLayers()
{
    // Channel 0 only mirrors the draw list's own buffers: not ours to free.
    for (int i = 1; i < channels.Size; ++i)
    {
        channels[i]._CmdBuffer.clear();
        channels[i]._IdxBuffer.clear();
    }
}

// Starts with channel 0 alone in use. Channels of earlier frames stay in the vector, so that Add
// can reuse their memory.
void DrawLayers::Begin(ImDrawList* drawList)
{
    IM_UNUSED(drawList);
    // A higher count means layers were added and Merge, which sets it back to 1, has not run
    // since.
    IM_ASSERT(count <= 1);
    if (channels.Size == 0)
    {
        channels.reserve(64);
        channels.resize(1);
        IM_PLACEMENT_NEW(&channels[0]) ImDrawChannel();
    }
    // Channel 0 stands for the draw list itself until we leave it.
    memset(static_cast<void*>(&channels[0]), 0, sizeof(ImDrawChannel));
    count = 1;
    current = 0;
}

// Returns the index of an empty channel without switching to it; drawing goes there only after
// Use.
int DrawLayers::Add()
{
    if (count == channels.Size)
    {
        // ImVector moves its elements bytewise, which suits the inner vectors.
        if (channels.Capacity == channels.Size)
            channels.reserve(channels.Capacity * 2);
        // ImVector's resize leaves the new element as raw memory, hence the placement new.
        channels.resize(channels.Size + 1);
        IM_PLACEMENT_NEW(&channels[count]) ImDrawChannel();
    }
    else
    {
        // Resizing to 0 keeps the capacity, so a reused channel seldom allocates.
        channels[count]._CmdBuffer.resize(0);
        channels[count]._IdxBuffer.resize(0);
    }
    return count++;
}

// Swaps the vector headers (size, capacity, pointer), not the contents, so a switch costs the same
// however much was drawn. Vertices stay in the one shared buffer, which keeps the indices of every
// channel valid.
void DrawLayers::Use(ImDrawList* drawList, int index)
{
    IM_ASSERT(index >= 0 && index < count);
    if (current == index)
        return;
    memcpy(static_cast<void*>(&channels[current]._CmdBuffer), &drawList->CmdBuffer, sizeof(drawList->CmdBuffer));
    memcpy(static_cast<void*>(&channels[current]._IdxBuffer), &drawList->IdxBuffer, sizeof(drawList->IdxBuffer));
    current = index;
    memcpy(static_cast<void*>(&drawList->CmdBuffer), &channels[index]._CmdBuffer, sizeof(drawList->CmdBuffer));
    memcpy(static_cast<void*>(&drawList->IdxBuffer), &channels[index]._IdxBuffer, sizeof(drawList->IdxBuffer));
    // Primitives are written through this pointer, so it has to follow the index buffer just
    // swapped in.
    drawList->_IdxWritePtr = drawList->IdxBuffer.Data + drawList->IdxBuffer.Size;

    // The last command must carry the current clip rectangle, texture and vertex offset before
    // anything is drawn: an empty one is rewritten, one with other state is followed by a new one.
    ImDrawCmd* cmd = drawList->CmdBuffer.Size == 0 ? nullptr : &drawList->CmdBuffer.back();
    if (cmd == nullptr)
        drawList->AddDrawCmd();
    else if (cmd->ElemCount == 0)
    {
        cmd->ClipRect = drawList->_CmdHeader.ClipRect;
        cmd->TextureId = drawList->_CmdHeader.TextureId;
        cmd->VtxOffset = drawList->_CmdHeader.VtxOffset;
    }
    else if (memcmp(&cmd->ClipRect, &drawList->_CmdHeader, sizeof(ImDrawCmdHeader)) != 0)
        drawList->AddDrawCmd();
}

// Appends the channels to the draw list in the given order; a channel not listed is not drawn.
// Channel 0 is the base they are appended to and does not belong in the order.
void DrawLayers::Merge(ImDrawList* drawList, const int* order, int orderCount)
{
    Use(drawList, 0);
    drawList->_PopUnusedDrawCmd();

    // The first pass drops trailing empty commands and adds up the sizes, so each buffer is
    // resized once.
    int newCmds = 0, newIdx = 0;
    for (int n = 0; n < orderCount; ++n)
    {
        ImDrawChannel& channel = channels[order[n]];
        if (channel._CmdBuffer.Size > 0 && channel._CmdBuffer.back().ElemCount == 0 && channel._CmdBuffer.back().UserCallback == nullptr)
            channel._CmdBuffer.pop_back();
        newCmds += channel._CmdBuffer.Size;
        newIdx += channel._IdxBuffer.Size;
    }
    const int firstCmd = drawList->CmdBuffer.Size;
    const int firstIdx = drawList->IdxBuffer.Size;
    drawList->CmdBuffer.resize(firstCmd + newCmds);
    drawList->IdxBuffer.resize(firstIdx + newIdx);

    // Copy, fixing index offsets and joining neighbours with the same state.
    int cmdWrite = firstCmd;
    // Commands are renumbered to the joined index buffer. With 30 indices present, commands of 6
    // and 12 get offsets 30 and 36, and the next would start at 48.
    unsigned int idxOffset = firstIdx;
    ImDrawIdx* idxWrite = drawList->IdxBuffer.Data + firstIdx;
    for (int n = 0; n < orderCount; ++n)
    {
        ImDrawChannel& channel = channels[order[n]];
        for (const ImDrawCmd& cmd : channel._CmdBuffer)
        {
            ImDrawCmd* last = cmdWrite > 0 ? &drawList->CmdBuffer[cmdWrite - 1] : nullptr;
            // Joining needs adjacent indices as well as equal state; callbacks stay commands of
            // their own.
            if (last && last->UserCallback == nullptr && cmd.UserCallback == nullptr && last->IdxOffset + last->ElemCount == idxOffset &&
                memcmp(&last->ClipRect, &cmd.ClipRect, sizeof(ImDrawCmdHeader)) == 0)
                last->ElemCount += cmd.ElemCount;
            else
            {
                ImDrawCmd& out = drawList->CmdBuffer[cmdWrite++];
                out = cmd;
                out.IdxOffset = idxOffset;
            }
            idxOffset += cmd.ElemCount;
        }
        if (channel._IdxBuffer.Size)
        {
            memcpy(idxWrite, channel._IdxBuffer.Data, channel._IdxBuffer.Size * sizeof(ImDrawIdx));
            idxWrite += channel._IdxBuffer.Size;
        }
    }
    // Each joined command left a slot unused at the end.
    drawList->CmdBuffer.resize(cmdWrite);
    drawList->_IdxWritePtr = idxWrite;

    // Later drawing extends the last command, so there must be one that is no callback and has the
    // current state.
    if (drawList->CmdBuffer.Size == 0 || drawList->CmdBuffer.back().UserCallback != nullptr)
        drawList->AddDrawCmd();
    ImDrawCmd* cmd = &drawList->CmdBuffer.back();
    if (cmd->ElemCount == 0)
    {
        cmd->ClipRect = drawList->_CmdHeader.ClipRect;
        cmd->TextureId = drawList->_CmdHeader.TextureId;
        cmd->VtxOffset = drawList->_CmdHeader.VtxOffset;
    }
    else if (memcmp(&cmd->ClipRect, &drawList->_CmdHeader, sizeof(ImDrawCmdHeader)) != 0)
        drawList->AddDrawCmd();
    count = 1;
}

} // namespace nodekit
