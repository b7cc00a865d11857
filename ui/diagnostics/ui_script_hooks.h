#pragma once
// The interface's part of scripted play, added to every script runner while
// an engine with modules runs:
//
//   press NAME    press the shown button or toggle NAME (a name or a path
//                 of names, as for tap) as the confirm key would; fails when
//                 no such control is shown or when it is disabled
//
// and the dump entries "panels" (the path of every shown object whose name
// begins with "Panel - ", in tree order), "buttons" (the path of every shown
// button to whether it can be pressed), "greyed" (the path of every shown
// picture drawn in greyscale, as a locked level's is), "anchors" (each
// floating-text anchor's path to the path of the object it follows, or
// null, and its centre on the screen, x and y in pixels) and "focus" (the
// path of the control with the keyboard and controller focus, or null).
#include <nlohmann/json.hpp>

namespace ui_script {

void Register();
void Unregister();

// What the dump provider writes, for tests.
void Dump(nlohmann::json& out);

}  // namespace ui_script
