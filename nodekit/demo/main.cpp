// nodekit-demo: the benchmark graph in a real window, to feel pan (right
// drag), zoom (wheel), F to frame, selection, dragging, linking (drag from a
// pin) and Delete at up to tens of thousands of nodes.
//
//   nodekit-demo [node count, default 20000]
#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "imgui.h"
#include "imgui_impl_opengl3.h"
#include "imgui_impl_sdl2.h"
#include "nodekit.h"
#include "sample_graph.h"

namespace {

// The sample graph, editable: links can be made and anything deleted.
struct DemoGraph
{
    explicit DemoGraph(int n) : sample(n) {}

    // Checks the link on offer and changes the sample only once AcceptNewItem returns true.
    // EndCreate is called whether or not BeginCreate returned true.
    void HandleCreate()
    {
        if (nodekit::BeginCreate(ImVec4(1, 1, 1, 1), 2.0f))
        {
            nodekit::PinId a = 0, b = 0;
            if (nodekit::QueryNewLink(&a, &b))
            {
                // Pins are 8i + 2..4 (inputs) and 8i + 5 (output).
                const bool aOutput = (a - 1) % 8 == 4, bOutput = (b - 1) % 8 == 4;
                // A link needs one output and one input on different nodes. Pins 13 and 18 pass:
                // 12 % 8 is 4, an output of node 1, and 17 % 8 is 1, an input of node 2. Pins 13
                // and 10 fail, as 12 / 8 and 9 / 8 are both 1.
                if (aOutput == bOutput || (a - 1) / 8 == (b - 1) / 8)
                    nodekit::RejectNewItem(ImVec4(1, 0, 0, 1), 1.0f);
                else if (nodekit::AcceptNewItem(ImVec4(0.5f, 1, 0.5f, 1), 4.0f))
                {
                    // The drag may start at either end, so the pair is put in order from output to
                    // input.
                    const nodekit::PinId from = aOutput ? a : b, to = aOutput ? b : a;
                    auto& links = sample.links;
                    // An input holds a single link: the one it had goes before the new one is
                    // added. An output may feed many.
                    links.erase(std::remove_if(links.begin(), links.end(), [&](const SampleLink& l) { return l.to == to; }), links.end());
                    links.push_back({sample.nextId++, from, to});
                }
            }
        }
        nodekit::EndCreate();
    }

    // Accepted ids are gathered first and the sample is changed only after EndDelete, in one pass
    // over the nodes and one over the links.
    void HandleDelete()
    {
        if (nodekit::BeginDelete())
        {
            nodekit::NodeId node = 0;
            while (nodekit::QueryDeletedNode(&node))
                if (nodekit::AcceptDeletedItem(true))
                    deadNodes.push_back(node);
            nodekit::LinkId link = 0;
            while (nodekit::QueryDeletedLink(&link))
                if (nodekit::AcceptDeletedItem(true))
                    deadLinks.push_back(link);
        }
        nodekit::EndDelete();
        if (!deadNodes.empty() || !deadLinks.empty())
        {
            // Sorted for the binary searches below. Deleting all of 20000 nodes then takes about
            // 15 steps a node instead of a scan of up to 20000 ids.
            std::sort(deadNodes.begin(), deadNodes.end());
            std::sort(deadLinks.begin(), deadLinks.end());
            auto& nodes = sample.nodes;
            auto& links = sample.links;
            nodes.erase(std::remove_if(nodes.begin(), nodes.end(),
                                       [&](const SampleNode& n) { return std::binary_search(deadNodes.begin(), deadNodes.end(), n.id); }),
                        nodes.end());
            links.erase(std::remove_if(links.begin(), links.end(),
                                       [&](const SampleLink& l) { return std::binary_search(deadLinks.begin(), deadLinks.end(), l.id); }),
                        links.end());
            // Emptied for the next frame, which would otherwise search for the same ids again.
            deadNodes.clear();
            deadLinks.clear();
        }
    }

    SampleGraph sample;
    std::vector<nodekit::NodeId> deadNodes;
    std::vector<nodekit::LinkId> deadLinks;
};

} // namespace

