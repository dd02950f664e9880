// Whether the minimap shows: by itself while the nodes reach beyond the
// view, until M or the menu says otherwise.
#include "editor.h"
#include "nodekit.h"

void Editor::ToggleMinimap() { minimapChoice_ = minimapShown_ ? MinimapChoice::Hidden : MinimapChoice::Shown; }

void Editor::ShowMinimap()
{
    minimapShown_ = minimapChoice_ == MinimapChoice::Shown ||
                    (minimapChoice_ == MinimapChoice::Auto && !nodekit::IsContentInView());
    if (minimapShown_)
        nodekit::Minimap();
}
