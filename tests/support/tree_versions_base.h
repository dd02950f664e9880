// A small tree whose nodes look alike in pairs, so that telling them apart
// takes more than a type and its values:
//   1 anim at (16, 256) file="walk.anim" (fed by 4)   2 the same at (16, 556)
//   3 fixed_val at (-200, 400) val=0.5                4 the same at (-200, 700)
//   5 blend_1d at (400, 300) fed by 1, 2 and 3         6 actor fed by 5
#pragma once

inline const char* const kLookalikes =
    R"({"nodes":[{"id":1,"inputs":{"speedMod":[4,"output"]},"pos":[16.0,256.0],"type":"anim","values":{"file":"walk.anim","syncId":0}},)"
    R"({"id":2,"inputs":{"speedMod":[0,""]},"pos":[16.0,556.0],"type":"anim","values":{"file":"walk.anim","syncId":0}},)"
    R"({"id":3,"pos":[-200.0,400.0],"type":"fixed_val","values":{"val":0.5}},)"
    R"({"id":4,"pos":[-200.0,700.0],"type":"fixed_val","values":{"val":0.5}},)"
    R"({"id":5,"inputs":{"1":[1,"output"],"2":[2,"output"],"val":[3,"output"]},"pos":[400.0,300.0],"type":"blend_1d"},)"
    R"({"id":6,"inputs":{"input":[5,"output"]},"pos":[1056.0,256.0],"type":"actor"}],"version":1})";