int main(int argc, char** argv)
{
    // atoi gives 0 for text that is no number, so such an argument, like a negative one, ends up
    // as a single node.
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0)
    {
        std::fprintf(stderr, "nodekit-demo: %s\n", SDL_GetError());
        return 1;
    }
    // SDL reads these attributes when the window and its context are created, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("nodekit demo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1600, 1000,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    // Without a window no context is attempted, which lets one branch below handle either failure.
    SDL_GLContext gl = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!gl)
    {
        std::fprintf(stderr, "nodekit-demo: %s\n", SDL_GetError());
        if (window)
            SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    SDL_GL_MakeCurrent(window, gl);
    // The swap interval applies to the current context, hence after SDL_GL_MakeCurrent. An
    // interval of 1 waits for the display's refresh.
    SDL_GL_SetSwapInterval(1);

    ImGui::CreateContext();
    // Keeps Dear ImGui from reading or writing its settings file.
    ImGui::GetIO().IniFilename = nullptr;
    ImGui_ImplSDL2_InitForOpenGL(window, gl);
    ImGui_ImplOpenGL3_Init(nullptr);

    DemoGraph graph(count);
    nodekit::EditorContext* editor = nodekit::CreateEditor();
    // The kit works on the current editor, so it is set around the placing here and around the
    // canvas in each frame.
    nodekit::SetCurrentEditor(editor);
    graph.sample.Place();
    nodekit::SetCurrentEditor(nullptr);

    double canvasMs = 0.0;
    bool running = true;
    while (running)
    {
        SDL_Event event;
        // Takes all waiting events before the frame starts. A quit event still lets this frame
        // finish, since running is tested only at the top of the loop.
        while (SDL_PollEvent(&event))
        {
            ImGui_ImplSDL2_ProcessEvent(&event);
            if (event.type == SDL_QUIT)
                running = false;
        }
        // The backends go first: ImGui::NewFrame uses the display size and input that they supply.
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();

        // The time covers building the window and canvas, but not rendering or the buffer swap,
        // whose wait for the display would hide the cost of the kit.
        const Uint64 start = SDL_GetPerformanceCounter();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("Demo", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoBringToFrontOnFocus);
        nodekit::SetCurrentEditor(editor);
        ImGui::Text("%d nodes, %d links   canvas %.2f ms   zoom %.3f   |   right drag: pan, wheel: zoom, F: frame, drag a pin: link, "
                    "Delete: delete selection",
                    static_cast<int>(graph.sample.nodes.size()), static_cast<int>(graph.sample.links.size()), canvasMs, nodekit::GetCurrentZoom());
        nodekit::Begin("Canvas");
        nodekit::PushStyleVar(nodekit::StyleVar_LinkStrength, 120.0f);
        graph.sample.DrawNodesAndLinks();
        // Runs after the graph was drawn, so a link made or a node deleted here shows in the
        // sample's drawing from the next frame on.
        graph.HandleCreate();
        graph.HandleDelete();
        nodekit::PopStyleVar();
        nodekit::End();
        nodekit::SetCurrentEditor(nullptr);
        ImGui::End();
        const double ms = 1000.0 * static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(SDL_GetPerformanceFrequency());
        // A running average that steadies the number on screen: from 0, frames of 10 ms give 1.0,
        // 1.9, 2.71, and about 90% of the true value after 22 frames.
        canvasMs = canvasMs * 0.9 + ms * 0.1;

        ImGui::Render();
        int width = 0, height = 0;
        // glViewport counts in pixels, which need not match the window's size in screen units.
        SDL_GL_GetDrawableSize(window, &width, &height);
        glViewport(0, 0, width, height);
        glClearColor(0.1f, 0.1f, 0.12f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        SDL_GL_SwapWindow(window);
    }

    // Taken down in reverse: the editor and both backends while the Dear ImGui context exists, and
    // the OpenGL backend while its GL context can still free its objects.
    nodekit::DestroyEditor(editor);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
